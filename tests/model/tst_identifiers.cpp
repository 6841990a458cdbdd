/*
 * Draws many identifiers from both generators and checks the form of each one. A set then shows
 * how they repeat: case numbers must cover their whole range, while step ids must all differ.
 */
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "model/Identifiers.h"

using namespace tevra;

class IdentifiersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testCaseIdsCoverZeroToNinetyNineWithoutLeadingZeros()
    {
        QSet<QString> seen;
        for (int i = 0; i < 5000; ++i) {
            const QString id = newTestCaseId();
            bool ok = false;
            const int number = id.toInt(&ok);
            QVERIFY2(ok && number >= 0 && number <= 99, qPrintable(id));
            QCOMPARE(id, QString::number(number)); // "7", never "07"
            seen.insert(id);
        }
        // Missing any of the 100 values in 5000 uniform draws has odds below 1e-19.
        QCOMPARE(seen.size(), 100);
    }

    void stepIdsAreVersion4Uuids()
    {
        // The third group starts with 4, the UUID version, and the fourth with 8, 9, a or b, the
        // variant. Upper-case digits do not match.
        static const QRegularExpression layout(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 2000; ++i) {
            const QString id = newStepId();
            QVERIFY2(layout.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 2000);
    }
};

QTEST_GUILESS_MAIN(IdentifiersTest)
#include "tst_identifiers.moc"
