/*
 * Tests a crash reporter from the recorded error to the envelope that the collector receives.
 * Reports are first stored in a data folder and stay there until they are delivered, refused for
 * good or deleted. Collection governs only the sending, so recording works while it is off.
 * Retries run on a virtual clock, and the wall time is one fixed instant, which makes reports and
 * envelopes reproducible. Stack trace parsing is checked apart from the reporter, one line layout
 * at a time.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "CollectorServer.h"
#include "core/VirtualClock.h"
#include "telemetry/CrashReporter.h"
#include "telemetry/StackFrames.h"
#include "TelemetryTestSupport.h"

using namespace std::chrono_literals;
using tevra::CrashReporter;
using tevra::CrashReporterConfig;
using tevra::ErrorValue;
using tevra::StackFrame;
using tevra::VirtualClock;
using tevra::test::CollectorServer;
using tevra::test::StorageFailure;
using tevra::test::StorageFailureScope;

// Needed for data-table columns, which store their values by meta type.
Q_DECLARE_METATYPE(StackFrame)
Q_DECLARE_METATYPE(StorageFailure)

namespace {

// The reporter's only notion of the current time. It never moves, and the envelope test expects it
// back as sent_at.
const QDateTime kStart(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Mixes three kinds of frame: one with a symbol, one with only an address, and one with a source
// file under the real home folder. Golden files are fixed text, so a report that repeated that
// folder as it stands would match on one machine at most.
QString trace()
{
    return QStringLiteral("#0 tevra::TestRunner::runStep(tevra::TestStep const&) + 0x4c in libApp.so\n"
                          "#1 0x7f3a00001234 in libc.so.6\n"
                          "#2 main (file://%1/app/lib/main.dart:5:3)\n")
        .arg(QDir::homePath());
}

ErrorValue error(ErrorValue::Category category, const QString &type, const QString &text)
{
    return ErrorValue{category, type, text};
}

// Golden files hold the report with its random event id blanked.
QByteArray goldenForm(QJsonObject report)
{
    // The report was passed by value, so the caller's object keeps its id. QJsonObject stores its
    // keys sorted, so the output does not depend on the order in which members were added.
    report[QStringLiteral("event_id")] = QStringLiteral("<event id>");
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}

// A golden file that cannot be read counts as empty and therefore as a mismatch. QCOMPARE returns
// only from this helper, so a test would run on after a failure; call it last.
void compareWithGolden(const QByteArray &actual, const QString &name)
{
    const QString path = QStringLiteral(TEVRA_TEST_DATA_DIR "/telemetry/") + name;
    QFile golden(path);
    const QByteArray expected = golden.open(QIODevice::ReadOnly) ? golden.readAll() : QByteArray();
    if (actual != expected) {
        QFile copy(path + QStringLiteral(".actual"));
        if (copy.open(QIODevice::WriteOnly))
            copy.write(actual);
        QProcess diff;
        diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), path, copy.fileName()});
        diff.waitForFinished();
        qWarning().noquote() << diff.readAllStandardOutput();
    }
    QCOMPARE(actual, expected);
}

} // namespace

// Fixture rebuilt for each test and each data row. Reporters are locals of the tests, so they are
// destroyed before the clock they refer to.
class CrashReporterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<CollectorServer> m_server;

    // Version, build and bundle id are fixed so that reports do not vary with the build under
    // test. An empty endpoint is allowed and leaves the reporter unconfigured.
    CrashReporterConfig config(const QUrl &endpoint)
    {
        return CrashReporterConfig{
            .endpoint = endpoint,
            .dataFolder = m_dir->path(),
            .appVersion = QStringLiteral("1.2.3"),
            .appBuild = QStringLiteral("45"),
            .bundleId = QStringLiteral("com.tevratests.TevraTests"),
            .transferTimeout = 200ms,
            .currentTime = [] { return kStart; },
        };
    }

    // Sets the collection state explicitly in both directions and waits for it, so a test starts
    // from a known state even when it passes false.
    std::unique_ptr<CrashReporter> reporter(const QUrl &endpoint, bool enabled)
    {
        auto created = std::make_unique<CrashReporter>(config(endpoint), *m_clock);
        QCoro::waitFor(created->setCollectionEnabled(enabled));
        return created;
    }

    // Records a non-fatal error with the same content each time, for tests that care about a
    // report's fate and not its text. On return the report is stored, though not necessarily sent.
    void recordSimple(CrashReporter &target)
    {
        QCoro::waitFor(target.recordError(error(ErrorValue::Category::Exception, "std::runtime_error", "Exception: boom"),
                                          trace(), QStringLiteral("Run failed"), false));
    }

private Q_SLOTS:
    // Runs before each data row too, so no stored report leaks into the next row's counts.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_clock = std::make_unique<VirtualClock>();
        m_server = std::make_unique<CollectorServer>();
    }

    // Tears down in the reverse order of init().
    void cleanup()
    {
        m_server.reset();
        m_clock.reset();
        m_dir.reset();
    }

    void reportMatchesItsGoldenFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("golden");
        QTest::newRow("caught exception") << "exception" << "crash-report-exception.json";
        QTest::newRow("uncaught asynchronous error") << "fatal" << "crash-report-fatal.json";
        QTest::newRow("framework error") << "framework" << "crash-report-framework.json";
    }

    void reportMatchesItsGoldenFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, golden);
        // With no endpoint and collection off, nothing can be sent, so the report stays in
        // pendingReports() to be compared.
        auto target = reporter({}, false);
        const QString home = QDir::homePath();
        if (kind == QLatin1StringView("exception")) {
            // The error text contains a path under the home folder and the reason contains a local
            // URL with a token-like segment, so both inputs pass through whatever the report does
            // to such text.
            QCoro::waitFor(target->recordError(
                error(ErrorValue::Category::Exception, "tevra::FormatError", "Exception: Cannot read " + home + "/cases.json"),
                trace(), QStringLiteral("Import of ws://127.0.0.1:50123/AbCdEf123=/ws failed"), false));
        } else if (kind == QLatin1StringView("fatal")) {
            // The only fatal case, and the only one without a reason.
            QCoro::waitFor(target->recordError(
                error(ErrorValue::Category::ProgramFault, "std::out_of_range", "vector::_M_range_check"), trace(),
                std::nullopt, true));
        } else {
            // Framework errors come in through their own method, with a list of texts in place of
            // the reason and no fatal flag.
            QCoro::waitFor(target->recordFrameworkError(
                error(ErrorValue::Category::Other, "QString", "Binding loop detected"), trace(),
                {QStringLiteral("Flutter Error"), "while talking to http://127.0.0.1:50123/AbCdEf123=/ from " + home}));
        }
        const auto reports = target->pendingReports();
        QCOMPARE(reports.size(), 1);
        // Checked here because goldenForm() blanks the id, so the golden comparison could not
        // notice a malformed one.
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(reports.first()[QStringLiteral("event_id")].toString()).hasMatch());
        compareWithGolden(goldenForm(reports.first()), golden);
    }

    void readsTheStackTraceLayouts_data()
    {
        // Expected frames list function, module, file, line and address in that order. Empty
        // fields, and 0 for the line, mean that the layout does not supply the value.
        QTest::addColumn<QString>("line");
        QTest::addColumn<StackFrame>("frame");
        // The offset "+ 0x4c" is not kept in any field, and the module is what follows "in".
        QTest::newRow("ours, with symbol")
            << "#0 tevra::LogStore::handleError(QString) + 0x4c in libApp.so"
            << StackFrame{"tevra::LogStore::handleError(QString)", "libApp.so", {}, 0, {}};
        QTest::newRow("ours, address only") << "#4 0x7f3a00001234 in libc.so.6"
                                            << StackFrame{{}, "libc.so.6", {}, 0, "0x7f3a00001234"};
        // The mangled name comes back readable: _ZN5tevra3runEv is tevra::run(). The address is
        // taken from the brackets, not from the offset +0x1c.
        QTest::newRow("glibc, mangled") << "./TevraTests(_ZN5tevra3runEv+0x1c) [0x55d1c2a3b4c5]"
                                        << StackFrame{"tevra::run()", "./TevraTests", {}, 0, "0x55d1c2a3b4c5"};
        // The parentheses hold only an offset, so the function stays empty. There is also no space
        // before the bracket, unlike in the row above.
        QTest::newRow("glibc, no symbol") << "/lib/x86_64-linux-gnu/libc.so.6(+0x29d90)[0x7f0000029d90]"
                                          << StackFrame{{}, "/lib/x86_64-linux-gnu/libc.so.6", {}, 0, "0x7f0000029d90"};
        QTest::newRow("Boost.Stacktrace") << " 3# tevra::run() at /src/run.cpp:12"
                                          << StackFrame{"tevra::run()", {}, "/src/run.cpp", 12, {}};
        // Of ":5:3" only the line number 5 is kept; the column is dropped. The file stays a URL.
        QTest::newRow("Dart") << "#1      main (file:///app/lib/main.dart:5:3)"
                              << StackFrame{"main", {}, "file:///app/lib/main.dart", 5, {}};
        // A line of no known layout is not lost: its text, without the surrounding blanks, becomes
        // the function.
        QTest::newRow("anything else") << "  <asynchronous suspension>  "
                                       << StackFrame{"<asynchronous suspension>", {}, {}, 0, {}};
    }

    void readsTheStackTraceLayouts()
    {
        QFETCH(QString, line);
        QFETCH(StackFrame, frame);
        // The blank lines added at the end must not produce frames, which the count of one
        // confirms.
        const auto frames = tevra::parseStackTrace(line + QStringLiteral("\n\n"));
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first().function, frame.function);
        QCOMPARE(frames.first().module, frame.module);
        QCOMPARE(frames.first().file, frame.file);
        QCOMPARE(frames.first().line, frame.line);
        QCOMPARE(frames.first().address, frame.address);
    }

    void reportsWaitOnDiskUntilCollectionIsOn()
    {
        // A working endpoint is given from the start, so it is the collection switch that holds
        // the report back.
        auto target = reporter(m_server->envelopeUrl(), false);
        recordSimple(*target);
        QCOMPARE(target->pendingReports().size(), 1);
        // Noted before sending, because the report disappears from the folder once it is
        // delivered.
        const QString eventId = target->pendingReports().first()[QStringLiteral("event_id")].toString();

        QCoro::waitFor(target->setCollectionEnabled(true));
        QTRY_COMPARE(m_server->requests().size(), 1);
        const auto &request = m_server->requests().first();
        QCOMPARE(request.path, QStringLiteral("/api/7/envelope/"));
        QCOMPARE(request.query.queryItemValue(QStringLiteral("sentry_key")), QStringLiteral("public-key"));
        QCOMPARE(request.contentType, QByteArray("application/x-sentry-envelope"));

        // Envelope: header line, item header line, payload line.
        const QList<QByteArray> lines = request.body.split('\n');
        // Three lines, each ended by a newline, split into four parts with the last one empty.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.last().isEmpty());
        const QJsonObject header = QJsonDocument::fromJson(lines[0]).object();
        // The same id must appear in the stored report, the envelope header and the payload.
        QCOMPARE(header[QStringLiteral("event_id")].toString(), eventId);
        QCOMPARE(header[QStringLiteral("sent_at")].toString(), QStringLiteral("2026-03-01T12:00:00.000Z"));
        const QJsonObject item = QJsonDocument::fromJson(lines[1]).object();
        QCOMPARE(item[QStringLiteral("type")].toString(), QStringLiteral("event"));
        // The length counts the payload's bytes without the newline that ends it. lines[2] is a
        // byte array, so text outside ASCII is counted correctly.
        QCOMPARE(item[QStringLiteral("length")].toInt(), lines[2].size());
        const QJsonObject payload = QJsonDocument::fromJson(lines[2]).object();
        QCOMPARE(payload[QStringLiteral("event_id")].toString(), eventId);
        QCOMPARE(payload[QStringLiteral("level")].toString(), QStringLiteral("error"));

        // Polled, because the report is removed only after the collector's answer has been
        // handled.
        QTRY_COMPARE(target->pendingReports().size(), 0);
    }

    void collectorAnswerDecidesTheReportsFate_data()
    {
        // kept is true where a later attempt may succeed. Refusals such as 413 would meet the same
        // body again, so those reports are given up.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("kept");
        QTest::newRow("202 delivered") << 202 << false;
        QTest::newRow("400 dropped") << 400 << false;
        QTest::newRow("413 dropped") << 413 << false;
        QTest::newRow("429 kept") << 429 << true;
        QTest::newRow("500 kept") << 500 << true;
    }

    void collectorAnswerDecidesTheReportsFate()
    {
        QFETCH(int, status);
        QFETCH(bool, kept);
        m_server->script({{status, {}}});
        auto target = reporter(m_server->envelopeUrl(), true);
        recordSimple(*target);

        QTRY_COMPARE(m_server->requests().size(), 1);
        if (!kept) {
            QTRY_COMPARE(target->pendingReports().size(), 0);
            // No retry may be left behind for a report that is gone.
            QCOMPARE(m_clock->pendingTimers(), 0);
            return;
        }
        // The report is on disk before the answer as well, so the retry timer is what shows that
        // the failure was handled and the report kept.
        QTRY_COMPARE(m_clock->pendingTimers(), 1);
        QCOMPARE(target->pendingReports().size(), 1);
        m_clock->runUntilIdle();
        QTRY_COMPARE(m_server->requests().size(), 2);
        // The retry must be byte for byte the same, event id included. That covers sent_at too,
        // but only because the test's time stands still.
        QCOMPARE(m_server->requests()[1].body, m_server->requests()[0].body);
        QTRY_COMPARE(target->pendingReports().size(), 0);
    }

    void reportsStayOnTheMachineWithoutEndpoint()
    {
        auto target = reporter({}, true);
        recordSimple(*target);
        // Recording the same error twice gives two reports; equal content is not merged.
        recordSimple(*target);
        QVERIFY(!target->isConfigured());
        QCOMPARE(target->pendingReports().size(), 2);
        // Without an endpoint no attempt is scheduled, even with collection on.
        QCOMPARE(m_clock->pendingTimers(), 0);
    }

    void switchingOffKeepsReportsUntilDeleted()
    {
        // The collector's delay keeps the report waiting on a timer, so switching off happens
        // while a retry is outstanding.
        m_server->script({{503, "60"}});
        auto target = reporter(m_server->envelopeUrl(), true);
        recordSimple(*target);
        QTRY_COMPARE(m_clock->pendingTimers(), 1);

        QCoro::waitFor(target->setCollectionEnabled(false));
        QCOMPARE(m_clock->pendingTimers(), 0);
        // The retry is cancelled but the report stays, unlike analytics events, which are
        // discarded when collection is switched off.
        QCOMPARE(target->pendingReports().size(), 1);

        // Takes effect before it returns, so the count is compared at once without polling.
        target->deleteUnsentReports();
        QCOMPARE(target->pendingReports().size(), 0);
    }

    void storageFailureLosesTheReportQuietly_data()
    {
        QTest::addColumn<StorageFailure>("failure");
        QTest::newRow("data folder under a file") << StorageFailure::FolderUnderAFile;
        QTest::newRow("read-only data folder") << StorageFailure::ReadOnlyFolder;
        QTest::newRow("disk full") << StorageFailure::DiskFull;
    }

    void storageFailureLosesTheReportQuietly()
    {
        QFETCH(StorageFailure, failure);
        StorageFailureScope scope(failure, *m_dir);
        // An empty folder name means the failure could not be set up here, so the row is skipped.
        if (scope.dataFolder().isEmpty())
            QSKIP("This failure cannot be produced with the current user's rights");
        CrashReporterConfig settings = config(m_server->envelopeUrl());
        settings.dataFolder = scope.dataFolder();
        // Built by hand because reporter() would use the fixture's own folder instead of the
        // failing one.
        CrashReporter target(std::move(settings), *m_clock);
        QCoro::waitFor(target.setCollectionEnabled(true));

        // Has to precede the recording. If no matching warning appears, the test fails, so the
        // loss is quiet for callers but not for the log.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("[Tt]elemetry"));
        recordSimple(target); // must not throw
        scope.release();
        // Read after the release, so zero means that nothing was stored, not that the folder could
        // not be read.
        QCOMPARE(target.pendingReports().size(), 0);
        QVERIFY(m_server->requests().isEmpty());
    }
};

// Runs without a GUI but with a core application, whose event loop drives the sockets and the
// awaited tasks.
QTEST_GUILESS_MAIN(CrashReporterTest)
#include "tst_crashreporter.moc"
