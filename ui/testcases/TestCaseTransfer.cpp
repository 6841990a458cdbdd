/*
 * Runs the export and import of a single test case as coroutines that move through sheets:
 * progress, a pause, then the outcome. Each flow catches a failure, closes its progress sheet and
 * only then reports, with pauses between so that one sheet is gone before the next opens. The
 * class at the end starts the flows detached, so its callers return without waiting for a file to
 * be chosen. The helpers at the top hold the wording of the sheets and log lines, leaving the
 * flows with the order of steps.
 */
#include "ui/testcases/TestCaseTransfer.h"

#include <chrono>
#include <optional>

#include "core/Async.h"
#include "core/Clock.h"
#include "core/FileDialogs.h"
#include "logging/LogStore.h"
#include "store/TestCaseFiles.h"
#include "store/TestCaseStore.h"
#include "ui/controls/QmlBackends.h"
#include "ui/sheets/NotificationSheets.h"

namespace tevra {

namespace {

using namespace std::chrono_literals;

constexpr auto kSettle = 1s;        // lets the progress sheet be seen
constexpr auto kSheetGap = 250ms;   // between closing one sheet and opening the next

// What the progress sheet's animation shows.
constexpr char kExportAnimation[] = "export";
constexpr char kImportAnimation[] = "import";

SheetContent progressSheet(const QString &title, const QString &message, const char *animation)
{
    return SheetContent{QStringLiteral("ImportExportProgressSheet"),
                        {{QStringLiteral("title"), title},
                         {QStringLiteral("message"), message},
                         {QStringLiteral("animation"), QString::fromLatin1(animation)}},
                        {}};
}

// The flows' sheets and log lines.

int openExportProgress(const TestCaseTransferParts &parts, const TestCase &testCase)
{
    // The returned number identifies this sheet, and the flow needs it later to close it.
    return openNotificationSheet(
        parts.navigator,
        progressSheet(QStringLiteral("Exporting Test Case"),
                      QStringLiteral("Preparing \"") + testCase.title() + QStringLiteral("\" for export..."),
                      kExportAnimation),
        false);
}

QCoro::Task<std::optional<QString>> askExportPath(const TestCaseTransferParts &parts, const TestCase &testCase)
{
    return parts.dialogs.saveFile(QStringLiteral("Select where to save the test case"),
                                  proposedFileName(testCase.title()), {QStringLiteral("json")});
}

void reportExportFailed(const TestCaseTransferParts &parts, const QString &description)
{
    openNotificationSheet(parts.navigator, parts.store,
                          ErrorNotification{QStringLiteral("Export Failed"),
                                            QStringLiteral("An error occurred during export: ") + description},
                          true);
    parts.logs.logMessage(QStringLiteral("Failed to export test case: ") + description, LogLevel::error);
}

void reportExportCancelled(const TestCaseTransferParts &parts)
{
    openNotificationSheet(
        parts.navigator, parts.store,
        ErrorNotification{QStringLiteral("Export Cancelled"), QStringLiteral("Export cancelled by user.")}, true);
    // Cancelling is logged as an ordinary test entry, not at error level as a failure is.
    parts.logs.addEntry(testEntry(QStringLiteral("Export cancelled by user.")));
}

void reportExportSucceeded(const TestCaseTransferParts &parts, const QString &path)
{
    BottomNotification notification;
    notification.title = QStringLiteral("Export Successful");
    notification.message = QStringLiteral("Test case exported successfully to ") + path;
    openNotificationSheet(parts.navigator, notification, true);
    parts.logs.logMessage(QStringLiteral("Test case exported successfully: ") + path, LogLevel::info);
}

QCoro::Task<std::optional<QString>> askImportPath(const TestCaseTransferParts &parts)
{
    return parts.dialogs.openFile(QString(), {QStringLiteral("json")});
}

// Only the log hears of a cancelled import. The file is chosen before the progress sheet opens, so
// there is no sheet to close either.
void logImportCancelled(const TestCaseTransferParts &parts)
{
    parts.logs.addEntry(testEntry(QStringLiteral("Import cancelled by user.")));
}

int openImportProgress(const TestCaseTransferParts &parts)
{
    return openNotificationSheet(parts.navigator,
                                 progressSheet(QStringLiteral("Importing Test Case"),
                                               QStringLiteral("Reading selected file..."), kImportAnimation),
                                 false);
}

void reportImportFailed(const TestCaseTransferParts &parts, const QString &description)
{
    const QString message = QStringLiteral("Failed to import test case: ") + description;
    openNotificationSheet(parts.navigator, parts.store, ErrorNotification{QStringLiteral("Import Failed"), message},
                          true);
    parts.logs.logMessage(message, LogLevel::error);
}

void reportImportSucceeded(const TestCaseTransferParts &parts, const QString &title)
{
    BottomNotification notification;
    notification.title = QStringLiteral("Import Successful");
    notification.message = QStringLiteral("Test case \"") + title + QStringLiteral("\" imported successfully.");
    openNotificationSheet(parts.navigator, notification, true);
    parts.logs.logMessage(QStringLiteral("Test case imported successfully: ") + title, LogLevel::info);
}

} // namespace

// The progress sheet opens first and stays up behind the choice of a path. The parameters are
// taken by value so that the coroutine's frame owns them across every suspension; the objects that
// parts refers to must still outlive the flow.
QCoro::Task<> exportTestCase(TestCaseTransferParts parts, TestCase testCase)
{
    Clock &clock = parts.clock;
    RootNavigator &navigator = parts.navigator;

    const int sheet = openExportProgress(parts, testCase);
    co_await clock.sleep(kSettle);

    // Three outcomes are told apart below: failure set means an error, an empty path means the
    // user cancelled, and otherwise the file was written.
    std::optional<QString> path;
    std::exception_ptr failure;
    try {
        // The text is built before the path is asked for, so a test case that cannot be turned
        // into text fails without troubling the user for a location, and no file is touched.
        const std::string text = exportText(testCase);
        path = co_await askExportPath(parts, testCase);
        if (path)
            writeExportFile(*path, text);
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, so the exception is kept and the
        // sheets are dealt with after the block.
        failure = std::current_exception();
    }

    // Failure is checked before the path, because an error while building the text or asking also
    // leaves the path empty and would otherwise pass for a cancel.
    if (failure) {
        const QString description = describeFileError(failure);
        navigator.closeSheet(sheet);
        co_await clock.sleep(kSheetGap);
        reportExportFailed(parts, description);
        co_return;
    }
    if (!path) {
        // A cancel waits a gap before closing as well as after it, while a failure closes the
        // progress sheet at once.
        co_await clock.sleep(kSheetGap);
        navigator.closeSheet(sheet);
        co_await clock.sleep(kSheetGap);
        reportExportCancelled(parts);
        co_return;
    }
    co_await clock.sleep(kSettle);
    navigator.closeSheet(sheet);
    co_await clock.sleep(kSheetGap);
    reportExportSucceeded(parts, *path);
}

// Unlike the export, this asks for the file first and shows progress only once there is something
// to read. The stored list changes in the last step of the try block, after reading and conversion
// have both succeeded.
QCoro::Task<> importTestCase(TestCaseTransferParts parts)
{
    Clock &clock = parts.clock;
    RootNavigator &navigator = parts.navigator;
    TestCaseStore &store = parts.store;

    // Stays empty until the progress sheet opens, which tells the failure path whether there is a
    // sheet to close.
    std::optional<int> sheet;
    std::optional<TestCase> imported;
    std::exception_ptr failure;
    try {
        const std::optional<QString> path = co_await askImportPath(parts);
        if (!path) {
            logImportCancelled(parts);
            co_return;
        }
        sheet = openImportProgress(parts);
        co_await clock.sleep(kSettle);
        // Conversion is given the stored test cases along with the file's contents. A throw from
        // reading or converting skips the append below.
        imported = importedTestCase(readImportFile(*path), store.testCases());
        // The last step that can fail is done: a failed import adds nothing.
        store.appendTestCase(*imported);
    } catch (const AbandonedError &) {
        throw; // the app is closing: nothing is left to report to
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        const QString description = describeFileError(failure);
        // If choosing the file failed, no progress sheet was opened and there is nothing to close.
        if (sheet)
            navigator.closeSheet(*sheet);
        co_await clock.sleep(kSheetGap);
        reportImportFailed(parts, description);
        co_return;
    }
    co_await clock.sleep(kSettle);
    // Both optionals hold a value here, since the cancelled and failed cases have already
    // returned.
    navigator.closeSheet(*sheet);
    co_await clock.sleep(kSheetGap);
    reportImportSucceeded(parts, imported->title());
}

TestCaseTransfer::TestCaseTransfer(Parts parts) : m_parts(parts) {}

TestCaseTransfer *TestCaseTransfer::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<TestCaseTransfer>(engine);
}

void TestCaseTransfer::exportTestCaseWithId(const QString &testCaseId)
{
    // An unknown identifier does nothing. The flow receives the test case by value, so it does not
    // look it up again after its pauses.
    if (const auto testCase = m_parts.store.testCaseWithId(testCaseId))
        startDetached(exportTestCase(m_parts, *testCase));
}

void TestCaseTransfer::importTestCase()
{
    // Qualified because the member function of the same name would otherwise be found first.
    startDetached(tevra::importTestCase(m_parts));
}

} // namespace tevra
