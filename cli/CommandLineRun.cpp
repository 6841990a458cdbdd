/*
 * Runs test cases from files and from stored preferences against one app, then turns the outcome
 * into progress lines, optional reports and an exit status. Inputs are read first, and the app is
 * connected to or launched only if at least one could be read. The cases then run one after
 * another through the shared runner, whose signals fill in a result for each case. Inputs that
 * cannot be read, and cases left without a connection, become results too, so the summary and the
 * reports account for them. The function at the end sets up the parts in a scratch folder and
 * drives the whole coroutine to its end.
 */
#include "cli/CommandLineRun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "cli/Interrupts.h"
#include "cli/Progress.h"
#include "cli/RunnerParts.h"
#include "connection/AuthCode.h"
#include "connection/ConnectionErrors.h"
#include "connection/FlutterToolDriver.h"
#include "connection/VmServiceSession.h"
#include "core/Async.h"
#include "core/FlutterSdkPath.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"
#include "model/Enums.h"
#include "model/Identifiers.h"
#include "runner/HtmlReport.h"
#include "runner/RunResults.h"
#include "runner/TestRunner.h"
#include "store/SavedTestCases.h"
#include "store/TestCaseFiles.h"

namespace tevra::cli {

namespace {

// A timer that was never started counts as 0 seconds.
double secondsSince(const QElapsedTimer &timer)
{
    return timer.isValid() ? double(timer.nsecsElapsed()) / 1e9 : 0.0;
}

// Converts before dividing, so fractions survive: 1500 ms gives 1.5.
double secondsOf(std::chrono::milliseconds took)
{
    return double(took.count()) / 1000.0;
}

QString describeFailure(const std::exception &failure)
{
    return QString::fromUtf8(failure.what());
}

} // namespace

// The source is the text shown in the results: a file's path, or "stored: " and the title.
struct CommandLineRun::Input {
    TestCase testCase;
    QString source;
};

CommandLineRun::CommandLineRun(RunnerParts &parts, RunOptions options, Progress &progress, ErrorWriter errors)
    : m_parts(parts), m_options(std::move(options)), m_progress(progress), m_errors(std::move(errors))
{
}

void CommandLineRun::error(const QString &text)
{
    m_errors(QStringLiteral("tevra-run: ") + text);
}

// One unreadable file does not stop the others. It is reported at once and also kept in
// m_unreadable as a result titled with its file name, which run() later puts into the reports.
QList<CommandLineRun::Input> CommandLineRun::readFiles()
{
    QList<Input> inputs;
    QList<TestCase> read;
    for (const QString &path : std::as_const(m_options.files)) {
        try {
            // Titles stay apart the way an import keeps them apart ("Login - Copy").
            TestCase testCase = importedTestCase(readImportFile(path), read);
            // The copy for the title check has to be made before the next line moves the test case
            // away.
            read.append(testCase);
            inputs.append({std::move(testCase), path});
        } catch (const std::exception &failure) {
            const QString text = describeFailure(failure);
            error(path + QStringLiteral(": ") + text);
            CaseResult result;
            result.title = QFileInfo(path).fileName();
            result.source = path;
            result.error = QStringLiteral("The file cannot be read: ") + text;
            m_unreadable.append(result);
        }
    }
    return inputs;
}

// Finds the asked titles in the preferences and returns them in the order asked. Without titles it
// returns before opening any settings.
QCoro::Task<QList<CommandLineRun::Input>> CommandLineRun::readStored()
{
    QList<Input> inputs;
    if (m_options.storedTitles.isEmpty())
        co_return inputs;

    std::unique_ptr<SettingsStore> store = m_options.settingsFile
        ? std::make_unique<SettingsStore>(*m_options.settingsFile)
        : SettingsStore::ofApplication(QStringLiteral("TevraTests"), QStringLiteral("TevraTests"));
    const QString where = QDir::toNativeSeparators(store->fileName());
    // Reports a title that cannot be run and keeps it as a result, as readFiles() does for a file.
    const auto unreadable = [&](const QString &title, const QString &text) {
        error(text);
        CaseResult result;
        result.title = title;
        result.source = QStringLiteral("stored: ") + title;
        result.error = text;
        m_unreadable.append(result);
    };

    std::optional<StoredDocumentRead> read;
    QString failure;
    // Only a file named in the options is checked for existence; the application's own settings go
    // straight to loading.
    if (m_options.settingsFile && !QFileInfo::exists(*m_options.settingsFile)) {
        failure = QStringLiteral("the preferences file %1 does not exist").arg(where);
    } else {
        try {
            co_await store->load();
            read = readDocument(*store);
            if (read->unreadableText)
                failure = QStringLiteral("the test cases stored in %1 cannot be read").arg(where);
        } catch (const std::exception &problem) {
            failure = QStringLiteral("cannot read %1: %2").arg(where, describeFailure(problem));
        }
    }
    // A failure to read the document applies to every title asked for. Past this check the
    // document has been read, so using it below is valid.
    for (const QString &title : std::as_const(m_options.storedTitles)) {
        if (!failure.isEmpty()) {
            unreadable(title, failure);
            continue;
        }
        // The app keeps titles unique regardless of case; an exact match
        // still comes first.
        const TestCase *found = nullptr;
        for (const TestCase &testCase : std::as_const(read->testCases)) {
            if (testCase.title() == title) {
                found = &testCase;
                break;
            }
        }
        // Runs only when no exact match was found: asking for "login" then finds "Login". The
        // first match in stored order wins.
        for (const TestCase &testCase : std::as_const(read->testCases)) {
            if (found)
                break;
            if (testCase.title().compare(title, Qt::CaseInsensitive) == 0)
                found = &testCase;
        }
        if (!found) {
            unreadable(title, QStringLiteral("no test case titled \"%1\" is stored in %2").arg(title, where));
            continue;
        }
        // An id of its own, so that naming one test case twice runs it twice.
        inputs.append({TestCase(newTestCaseId(), found->title(), found->description(), found->steps()),
                       QStringLiteral("stored: ") + found->title()});
    }
    co_return inputs;
}

// Returns the address the session connected to, whether given or obtained by launching the app.
// Without a URL, the SDK, project and device must all be set, since they are read unchecked.
// Failures leave as exceptions, which run() catches.
QCoro::Task<QString> CommandLineRun::connect()
{
    VmServiceSession &session = m_parts.session;
    QString address;
    if (m_options.url) {
        address = *m_options.url;
    } else {
        // The launch comes after the SDK path is in place.
        co_await m_parts.sdkPath.set(*m_options.sdk);
        m_progress.line(QStringLiteral("Launching the app on %1 from %2").arg(*m_options.device, *m_options.project));
        address = co_await m_parts.tool.launch(*m_options.project, *m_options.device);
    }
    co_await session.connect(address);
    co_return address;
}

// Runs one test case and builds its result from the runner's signals. The input is held by
// reference across the awaits, so it must outlive the coroutine; run() keeps its list for that
// long.
QCoro::Task<CaseResult> CommandLineRun::runOne(const Input &input)
{
    TestRunner &runner = m_parts.runner;
    // Results a stored test case still carries from the app would make the
    // runner pass over its steps.
    const TestCase testCase = input.testCase.withoutResults();
    const QList<TestStep> &steps = testCase.steps();
    const int total = int(steps.size());

    CaseResult result;
    result.title = testCase.title();
    result.source = input.source;
    result.started = QDateTime::currentDateTimeUtc();
    // Every step begins as "not run", so steps the runner never reaches still appear in the
    // result. Reports from the runner overwrite these entries.
    for (const TestStep &step : steps)
        result.steps.append({stepName(step), StepResult::Kind::skipped, 0, QStringLiteral("not run")});
    m_progress.caseStarted(testCase.title(), total);

    // A report of this test case's run: the step's place in it, or -1.
    // Steps are reported in order, so the search goes on from the step
    // reported last: a file may give two steps the same id.
    int reported = 0;
    const auto positionOf = [&](const QString &testCaseId, const QString &stepId) {
        if (testCaseId != testCase.testCaseId())
            return -1;
        // Begins at the last reported step itself, not after it, because a step's start and its
        // end must find the same place. With the ids a, b, a, the reports give 0, then 1, then 2.
        for (int index = reported; index < total; ++index) {
            if (steps[index].stepId() == stepId)
                return reported = index;
        }
        return -1;
    };

    QElapsedTimer caseTimer;
    caseTimer.start();
    int failedAt = -1;
    // Connections that end with this test case.
    QObject scope;
    // These handlers use the locals above by reference. The scope object is declared after them,
    // so it is destroyed first and the connections end while the locals still exist.
    QObject::connect(&runner, &TestRunner::stepStarted, &scope, [&](const QString &caseId, const QString &stepId) {
        const int index = positionOf(caseId, stepId);
        if (index < 0)
            return;
        // Positions count from 0 here and from 1 in the progress output.
        m_progress.stepStarted(index + 1, total, result.steps[index].name);
    });
    QObject::connect(&runner, &TestRunner::stepSkipped, &scope, [&](const QString &caseId, const QString &stepId) {
        const int index = positionOf(caseId, stepId);
        if (index < 0)
            return;
        StepResult &step = result.steps[index];
        step.kind = StepResult::Kind::skipped;
        // Replacing "not run" also keeps this entry from being relabelled when an earlier step has
        // failed.
        step.message = QStringLiteral("disabled");
        m_progress.stepEnded(index + 1, total, step);
    });
    QObject::connect(&runner, &TestRunner::stepPassed, &scope,
                     [&](const QString &caseId, const QString &stepId, std::chrono::milliseconds took) {
                         const int index = positionOf(caseId, stepId);
                         if (index < 0)
                             return;
                         StepResult &step = result.steps[index];
                         step.kind = StepResult::Kind::passed;
                         step.seconds = secondsOf(took);
                         // Clears the initial "not run", which would otherwise stay on a passed
                         // step.
                         step.message.clear();
                         m_progress.stepEnded(index + 1, total, step);
                     });
    QObject::connect(&runner, &TestRunner::stepFailed, &scope,
                     [&](const QString &caseId, const QString &stepId, const StepFailure &failure,
                         std::chrono::milliseconds took) {
                         const int index = positionOf(caseId, stepId);
                         if (index < 0)
                             return;
                         StepResult &step = result.steps[index];
                         step.kind = StepResult::Kind::failed;
                         step.seconds = secondsOf(took);
                         step.message = failure.text;
                         // Kept for the screenshot, which arrives later, and for labelling the
                         // steps that were not reached.
                         failedAt = index;
                         m_progress.stepEnded(index + 1, total, step);
                     });
    // Comes after the step's failure, which is the step reported last.
    QObject::connect(&runner, &TestRunner::stepScreenshotTaken, &scope,
                     [&](const QString &caseId, const QString &stepId, const QString &path) {
                         // Compares with the failed step directly instead of searching, and
                         // ignores a screenshot that belongs to another case or step.
                         if (caseId != testCase.testCaseId() || failedAt < 0 || steps[failedAt].stepId() != stepId)
                             return;
                         result.steps[failedAt].screenshot = path;
                         m_progress.stepScreenshot(path);
                     });

    // This object may be destroyed while the runner is awaited. The pointer then turns null, and
    // the coroutine returns its own result without touching any member.
    QPointer<CommandLineRun> self(this);
    std::optional<TestRunner::Outcome> outcome;
    try {
        outcome = co_await runner.runTestCase(testCase);
    } catch (const std::exception &failure) {
        // The outcome stays empty after an exception; the text set here keeps the check below from
        // replacing it with a general message.
        result.failure = QStringLiteral("The run failed: ") + describeFailure(failure);
    }
    if (!self)
        co_return result;
    result.seconds = secondsSince(caseTimer);

    if (outcome == TestRunner::Outcome::noSteps)
        result.failure = QStringLiteral("Test Case has no steps.");
    else if (!outcome && !result.failure)
        result.failure = QStringLiteral("The run ended without a result.");
    // If step 3 of 5 fails, steps 4 and 5 become "not run: step 3 failed". Entries with another
    // message, such as "disabled", keep it.
    if (failedAt >= 0) {
        for (int later = failedAt + 1; later < total; ++later) {
            StepResult &step = result.steps[later];
            if (step.kind == StepResult::Kind::skipped && step.message == QLatin1StringView("not run"))
                step.message = QStringLiteral("not run: step %1 failed").arg(failedAt + 1);
        }
    }
    m_progress.caseEnded(result);
    co_return result;
}

// Disconnects before stopping the app. An app reached by URL was not launched here, so it is left
// running.
QCoro::Task<> CommandLineRun::stopTarget()
{
    co_await m_parts.session.disconnect();
    if (!m_options.url)
        co_await m_parts.tool.stopAndWait();
}

// Goes from reading the inputs to the exit status. Files run before stored test cases, each group
// in the order given.
QCoro::Task<int> CommandLineRun::run()
{
    QList<Input> inputs = readFiles();
    inputs += co_await readStored();
    // An unreadable input decides the exit status even if every other test case passes.
    bool cannotRun = !m_unreadable.isEmpty();
    // Unreadable inputs come first in the summary and the reports, ahead of the cases that ran.
    QList<CaseResult> results = m_unreadable;

    // With nothing to run, no app is launched or connected to.
    if (!inputs.isEmpty()) {
        QString connectionFailure;
        try {
            const QString address = co_await connect();
            m_progress.line(QStringLiteral("Connected to ") + maskAuthCode(VmServiceSession::normalizeAddress(address)));
        } catch (...) {
            // Only the text is kept here; the handling follows outside the catch block, so both
            // paths reach the shared stop below.
            connectionFailure = currentErrorText();
        }
        if (!connectionFailure.isEmpty()) {
            cannotRun = true;
            // The address may carry an authentication code, so it is masked before it reaches the
            // error output and the reports.
            const QString target = m_options.url ? maskAuthCode(*m_options.url) : QStringLiteral("the launched app");
            const QString text = QStringLiteral("no connection to %1: %2").arg(target, connectionFailure);
            error(text);
            // Each case still gets a result, so the reports show it as not run instead of leaving
            // it out.
            for (const Input &input : std::as_const(inputs)) {
                CaseResult result;
                result.title = input.testCase.title();
                result.source = input.source;
                result.error = QStringLiteral("Not run: ") + text;
                results.append(result);
            }
        } else {
            // Set once before the first case; it applies to all that follow.
            m_parts.runner.setCommandTimeout(m_options.stepTimeout);
            for (const Input &input : std::as_const(inputs))
                results.append(co_await runOne(input));
        }
        // Needed after a failed connection too: the app may have been launched before connecting
        // to it failed.
        co_await stopTarget();
    }

    m_progress.summary(results);
    // A report that cannot be written changes the exit status, but neither the other report nor
    // the results are lost.
    if (m_options.junitFile) {
        try {
            writeJUnitReport(*m_options.junitFile, results);
        } catch (const std::exception &failure) {
            error(describeFailure(failure));
            cannotRun = true;
        }
    }
    if (m_options.htmlFile) {
        try {
            writeHtmlReport(*m_options.htmlFile, results, QDateTime::currentDateTime());
        } catch (const std::exception &failure) {
            error(describeFailure(failure));
            cannotRun = true;
        }
    }
    // This outranks failed tests: a run with both an unreadable file and a failed case returns
    // kCannotRun.
    if (cannotRun)
        co_return kCannotRun;
    // An empty list counts as all passed, as std::all_of defines it.
    const bool allPassed =
        std::all_of(results.cbegin(), results.cend(), [](const CaseResult &result) { return result.passed(); });
    co_return allPassed ? kAllPassed : kSomeFailed;
}

namespace {

// Waits for the app to stop before removing the folder. Both references must stay valid until the
// coroutine ends.
QCoro::Task<> stopForInterruption(FlutterToolDriver &tool, QTemporaryDir &scratch)
{
    co_await tool.stopAndWait();
    scratch.remove();
}

} // namespace

// Blocks until the run is over and returns its exit status. Errors go to stderr, while progress
// goes to stdout, so the two can be redirected separately.
int runFromCommandLine(const RunOptions &options)
{
    const auto writeError = [](const QString &line) {
        std::fputs(qUtf8Printable(line + QLatin1Char('\n')), stderr);
        std::fflush(stderr);
    };
    QTemporaryDir scratch;
    // The preferences of the run live in this folder, so nothing can start without it.
    if (!scratch.isValid()) {
        writeError(QStringLiteral("tevra-run: cannot make a temporary folder: ") + scratch.errorString());
        return kCannotRun;
    }
    // Installed before the parts are built and removed only after they are destroyed, so it covers
    // their whole lifetime.
    setUncaughtErrorHandler([writeError](const ErrorValue &value, const QString &) {
        writeError(QStringLiteral("tevra-run: unexpected error: ") + value.text);
    });

    int status = kCannotRun;
    {
        // The inner block destroys the parts before the scratch folder that holds their
        // preferences. That file is separate from the one stored test cases are read from.
        RunnerParts parts(scratch.filePath(QStringLiteral("preferences.ini")), options.screenshotFolder);

        // Captures by value, so the writer does not depend on this frame's variables.
        const auto logLine = [verbose = options.verbose, writeError](const QString &line) {
            if (verbose)
                writeError(maskAuthCode(line));
        };
        QCoro::waitFor(parts.settings.load());
        parts.logging.toggle();
        parts.log.setConsoleWriter([verbose = options.verbose](std::string_view block) {
            if (!verbose)
                return;
            // The block is written by its length, since a string view need not end in a null
            // character.
            std::fwrite(block.data(), 1, block.size(), stderr);
            std::fputc('\n', stderr);
        });
        parts.tool.setConsoleWriter(logLine);

        // Cancelled, the run still stops an app it launched, and leaves no
        // scratch folder behind.
        Interrupts interrupts([&parts, &scratch] { return stopForInterruption(parts.tool, scratch); }, writeError);

        // Live progress is used only when standard output supports it and verbose logging is off.
        Progress progress(stdout, !options.verbose && Progress::standardOutputIsLive());
        CommandLineRun run(parts, options, progress, writeError);
        // Runs the event loop until the coroutine finishes, which lets signals and processes be
        // served meanwhile.
        status = QCoro::waitFor(run.run());
    }
    setUncaughtErrorHandler({});
    return status;
}

} // namespace tevra::cli
