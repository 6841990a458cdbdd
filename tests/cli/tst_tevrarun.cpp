// tevra-run as a CI job runs it: a child process with no display, against
// demo-target (started here, or launched through the demo SDK).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <csignal>

#include <signal.h>

#include <nlohmann/json.hpp>

#include "cli/RunOptions.h"
#include "core/SettingsStore.h"
#include "runner/JUnitReport.h"
#include "runner/RunnerFixture.h"
#include "store/SavedTestCases.h"
#include "store/TestCaseFiles.h"

using namespace tevra;
using namespace tevra::testing;

namespace {

// The result of one finished child process. An exitCode of -1 stands for a process that did not
// exit normally, so a crash cannot pass for status 0, 1 or 2.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// One testcase element of a report. For a test case that ran this is one step, so its index in a
// suite is the step's number less one.
struct JUnitCase {
    QString name;
    double time = -1;
    QString outcome; // "passed", "failure", "skipped", "error"
    QString message;
    QString systemOut;
};

// One testsuite element, which stands for one test case file. The counts are kept as the report
// states them, not worked out from `cases`, so a test can compare the two.
struct JUnitSuite {
    QString name;
    QMap<QString, int> counts; // tests, failures, errors, skipped
    QList<JUnitCase> cases;
};

// The PNG files in `folder`, by name.
QStringList pngFilesIn(const QString &folder)
{
    // A folder that does not exist gives an empty list, so a missing screenshot folder shows up in
    // the caller as a count of 0.
    return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

// Reads the report in one pass without a stack: the last suite, and the last case in it, are the
// ones being filled, because a parent's start tag comes before its children. Problems end the
// process through qFatal, since QVERIFY returns without a value and cannot be used in a function
// that returns one.
QList<JUnitSuite> readJUnit(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no JUnit report at %s", qPrintable(path));
    QXmlStreamReader xml(&file);
    QList<JUnitSuite> suites;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1StringView("testsuite")) {
            JUnitSuite suite;
            suite.name = attributes.value(QLatin1StringView("name")).toString();
            // toInt gives 0 for an attribute that is absent, so each of the four keys is present
            // in the map whatever the report holds.
            for (const char *count : {"tests", "failures", "errors", "skipped"})
                suite.counts[QString::fromLatin1(count)] = attributes.value(QLatin1StringView(count)).toInt();
            suites.append(suite);
        } else if (xml.name() == QLatin1StringView("testcase")) {
            JUnitCase testCase;
            testCase.name = attributes.value(QLatin1StringView("name")).toString();
            testCase.time = attributes.value(QLatin1StringView("time")).toDouble();
            // A pass has no element of its own in the report: the case starts as passed, and a
            // failure, skipped or error child read later overwrites that.
            testCase.outcome = QStringLiteral("passed");
            suites.last().cases.append(testCase);
        } else if (xml.name() == QLatin1StringView("failure") || xml.name() == QLatin1StringView("skipped")
                   || xml.name() == QLatin1StringView("error")) {
            // The element's own name serves as the outcome, which is why the outcome strings match
            // the tag names. A testcase must have been read before this, as last() needs a list
            // that is not empty.
            suites.last().cases.last().outcome = xml.name().toString();
            suites.last().cases.last().message = attributes.value(QLatin1StringView("message")).toString();
        } else if (xml.name() == QLatin1StringView("system-out") && !suites.isEmpty() && !suites.last().cases.isEmpty()) {
            // readElementText moves the reader on to the closing tag, and the loop continues from
            // there. The emptiness checks above keep last() from being called when no case has
            // been read yet.
            suites.last().cases.last().systemOut = xml.readElementText();
        }
    }
    // atEnd() also turns true when parsing fails, so a truncated report leaves the loop like a
    // complete one; this check tells them apart.
    if (xml.hasError())
        qFatal("the JUnit report is not well-formed XML: %s", qPrintable(xml.errorString()));
    return suites;
}

} // namespace

// Tests of the finished program: a test writes its input files, starts a DemoTarget or lets the
// tool launch the app, runs tevra-run, then checks the exit status, both output streams and the
// files left behind. Two tests call library functions directly instead, defaultScreenshotFolder
// and reportHoldsAnyText. A DemoTarget is a local variable, so its lifetime ends with its test.
class TevraRunTest : public QObject {
    Q_OBJECT

private:
    // Shared by all the tests and removed with its contents when the test object is destroyed.
    // Files here outlive the test that made them, so a test that counts files or looks for one
    // that is absent needs a name or folder of its own.
    QTemporaryDir m_dir;

