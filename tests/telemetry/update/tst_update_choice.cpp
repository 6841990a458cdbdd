/*
 * Checks which release chooseUpdate offers for a running version, an operating system with its
 * version, and the channels the user follows. Each row names a fixture that goes through
 * readAppcast first, so a feed that cannot be read fails on its own error and not as a wrong
 * choice. The offer is identified by its title.
 */
#include <QTest>

#include "UpdateFixtures.h"
#include "telemetry/update/UpdateChoice.h"

using namespace tevra;

class UpdateChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choosesTheOffer_data();
    void choosesTheOffer();
};

void UpdateChoiceTest::choosesTheOffer_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("runningVersion");
    QTest::addColumn<QString>("osName");
    QTest::addColumn<QString>("osVersion");
    QTest::addColumn<QStringList>("channels");
    // The title of the offered release; empty when nothing is offered.
    QTest::addColumn<QString>("offered");

    const QString newer = QStringLiteral("newer-release.xml");
    // The macOS release comes first in this feed with the same version, so the Linux one can only
    // be chosen by its system.
    QTest::newRow("Linux build") << newer << "1.0.0" << "linux" << "12" << QStringList() << "TevraTests 1.2.0 for Linux";
    QTest::newRow("macOS build") << newer << "1.0.0" << "macos" << "14.4" << QStringList() << "TevraTests 1.2.0";
    // 11.7.10 is below the 12.0 that release 1.2.0 asks for. The choice falls back to 1.1.0, whose
    // enclosure names no system.
    QTest::newRow("macOS below the minimum") << newer << "1.0.0" << "macos" << "11.7.10" << QStringList()
                                             << "TevraTests 1.1.0";
    // An OS version that is not a number cannot be compared, so the minimum does not block the
    // release.
    QTest::newRow("unknown OS version skips the minimum") << newer << "1.0.0" << "macos" << "unknown"
                                                          << QStringList() << "TevraTests 1.2.0";
    QTest::newRow("running the newest") << newer << "1.2.0" << "linux" << "12" << QStringList() << "";
    // 1.2.1b1 is a beta but still sorts above 1.2.0, so nothing is offered. 1.2.0b4 in the next
    // row sorts below 1.2.0 and gets the final release.
    QTest::newRow("running a later build") << newer << "1.2.1b1" << "linux" << "12" << QStringList() << "";
    QTest::newRow("running a beta of it") << newer << "1.2.0b4" << "linux" << "12" << QStringList()
                                          << "TevraTests 1.2.0 for Linux";
    QTest::newRow("only older") << "older-only.xml" << "1.0.0" << "linux" << "12" << QStringList() << "";
    QTest::newRow("only a delta") << "delta-only.xml" << "1.0.0" << "linux" << "12" << QStringList() << "";
    QTest::newRow("other OS on Linux") << "other-os.xml" << "1.0.0" << "linux" << "12" << QStringList() << "";
    QTest::newRow("other OS on macOS") << "other-os.xml" << "1.0.0" << "macos" << "14.4" << QStringList()
                                       << "TevraTests 1.2.0 for macOS";
    QTest::newRow("beta channel not followed") << "beta-channel.xml" << "1.0.0" << "linux" << "12" << QStringList()
                                               << "";
    QTest::newRow("beta channel followed") << "beta-channel.xml" << "1.0.0" << "linux" << "12"
                                           << QStringList{QStringLiteral("beta")} << "TevraTests 1.3 beta 1";
    QTest::newRow("version only in the URL") << "version-in-url.xml" << "1.0.0" << "linux" << "12" << QStringList()
                                             << "TevraTests 1.3.0";
    QTest::newRow("tie goes to the first") << "tie.xml" << "1.0.0" << "linux" << "12" << QStringList()
                                           << "TevraTests 1.2";
}

void UpdateChoiceTest::choosesTheOffer()
{
    QFETCH(QString, fixture);
    QFETCH(QString, runningVersion);
    QFETCH(QString, osName);
    QFETCH(QString, osVersion);
    QFETCH(QStringList, channels);
    QFETCH(QString, offered);

    const Appcast appcast = readAppcast(updateFixture(fixture));
    QVERIFY2(appcast.isValid(), qPrintable(appcast.error));

    // The first three values are all strings, so swapping two of them would compile without
    // complaint.
    const std::optional<AppcastItem> choice = chooseUpdate(appcast.items, {runningVersion, osName, osVersion, channels});
    // No choice becomes an empty title. Fixture releases that can be offered therefore need a
    // title, or an offer would look like none.
    QCOMPARE(choice ? choice->title : QString(), offered);
}

QTEST_GUILESS_MAIN(UpdateChoiceTest)
#include "tst_update_choice.moc"
