/*
 * Checks the ordering that compareVersions gives to pairs of version strings. The data slot lists
 * pairs as older and newer or as equal, and the test compares each pair in both directions, so a
 * result that depends on argument order fails. The expected sign is all that counts, not its size.
 */
#include <QTest>

#include "telemetry/update/SparkleVersion.h"

using tevra::compareVersions;

class SparkleVersionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void comparesLikeSparkle_data();
    void comparesLikeSparkle();
};

void SparkleVersionTest::comparesLikeSparkle_data()
{
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("newer");
    QTest::addColumn<bool>("equal");

    // The row is named after its pair, so a failure shows the two versions at once.
    const auto less = [](const char *older, const char *newer) {
        QTest::addRow("%s < %s", older, newer) << QString::fromUtf8(older) << QString::fromUtf8(newer) << false;
    };
    const auto same = [](const char *a, const char *b) {
        QTest::addRow("%s = %s", a, b) << QString::fromUtf8(a) << QString::fromUtf8(b) << true;
    };

    less("1.0", "1.1");
    less("1.1", "2.0");
    less("0.0.1", "0.1");
    same("1.0", "1.0.0");
    // What follows the dash does not count, so two different build suffixes tie.
    same("1.5.5-335d3e2", "1.5.5-a655360");
    less("1.5.5", "1.5.6a1");
    less("1.0a1", "1.0b1");
    less("1.0b1", "1.0");
    // Numbers compare by value: as text, "10" would sort before "9".
    less("1.0b9", "1.0b10");
    less("0.9", "1.0a1");
    same("1.0pre1", "1.0.0pre1");
    less("1.0 (1234)", "1.0 (1235)");
    less("1.0b1 (1234)", "1.0 (1234)");
    less("3.3 (5847)", "3.3.1b1 (5902)");
    less("2.0.0.2429", "2.0.0.2430");
    same("201210251627.0", "201210251627");
    // The rules the pairs above rest on, each on its own.
    less("1.0b1", "1.0.1");
    less("1.0", "1.0.1");
    less("1.0b", "1.0");
    less("1b.", "1b1");
    less("1.0A", "1.0a");
    same("1.0_1", "1.0 1");
    less("9.9", "10.0");
    // The newer value is one past the largest unsigned 64-bit number, so a part cannot be parsed
    // into a 64-bit integer.
    less("18446744073709551615", "18446744073709551616");
    // Padding across many levels, before and after a tag.
    const QByteArray zeros = QByteArray(".0").repeated(1000);
    QTest::addRow("1 = 1.0.0...") << QStringLiteral("1") << QString::fromLatin1("1" + zeros) << true;
    QTest::addRow("1b1 < 1.0.0...1") << QStringLiteral("1b1") << QString::fromLatin1("1" + zeros + ".1") << false;
    QTest::addRow("1.0.0...b2 < 1.1b1") << QString::fromLatin1("1" + zeros + "b2") << QStringLiteral("1.1b1") << false;
}

void SparkleVersionTest::comparesLikeSparkle()
{
    QFETCH(QString, older);
    QFETCH(QString, newer);
    QFETCH(bool, equal);

    if (equal) {
        QCOMPARE(compareVersions(older, newer), 0);
        QCOMPARE(compareVersions(newer, older), 0);
    } else {
        QVERIFY(compareVersions(older, newer) < 0);
        QVERIFY(compareVersions(newer, older) > 0);
    }
    // A version must equal itself, whichever kind of row it is in.
    QCOMPARE(compareVersions(older, older), 0);
}

QTEST_GUILESS_MAIN(SparkleVersionTest)
#include "tst_sparkle_version.moc"
