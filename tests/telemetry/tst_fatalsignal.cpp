/*
 * Kills a separate helper process in several ways and checks that the next CrashReporter on the
 * same data folder turns the raw file it left into one finished report. The death has to happen in
 * a child, since a fatal signal would take the test down with it. Both sides meet only in the
 * reports folder: the helper gets its path as an argument, and nextRun() works from the temporary
 * data folder around it.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "core/VirtualClock.h"
#include "telemetry/CrashReporter.h"
#include "telemetry/TelemetryFolders.h"

using tevra::CrashReporter;
using tevra::CrashReporterConfig;
using tevra::VirtualClock;

namespace {

// Gives bare file names, so a caller joins the folder again before opening one. A folder that does
// not exist yet gives an empty list.
QStringList rawReports(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.raw")}, QDir::Files);
}

} // namespace

class FatalSignalTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VirtualClock> m_clock;

    // A later run of the app, without an endpoint, so reports stay to be read.
    std::unique_ptr<CrashReporter> nextRun()
    {
        CrashReporterConfig config;
        config.dataFolder = m_dir->path();
        // Differs from the 1.2.3 and 45 in the helper's raw file, so a report that took the
        // collecting run's version would end in 9.9.9+99 and fail the release check.
        config.appVersion = QStringLiteral("9.9.9");
        config.appBuild = QStringLiteral("99");
        config.bundleId = QStringLiteral("com.tevratests.TevraTests");
        return std::make_unique<CrashReporter>(std::move(config), *m_clock);
    }

    QString reportsFolder() const { return tevra::crashReportsFolder(m_dir->path()); }

private Q_SLOTS:
    // Runs before each data row too, so no row finds a raw file left by another; the checks for
    // exactly one file depend on that.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_clock = std::make_unique<VirtualClock>();
    }

    void deathLeavesAReportForTheNextRun_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");

        QTest::newRow("segmentation fault") << "segv" << SIGSEGV << "SIGSEGV" << "Segmentation fault at address 0x0";
        QTest::newRow("abort") << "abort" << SIGABRT << "SIGABRT" << "Aborted";
        // An uncaught exception reaches abort() through std::terminate(), so the signal equals
        // that of the row above, yet the report must carry the exception's own type and message.
        QTest::newRow("uncaught exception")
            << "throw" << SIGABRT << "std::runtime_error" << "Cannot open login.json";
    }

    void deathLeavesAReportForTheNextRun()
    {
        QFETCH(QString, mode);
        QFETCH(int, signal);
        QFETCH(QString, type);
        QFETCH(QString, value);

        QProcess helper;
        // The message names a file below the home folder. Only the "throw" row expects it back,
        // with the path cut down to login.json.
        helper.start(QStringLiteral(TEVRA_CRASH_HELPER),
                     {reportsFolder(), mode, QStringLiteral("Cannot open ") + QDir::homePath() + QStringLiteral("/cases/login.json")});
        QVERIFY(helper.waitForFinished(30000));
        // A handler that wrote its report and then left with a plain exit would give NormalExit
        // here; the process must still die from the signal.
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        QCOMPARE(helper.exitCode(), signal); // Qt reports the killing signal here

        const QStringList raw = rawReports(reportsFolder());
        // Also guards raw.first() below, which must not be called on an empty list.
        QCOMPARE(raw.size(), 1);
        QFile rawFile(QDir(reportsFolder()).filePath(raw.first()));
        QVERIFY(rawFile.open(QIODevice::ReadOnly));
        const QByteArray text = rawFile.readAll();
        QVERIFY2(text.startsWith("tevra-crash 1\nversion: 1.2.3\nbuild: 45\n"), text.constData());
        QVERIFY2(text.contains("signal: " + QByteArray::number(signal) + '\n'), text.constData());
        QVERIFY2(text.contains("backtrace:\n"), text.constData());

        auto reporter = nextRun();
        QCOMPARE(reporter->collectRawReports(), 1);
        QVERIFY(rawReports(reportsFolder()).isEmpty());
        const auto reports = reporter->pendingReports();
        QCOMPARE(reports.size(), 1);
        const QJsonObject report = reports.first();
        QCOMPARE(report[QStringLiteral("level")].toString(), QStringLiteral("fatal"));
        // The version of the run that crashed, not of the one that reports.
        QCOMPARE(report[QStringLiteral("release")].toString(), QStringLiteral("com.tevratests.TevraTests@1.2.3+45"));
        const QJsonObject exception = report[QStringLiteral("exception")][QStringLiteral("values")][0].toObject();
        QCOMPARE(exception[QStringLiteral("type")].toString(), type);
        QCOMPARE(exception[QStringLiteral("value")].toString(), value);
        // The default of true makes a missing field fail as well: the report has to say false
        // itself.
        QCOMPARE(exception[QStringLiteral("mechanism")][QStringLiteral("handled")].toBool(true), false);
        QVERIFY(!exception[QStringLiteral("stacktrace")][QStringLiteral("frames")].toArray().isEmpty());
    }

    void aLiveInstancesReportFileIsLeftAlone()
    {
        QProcess helper;
        helper.start(QStringLiteral(TEVRA_CRASH_HELPER), {reportsFolder(), QStringLiteral("wait")});
        // The "ready" line tells that the helper has got as far as having its file; counting files
        // before it could come too early.
        QVERIFY(helper.waitForReadyRead(30000));
        QCOMPARE(helper.readLine().trimmed(), QByteArray("ready"));
        QCOMPARE(rawReports(reportsFolder()).size(), 1);

        auto reporter = nextRun();
        QCOMPARE(reporter->collectRawReports(), 0);
        QCOMPARE(rawReports(reportsFolder()).size(), 1);

        // Killed without a chance to write: the empty file of a finished run goes, no report.
        helper.kill();
        // Until the process has really ended, its file still belongs to a live instance and the
        // next collection would leave it in place.
        QVERIFY(helper.waitForFinished(30000));
        QCOMPARE(reporter->collectRawReports(), 0);
        QVERIFY(rawReports(reportsFolder()).isEmpty());
        QVERIFY(reporter->pendingReports().isEmpty());
    }
};

QTEST_GUILESS_MAIN(FatalSignalTest)
#include "tst_fatalsignal.moc"