    // Runs tevra-run as CI would, with no display: a program that made a
    // window would fail to start under the xcb platform without one.
    QProcessEnvironment toolEnvironment() const
    {
        // Read afresh at each call, so a variable set with qputenv just before runTool reaches the
        // child too; launchesAndStopsTheApp depends on this.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // With the home, config and data folders all inside m_dir, the settings of whoever runs
        // the tests neither influence the child nor get changed by it.
        environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("home/.local/share")));
        // Together with output going to a pipe, this leaves the child no sign of a terminal.
        // reportsEveryOutcome then checks that no carriage return is printed.
        environment.remove(QStringLiteral("TERM"));
        return environment;
    }

    // Runs the tool to its end and collects what it printed. It blocks until then, so a test that
    // must act during the run, such as interruptedRunStopsTheApp, has to handle its own QProcess.
    ToolRun runTool(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(toolEnvironment());
        process.start(QStringLiteral(TEVRA_RUN), arguments);
        // The limit is 180000 ms, three minutes, given explicitly because waitForFinished stops
        // waiting after 30 seconds by default. Launching an app and the pauses between steps have
        // to fit in it.
        if (!process.waitForStarted() || !process.waitForFinished(180000))
            qFatal("tevra-run did not finish: %s", qPrintable(process.errorString()));
        ToolRun run;
        // exitCode() has a meaning only after a normal exit, so a crash is turned into -1 here.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // QProcess buffers both streams while it waits, so a long output does not block the child
        // on a full pipe, and reading after the end gives the whole text.
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // Writes a file into m_dir, replacing one of the same name, and returns its path. The QFile is
    // closed, and so flushed, when the function returns, before a child process can be given the
    // path.
    QString writeFile(const QString &name, const QByteArray &contents)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // A test case file as the app exports it.
    QString writeCase(const QString &name, const QString &title, const QList<TestStep> &steps)
    {
        // The id is built from the file name ("id-pass.json"), so two files in one run have
        // different ids. The title is what the progress lines and the suite names show.
        const TestCase testCase(QStringLiteral("id-") + name, title, QString(), steps);
        return writeFile(name, QByteArray::fromStdString(exportText(testCase)));
    }

    // A single find step, reported as 1/1. The many checks for "Shop opens" refer to this title.
    QString passingCase() { return writeCase(QStringLiteral("pass.json"), QStringLiteral("Shop opens"), {stepFrom("a", findText(QStringLiteral("title_text")))}); }

    // Passes, skips a disabled step, fails, and never reaches its last step.
    QString failingCase()
    {
        // The trailing false disables step b, which still keeps its number, so the failure is
        // reported as step 3 of 4. Step d is the same find that passingCase runs, so when it is
        // skipped the cause is the failure before it. Tests depend on these positions: index 1
        // disabled, index 2 failed, index 3 not reached.
        return writeCase(QStringLiteral("fail.json"), QStringLiteral("Checkout"),
                         {stepFrom("a", tapButton(QStringLiteral("login_button"))),
                          stepFrom("b", verifyContent(QStringLiteral("title_text"), QStringLiteral("Nope")), false),
                          stepFrom("c", tapButton(QStringLiteral("no_such_button"))),
                          stepFrom("d", findText(QStringLiteral("title_text")))});
    }

    // A folder of its own for the current data row.
    QString rowFolder(const QString &prefix)
    {
        // Call this from a data-driven test, since the folder is named after the row: "beside the
        // JUnit report" with the prefix "shots" gives "shots-beside_the_JUnit_report". Separate
        // folders keep one row's report and pictures out of the next row's checks.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString folder = m_dir.filePath(prefix + QLatin1Char('-') + tag);
        if (!QDir().mkpath(folder))
            qFatal("cannot make %s", qPrintable(folder));
        return folder;
    }

    // Empty parts are dropped, so the final newline does not count as a line and a size of 1 means
    // exactly one line with text.
    static QStringList lines(const QString &text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

private Q_SLOTS:
    void initTestCase()
    {
        // When initTestCase fails, Qt Test runs none of the test functions, so they can rely on
        // m_dir being usable.
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    }

    // One run with every kind of outcome: the report on standard output,
    // the JUnit report, and a malformed file that does not stop the others.
    void reportsEveryOutcome()
    {
        DemoTarget target;
        const QString junit = m_dir.filePath(QStringLiteral("mixed.xml"));
        // The text stops inside the steps array, so it cannot be parsed as JSON.
        const QString broken = writeFile(QStringLiteral("broken.json"), "{\"title\": \"Half\", \"steps\": [");
        // The malformed file stands between the two good ones: "Checkout" after it must still run,
        // and the report's order differs from the order given here.
        const ToolRun run = runTool({QStringLiteral("--url"), target.httpUri(), QStringLiteral("--junit"), junit,
                                     passingCase(), broken, failingCase()});

        // "Checkout" also fails, which by itself gives 1 (see exitStatus); the 2 for an unusable
        // file takes precedence.
        QCOMPARE(run.exitCode, 2); // the malformed file
        const QStringList errors = lines(run.err);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(QStringLiteral("tevra-run: ") + broken + QStringLiteral(": FormatException")), qPrintable(errors[0]));

        const QStringList out = lines(run.out);
        // Each line is matched on its own, so ^ and $ mean the start and end of a line without the
        // multiline option.
        const auto has = [&](const QString &pattern) {
            const QRegularExpression expression(pattern);
            return std::any_of(out.cbegin(), out.cend(),
                               [&](const QString &line) { return expression.match(line).hasMatch(); });
        };
        // The port differs between runs, so any digits are accepted, but the code in the path must
        // appear as four asterisks.
        QVERIFY2(has(QStringLiteral(R"(^Connected to ws://127\.0\.0\.1:\d+/\*\*\*\*/ws$)")), qPrintable(run.out));
        QVERIFY2(has(QStringLiteral(R"(^  PASS  1/1  find on text \(title_text\)  \(\d+\.\d\d s\)$)")), qPrintable(run.out));
        QVERIFY2(has(QStringLiteral(R"(^PASSED  "Shop opens" )")), qPrintable(run.out));
        QVERIFY2(has(QStringLiteral(R"(^  SKIP  2/4  verify on text \(title_text\)  \(disabled\)$)")), qPrintable(run.out));
        QVERIFY2(has(QStringLiteral(R"(^  FAIL  3/4  tap on button \(no_such_button\))")), qPrintable(run.out));
        QVERIFY2(has(QStringLiteral(R"(^        Engine Error: TAP Failed: )")), qPrintable(run.out));
        QVERIFY2(has(QStringLiteral(R"(^FAILED  "Checkout" at step 3 )")), qPrintable(run.out));
        // The two steps passed are the find of "Shop opens" and the login tap. The two skipped are
        // the disabled step 2 and step 4, which was not reached. The malformed file is the test
        // case not run, and it adds no steps.
        QVERIFY2(has(QStringLiteral(R"(^3 test cases: 1 passed, 1 failed, 1 not run; steps: 2 passed, 1 failed, 2 skipped$)")), qPrintable(run.out));
        QVERIFY2(!run.out.contains(QLatin1Char('\r')), "a live line in a log that is no terminal");

        const QList<JUnitSuite> suites = readJUnit(junit);
        QCOMPARE(suites.size(), 3);
        // The unreadable file first, then the test cases in the order given.
        QCOMPARE(suites[0].name, QStringLiteral("broken.json"));
        // A file that could not be read still gets a suite with one error case, so the problem is
        // visible in the report and not only on standard error.
        QCOMPARE(suites[0].counts[QStringLiteral("errors")], 1);
        QCOMPARE(suites[0].cases.size(), 1);
        QCOMPARE(suites[0].cases[0].outcome, QStringLiteral("error"));

        QCOMPARE(suites[1].name, QStringLiteral("Shop opens"));
        QCOMPARE(suites[1].cases.size(), 1);
        QCOMPARE(suites[1].cases[0].outcome, QStringLiteral("passed"));
        // A step's time is its command's alone: with the runner's 1 s pause
        // before the step counted, it could not be under a second. (A find
        // on loopback that took a second by itself would fail this too.)
        QVERIFY2(suites[1].cases[0].time < 1.0, qPrintable(QString::number(suites[1].cases[0].time)));

        const JUnitSuite &checkout = suites[2];
        QCOMPARE(checkout.name, QStringLiteral("Checkout"));
        // Skipped steps count as tests as well: 1 passed + 1 failed + 2 skipped = 4.
        QCOMPARE(checkout.counts[QStringLiteral("tests")], 4);
        QCOMPARE(checkout.counts[QStringLiteral("failures")], 1);
        QCOMPARE(checkout.counts[QStringLiteral("skipped")], 2);
        // Joining outcome and message checks both at once: "passed:" with nothing after the colon
        // means that a passed step carries no message.
        QStringList outcomes;
        for (const JUnitCase &step : checkout.cases)
            outcomes << step.outcome + QLatin1Char(':') + step.message;
        QCOMPARE(outcomes[0], QStringLiteral("passed:"));
        QCOMPARE(outcomes[1], QStringLiteral("skipped:disabled"));
        QVERIFY2(outcomes[2].startsWith(QStringLiteral("failure:Engine Error: TAP Failed: ")), qPrintable(outcomes[2]));
        // The message names the step that failed, counted from 1 as in the progress lines, and so
        // differs from the "disabled" of step 2.
        QCOMPARE(outcomes[3], QStringLiteral("skipped:not run: step 3 failed"));
        QCOMPARE(checkout.cases[0].name, QStringLiteral("tap on button (login_button)"));
    }

    void exitStatus_data()
    {
        QTest::addColumn<bool>("withFailure");
        QTest::addColumn<int>("status");
        QTest::newRow("every test case passed") << false << 0;
        QTest::newRow("one failed") << true << 1;
    }

    void exitStatus()
    {
        QFETCH(bool, withFailure);
        QFETCH(int, status);
        DemoTarget target;
        // This test gives the ws address where most others give the http one, so both forms of
        // --url are exercised.
        QStringList arguments{QStringLiteral("--url"), target.wsUri(), passingCase()};
        if (withFailure)
            arguments << writeCase(QStringLiteral("short-fail.json"), QStringLiteral("Broken"),
                                   {stepFrom("x", tapButton(QStringLiteral("missing")))});
        const ToolRun run = runTool(arguments);
        QCOMPARE(run.exitCode, status);
        // A failed test case is a result, not an error of the tool: it belongs on standard output,
        // and standard error stays empty in both rows.
        QCOMPARE(run.err, QString());
    }

    // Auto mode: launched with the SDK's flutter tool, stopped at the end
    // the way the app stops it.
    void launchesAndStopsTheApp()
    {
        const QString project = m_dir.filePath(QStringLiteral("project"));
        QVERIFY(QDir().mkpath(project));
        const QString toolLog = m_dir.filePath(QStringLiteral("tool.log"));
        // Set in this process because runTool takes no environment of its own; toolEnvironment
        // copies the variable into the child.
        qputenv("DEMO_FLUTTER_LOG", toolLog.toLocal8Bit());
        const ToolRun run = runTool({QStringLiteral("--sdk"), demoSdkPath(), QStringLiteral("--device"),
                                     QStringLiteral("demo-device"), QStringLiteral("--project"), project, passingCase()});
        // Cleared before the first check on the result, because a failing QVERIFY2 returns at once
        // and would leave the variable set for later tests.
        qunsetenv("DEMO_FLUTTER_LOG");
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(QStringLiteral("PASSED  \"Shop opens\"")), qPrintable(run.out));

        QFile log(toolLog);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString received = QString::fromUtf8(log.readAll());
        // The log must show both the app.stop request and the q on standard input; either one
        // alone fails the test.
        QVERIFY2(received.contains(QStringLiteral("app.stop")), qPrintable(received));
        QVERIFY2(received.contains(QStringLiteral("stdin q")), qPrintable(received));
    }

    // Cancelled in the middle of a step (Ctrl+C, or CI stopping the job),
    // tevra-run still stops the app it launched, then ends with 128 + the
    // signal's number.
    void interruptedRunStopsTheApp_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }
    void interruptedRunStopsTheApp()
    {
        QFETCH(int, signalNumber);
        const QString project = m_dir.filePath(QStringLiteral("project"));
        QVERIFY(QDir().mkpath(project));
        // The signal's number is in the name, so the SIGTERM row cannot pass on the log left by
        // the SIGINT row.
        const QString toolLog = m_dir.filePath(QStringLiteral("interrupted-%1.log").arg(signalNumber));
        // The step must still be running when the signal arrives. If it ended first, the run could
        // finish with an ordinary exit status instead of 128 plus the signal.
        const QString longWait = writeCase(QStringLiteral("wait.json"), QStringLiteral("Long wait"),
                                           {stepFrom("a", waitFor(600))});

        QProcess process;
        process.setProcessEnvironment(toolEnvironment());
        // processEnvironment() returns a copy, so the added variable takes effect only when the
        // copy is set on the process again, before start().
        QProcessEnvironment environment = process.processEnvironment();
        environment.insert(QStringLiteral("DEMO_FLUTTER_LOG"), toolLog);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TEVRA_RUN), {QStringLiteral("--sdk"), demoSdkPath(), QStringLiteral("--device"),
                                                 QStringLiteral("demo-device"), QStringLiteral("--project"), project,
                                                 longWait});
        QVERIFY(process.waitForStarted());
        // The check below is evaluated again and again, and each read returns only what is new.
        // Appending to `out` lets the text match even when it arrives in two pieces.
        QByteArray out;
        // The test case has started: the app is launched and connected.
        QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).contains("Test case \"Long wait\""),
                                 60000);
        ::kill(pid_t(process.processId()), signalNumber);
        QVERIFY2(process.waitForFinished(60000), "tevra-run did not end after the signal");

        // A process ended by the signal's default action would be reported as CrashExit.
        // NormalExit shows that tevra-run handled the signal and left by itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // SIGINT is 2 and SIGTERM is 15, so the expected codes are 130 and 143.
        QCOMPARE(process.exitCode(), 128 + signalNumber);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("tevra-run: interrupted (%1); stopping")
                                  .arg(signalNumber == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM"))),
                 qPrintable(err));
        QFile log(toolLog);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString received = QString::fromUtf8(log.readAll());
        QVERIFY2(received.contains(QStringLiteral("app.stop")), qPrintable(received));
        QVERIFY2(received.contains(QStringLiteral("stdin q")), qPrintable(received));
    }

    // A command that gets no reply in time fails its step, and the run goes
    // on with the next test case.
    void stepTimeLimit()
    {
        // The target's default tree is extended, not replaced, so the title_text that passingCase
        // looks for is still there.
        QFile defaultTree(QStringLiteral(TEVRA_DEMO_TREE));
        QVERIFY(defaultTree.open(QIODevice::ReadOnly));
        nlohmann::ordered_json tree = nlohmann::ordered_json::parse(defaultTree.readAll().toStdString());
        // The button answers after 20000 ms, far beyond the 0.5 seconds given to --step-timeout
        // below, so the limit is sure to be reached first.
        tree["widgets"].push_back({{"key", "slow_button"}, {"type", "button"}, {"label", "Slow"},
                                   {"rect", {16, 700, 120, 40}}, {"replyDelayMs", 20000}});
        const QString treeFile = writeFile(QStringLiteral("slow-tree.json"), QByteArray::fromStdString(tree.dump()));
        DemoTarget target({QStringLiteral("--tree"), treeFile});

        const QString slow = writeCase(QStringLiteral("slow.json"), QStringLiteral("Slow screen"),
                                       {stepFrom("s", tapButton(QStringLiteral("slow_button")))});
        const QString junit = m_dir.filePath(QStringLiteral("timeout.xml"));
        // The slow test case comes first, so the pass of the second one shows that the run went on
        // after the timeout.
        const ToolRun run = runTool({QStringLiteral("--url"), target.httpUri(), QStringLiteral("--step-timeout"),
                                     QStringLiteral("0.5"), QStringLiteral("--junit"), junit, slow, passingCase()});
        // A step that runs out of time counts as a failed test case (1), not as a tool that could
        // not do its work (2).
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(QStringLiteral("        Engine Error: No reply from the target app within 0.5 seconds")),
                 qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("PASSED  \"Shop opens\"")), qPrintable(run.out));
        const QList<JUnitSuite> suites = readJUnit(junit);
        QCOMPARE(suites.size(), 2);
        QCOMPARE(suites[0].cases[0].outcome, QStringLiteral("failure"));
        // The limit, not the target's 20 seconds, ended the step.
        QVERIFY2(suites[0].cases[0].time < 10.0, qPrintable(QString::number(suites[0].cases[0].time)));
        QCOMPARE(suites[1].cases[0].outcome, QStringLiteral("passed"));
    }

    // A failed step leaves a screenshot of the app: in the folder named, or
    // beside the report; the progress line, the JUnit attachment and the
    // HTML page all give that one file.
    void screenshotOfFailedStep_data()
    {
        QTest::addColumn<bool>("junit");
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("namedFolder");
        QTest::addColumn<QString>("expectedFolder");
        QTest::newRow("--screenshots DIR") << true << false << true << QStringLiteral("shots");
        // With both reports asked for, the folder takes its name from the JUnit file: results.xml
        // gives results-screenshots, and report-screenshots is expected only when HTML is the sole
        // report.
        QTest::newRow("beside the JUnit report") << true << true << false << QStringLiteral("results-screenshots");
        QTest::newRow("beside the HTML report") << false << true << false << QStringLiteral("report-screenshots");
    }

    void screenshotOfFailedStep()
    {
        QFETCH(bool, junit);
        QFETCH(bool, html);
        QFETCH(bool, namedFolder);
        QFETCH(QString, expectedFolder);
        const QString where = rowFolder(QStringLiteral("shots"));
        const QString junitFile = where + QStringLiteral("/results.xml");
        const QString htmlFile = where + QStringLiteral("/report.html");
        // The folder where the pictures are expected. The test does not create it: the tool has
        // to, whether it was named with --screenshots or derived from a report.
        const QString folder = where + QLatin1Char('/') + expectedFolder;

        DemoTarget target;
        QStringList arguments{QStringLiteral("--url"), target.httpUri()};
        if (junit)
            arguments << QStringLiteral("--junit") << junitFile;
        if (html)
            arguments << QStringLiteral("--html") << htmlFile;
        if (namedFolder)
            arguments << QStringLiteral("--screenshots") << folder;
        // The passing case goes first, so in the JUnit report "Checkout" is the suite at index 1.
        arguments << passingCase() << failingCase();
        const ToolRun run = runTool(arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QString());

        // One picture, of the failed step, in the expected folder.
        const QStringList pngs = pngFilesIn(folder);
        QCOMPARE(pngs.size(), 1);
        // Made absolute because the progress line and the attachment are compared with this exact
        // text.
        const QString path = QFileInfo(QDir(folder).filePath(pngs[0])).absoluteFilePath();
        // The name holds the test case's title and the step's number counted from 1, so the
        // failure at index 2 ends in "-step-3.png".
        QVERIFY2(pngs[0].contains(QStringLiteral("Checkout")) && pngs[0].endsWith(QStringLiteral("-step-3.png")),
                 qPrintable(pngs[0]));
        QImage image;
        // Naming the format makes the load depend on real PNG data, not just on the file's
        // extension.
        QVERIFY2(image.load(path, "PNG"), qPrintable(path));
        QCOMPARE(image.size(), QSize(400, 800)); // demo-target's screen
        QVERIFY2(run.out.contains(QStringLiteral("        Engine Error: TAP Failed: ")), qPrintable(run.out));
        // The newlines on both sides make this a whole-line match: nothing may follow the path.
        QVERIFY2(run.out.contains(QStringLiteral("\n        screenshot: ") + path + QLatin1Char('\n')),
                 qPrintable(run.out));

        if (junit) {
            const QList<JUnitSuite> suites = readJUnit(junitFile);
            QCOMPARE(suites.size(), 2);
            QCOMPARE(suites[0].cases[0].systemOut, QString());
            const JUnitSuite &checkout = suites[1];
            QCOMPARE(checkout.cases[2].outcome, QStringLiteral("failure"));
            QCOMPARE(checkout.cases[2].systemOut, QStringLiteral("[[ATTACHMENT|") + path + QStringLiteral("]]"));
            // The failed step, index 2, is the one with an attachment; the passed, disabled and
            // unreached steps must have none.
            for (int i : {0, 1, 3})
                QCOMPARE(checkout.cases[i].systemOut, QString());
        }
        if (html) {
            QFile page(htmlFile);
            QVERIFY(page.open(QIODevice::ReadOnly));
            const QByteArray text = page.readAll();
            QVERIFY(text.contains("Checkout"));
            QVERIFY(text.contains("Shop opens"));
            QFile png(path);
            QVERIFY(png.open(QIODevice::ReadOnly));
            // The page must embed the very bytes of the file on disk. The closing quote in the
            // search text makes sure the encoded data ends where the file does.
            QVERIFY2(text.contains("data:image/png;base64," + png.readAll().toBase64() + '"'),
                     "the page does not hold the screenshot's file");
        }
    }

    // Runs that leave no screenshot: nothing failed, the app could give
    // none (its step fails as before), or nothing asked for them.
    void noScreenshot_data()
    {
        QTest::addColumn<QStringList>("targetArguments");
        QTest::addColumn<bool>("withFailure");
        QTest::addColumn<bool>("junit");
        QTest::addColumn<int>("status");
        QTest::newRow("every step passed") << QStringList() << false << true << 0;
        // These arguments go to demo-target, not to tevra-run, whose option of the same name takes
        // a folder.
        QTest::newRow("the app gives none")
            << QStringList{QStringLiteral("--screenshots"), QStringLiteral("none")} << true << true << 1;
        QTest::newRow("no report, no --screenshots") << QStringList() << true << false << 1;
    }

    void noScreenshot()
    {
        QFETCH(QStringList, targetArguments);
        QFETCH(bool, withFailure);
        QFETCH(bool, junit);
        QFETCH(int, status);
        const QString where = rowFolder(QStringLiteral("none"));
        const QString junitFile = where + QStringLiteral("/results.xml");

        DemoTarget target(targetArguments);
        QStringList arguments{QStringLiteral("--url"), target.httpUri()};
        if (junit)
            arguments << QStringLiteral("--junit") << junitFile;
        arguments << (withFailure ? failingCase() : passingCase());
        const ToolRun run = runTool(arguments);
        QCOMPARE(run.exitCode, status);
        QCOMPARE(run.err, QString());
        QVERIFY2(!run.out.contains(QStringLiteral("screenshot:")), qPrintable(run.out));
        // The step's own error must still be reported: a picture that cannot be had does not hide
        // or replace the failure.
        if (withFailure)
            QVERIFY2(run.out.contains(QStringLiteral("        Engine Error: TAP Failed: ")), qPrintable(run.out));
        // The folder is made for the first screenshot only.
        QVERIFY(!QFileInfo::exists(where + QStringLiteral("/results-screenshots")));
        // Skipped for the row without a report, since readJUnit ends the whole process when the
        // file is absent.
        if (junit) {
            for (const JUnitSuite &suite : readJUnit(junitFile)) {
                for (const JUnitCase &step : suite.cases)
                    QCOMPARE(step.systemOut, QString());
            }
        }
    }

    // A report that cannot be written: one line naming it, exit status 2,
    // though every test case passed.
    void unwritableReport_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("JUnit") << QStringLiteral("--junit");
        QTest::newRow("HTML") << QStringLiteral("--html");
    }

    void unwritableReport()
    {
        QFETCH(QString, option);
        // No test creates no-such-folder, so the file cannot be opened. Unlike the screenshot
        // folder, a report's folder is not made by the tool.
        const QString report = m_dir.filePath(QStringLiteral("no-such-folder/report"));
        DemoTarget target;
        const ToolRun run = runTool({QStringLiteral("--url"), target.httpUri(), option, report, passingCase()});
        // The report's failure turns what would be 0 into 2, while the results on standard output
        // stay complete.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.out.contains(QStringLiteral("PASSED  \"Shop opens\"")), qPrintable(run.out));
        const QStringList errors = lines(run.err);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(QStringLiteral("tevra-run: ")) && errors[0].contains(report), qPrintable(errors[0]));
    }

    void defaultScreenshotFolder_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("folder");
        // The rule the rows pin down: drop the file name's last extension, then add
        // "-screenshots". A dot in a folder's name does not count, a leading dot does not start an
        // extension, and a relative path stays relative.
        QTest::newRow("extension dropped") << QStringLiteral("/ci/out/results.xml") << QStringLiteral("/ci/out/results-screenshots");
        QTest::newRow("only the last extension") << QStringLiteral("/ci/e2e.results.xml") << QStringLiteral("/ci/e2e.results-screenshots");
        QTest::newRow("dot in a folder's name") << QStringLiteral("/ci/v1.2/report") << QStringLiteral("/ci/v1.2/report-screenshots");
        QTest::newRow("hidden file") << QStringLiteral("/ci/.report") << QStringLiteral("/ci/.report-screenshots");
        QTest::newRow("relative") << QStringLiteral("results.xml") << QStringLiteral("results-screenshots");
    }

    void defaultScreenshotFolder()
    {
        QFETCH(QString, report);
        QFETCH(QString, folder);
        // Called directly, as only the text of the path matters here; the /ci folders in the rows
        // are not created.
        QCOMPARE(cli::defaultScreenshotFolder(report), folder);
    }

    // Nothing listens at the address: one line naming it (without its code),
    // exit status 2, and a report that says nothing ran.
    void refusedAddress()
    {
        // The path carries a recognisable made-up code, so the search below can tell whether any
        // of it leaked into the output.
        const QString address = QStringLiteral("http://127.0.0.1:%1/s3cr3tC0de=/").arg(closedPort());
        const QString junit = m_dir.filePath(QStringLiteral("refused.xml"));
        const ToolRun run = runTool({QStringLiteral("--url"), address, QStringLiteral("--junit"), junit, passingCase()});
        QCOMPARE(run.exitCode, 2);
        const QStringList errors = lines(run.err);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(QStringLiteral("tevra-run: no connection to http://127.0.0.1:")), qPrintable(errors[0]));
        // Both streams are joined, as the code must not show up in the error line or in the
        // progress output.
        QVERIFY2(!(run.out + run.err).contains(QStringLiteral("s3cr3tC0de")), qPrintable(run.out + run.err));
        const QList<JUnitSuite> suites = readJUnit(junit);
        // The test case that could not run is still listed, as an error, so a CI job reading the
        // report does not take it for an empty run.
        QCOMPARE(suites.size(), 1);
        QCOMPARE(suites[0].cases[0].outcome, QStringLiteral("error"));
    }

    void badUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        // These tests write no case.json. The expected messages are about the options, so a wrong
        // command line has to be reported ahead of a file that cannot be found.
        const QString file = QStringLiteral("case.json");
        QTest::newRow("no target") << QStringList{file} << QStringLiteral("no target app");
        QTest::newRow("both targets") << QStringList{QStringLiteral("--url"), QStringLiteral("ws://x/ws"), QStringLiteral("--sdk"), QStringLiteral("/sdk"), file}
                                      << QStringLiteral("--url cannot be combined");
        QTest::newRow("auto without device") << QStringList{QStringLiteral("--sdk"), QStringLiteral("/sdk"), QStringLiteral("--project"), QStringLiteral("/p"), file}
                                             << QStringLiteral("missing --device");
        QTest::newRow("no test cases") << QStringList{QStringLiteral("--url"), QStringLiteral("ws://x/ws")} << QStringLiteral("no test cases");
        QTest::newRow("time limit not a number") << QStringList{QStringLiteral("--url"), QStringLiteral("ws://x/ws"), QStringLiteral("--step-timeout"), QStringLiteral("soon"), file}
                                                 << QStringLiteral("--step-timeout needs a number");
        // Zero is a number but is refused with the same message as "soon", so a limit has to be
        // above zero.
        QTest::newRow("time limit zero") << QStringList{QStringLiteral("--url"), QStringLiteral("ws://x/ws"), QStringLiteral("--step-timeout"), QStringLiteral("0"), file}
                                         << QStringLiteral("--step-timeout needs a number");
        // The form with an equals sign passes an empty value; without it, the option would take
        // the next argument, the file, as its folder.
        QTest::newRow("empty screenshot folder") << QStringList{QStringLiteral("--url"), QStringLiteral("ws://x/ws"), QStringLiteral("--screenshots="), file}
                                                 << QStringLiteral("--screenshots is empty");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--url"), QStringLiteral("ws://x/ws"), QStringLiteral("--fast"), file}
                                        << QStringLiteral("Unknown option 'fast'");
    }

    void badUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const ToolRun run = runTool(arguments);
        // Bad usage shares status 2 with unreadable files and refused connections, which leaves 1
        // to mean that a test case failed.
        QCOMPARE(run.exitCode, 2);
        const QStringList errors = lines(run.err);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(QStringLiteral("tevra-run: ")) && errors[0].contains(error), qPrintable(errors[0]));
        QCOMPARE(run.out, QString());
    }

    void help()
    {
        // No target and no test case are given, which badUsage shows to be errors otherwise;
        // --help must be answered before those checks.
        const ToolRun run = runTool({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith(QStringLiteral("Usage: tevra-run [--url VM_SERVICE_URL | --sdk DIR --device ID --project DIR]")));
        QVERIFY(run.out.contains(QStringLiteral("Exit status: 0 when every test case passed")));
    }

    // Test cases the app keeps, by title, with the results the app last
    // showed for them cleared first (a step marked passed is run again).
    void storedTestCases()
    {
        const QString preferences = m_dir.filePath(QStringLiteral("stored.conf"));
        {
            // The inner scope destroys this store before tevra-run opens the same settings file.
            SettingsStore store(preferences);
            // waitFor blocks until the coroutine is done; loading has to finish before the save
            // below, and the save before the tool starts.
            QCoro::waitFor(store.load());
            // The step is stored as passed but aims at a button that the target lacks. If the old
            // status were kept it would not run; a FAIL line in the output proves that it was
            // cleared and run again.
            const TestStep passedBefore = stepFrom("p", tapButton(QStringLiteral("missing_now"))).withStatus(TevraTestStepStatus::success);
            QCoro::waitFor(saveDocument(store, {TestCase(QStringLiteral("c1"), QStringLiteral("Login"), QString(), {passedBefore})}));
        }
        DemoTarget target;
        // The title is stored as "Login" and asked for as "login", so the match must ignore case.
        // "Signup" is missing, yet the stored test case beside it still has to run.
        const ToolRun run = runTool({QStringLiteral("--url"), target.httpUri(), QStringLiteral("--settings"), preferences,
                                     QStringLiteral("--stored"), QStringLiteral("login"), QStringLiteral("--stored"), QStringLiteral("Signup")});
        QCOMPARE(run.exitCode, 2); // "Signup" is not stored
        QVERIFY2(run.err.startsWith(QStringLiteral("tevra-run: no test case titled \"Signup\" is stored in ")), qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("  FAIL  1/1  tap on button (missing_now)")), qPrintable(run.out));
    }

    // A target's text may hold what XML cannot: the report stays readable.
    void reportHoldsAnyText()
    {
        // The result is built by hand and written in this process, because the odd characters are
        // easier to place here than in a target's reply.
        CaseResult result;
        result.title = QStringLiteral("Odd \x01 <title> & \"quotes\"");
        result.source = QStringLiteral("odd.json");
        // The space after \x1f is needed: a hex escape takes every hex digit that follows, and the
        // b of "byte" is one. The lone surrogate is added as a QChar because a string literal
        // cannot hold it.
        result.steps.append({QStringLiteral("tap"), StepResult::Kind::failed, 1.25,
                             QStringLiteral("bad \x02\x1f byte, lone ") + QChar(0xD800) + QStringLiteral(" surrogate")});
        const QString path = m_dir.filePath(QStringLiteral("odd.xml"));
        writeJUnitReport(path, {result});
        // readJUnit ends the process on XML that is not well-formed, so returning at all is part
        // of this check.
        const QList<JUnitSuite> suites = readJUnit(path);
        QCOMPARE(suites.size(), 1);
        // XML 1.0 forbids \x01 even when escaped, so it becomes U+FFFD, while <, >, & and the
        // quotes are escaped on writing and come back unchanged.
        QCOMPARE(suites[0].name, QStringLiteral("Odd \uFFFD <title> & \"quotes\""));
        // One replacement for each forbidden character: two for \x02 and \x1f, one for the
        // surrogate.
        QCOMPARE(suites[0].cases[0].message, QStringLiteral("bad \uFFFD\uFFFD byte, lone \uFFFD surrogate"));
        // 1.25 has an exact binary form, so the value survives being written as text and read
        // back.
        QCOMPARE(suites[0].cases[0].time, 1.25);
    }
};

// Starts a QCoreApplication rather than a GUI one, so the test program needs no display either.
// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TevraRunTest)
#include "tst_tevrarun.moc"
