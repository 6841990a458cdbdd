#include "ui/testcases/TestCaseTransfer.h"

#include <chrono>
#include <optional>

#include "core/AppContext.h"
#include "core/Async.h"
#include "core/FileDialogs.h"
#include "logging/LogStore.h"
#include "store/TestCaseFiles.h"
#include "store/TestCaseStore.h"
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

int openExportProgress(AppContext &context, const TestCase &testCase)
{
    return openNotificationSheet(
        context,
        progressSheet(QStringLiteral("Exporting Test Case"),
                      QStringLiteral("Preparing \"") + testCase.title() + QStringLiteral("\" for export..."),
                      kExportAnimation),
        false);
}

QCoro::Task<std::optional<QString>> askExportPath(AppContext &context, const TestCase &testCase)
{
    return context.holder<FileDialogs>().saveFile(QStringLiteral("Select where to save the test case"),
                                                  proposedFileName(testCase.title()), {QStringLiteral("json")});
}

void reportExportFailed(AppContext &context, const QString &description)
{
    openNotificationSheet(context,
                          ErrorNotification{QStringLiteral("Export Failed"),
                                            QStringLiteral("An error occurred during export: ") + description},
                          true);
    context.holder<LogStore>().logMessage(QStringLiteral("Failed to export test case: ") + description,
                                          LogLevel::error);
}

void reportExportCancelled(AppContext &context)
{
    openNotificationSheet(
        context, ErrorNotification{QStringLiteral("Export Cancelled"), QStringLiteral("Export cancelled by user.")},
        true);
    context.holder<LogStore>().addEntry(testEntry(QStringLiteral("Export cancelled by user.")));
}

void reportExportSucceeded(AppContext &context, const QString &path)
{
    BottomNotification notification;
    notification.title = QStringLiteral("Export Successful");
    notification.message = QStringLiteral("Test case exported successfully to ") + path;
    openNotificationSheet(context, notification, true);
    context.holder<LogStore>().logMessage(QStringLiteral("Test case exported successfully: ") + path,
                                          LogLevel::info);
}

QCoro::Task<std::optional<QString>> askImportPath(AppContext &context)
{
    return context.holder<FileDialogs>().openFile(QString(), {QStringLiteral("json")});
}

void logImportCancelled(AppContext &context)
{
    context.holder<LogStore>().addEntry(testEntry(QStringLiteral("Import cancelled by user.")));
}

int openImportProgress(AppContext &context)
{
    return openNotificationSheet(context,
                                 progressSheet(QStringLiteral("Importing Test Case"),
                                               QStringLiteral("Reading selected file..."), kImportAnimation),
                                 false);
}

void reportImportFailed(AppContext &context, const QString &description)
{
    const QString message = QStringLiteral("Failed to import test case: ") + description;
    openNotificationSheet(context, ErrorNotification{QStringLiteral("Import Failed"), message}, true);
    context.holder<LogStore>().logMessage(message, LogLevel::error);
}

void reportImportSucceeded(AppContext &context, const QString &title)
{
    BottomNotification notification;
    notification.title = QStringLiteral("Import Successful");
    notification.message = QStringLiteral("Test case \"") + title + QStringLiteral("\" imported successfully.");
    openNotificationSheet(context, notification, true);
    context.holder<LogStore>().logMessage(QStringLiteral("Test case imported successfully: ") + title,
                                          LogLevel::info);
}

} // namespace

QCoro::Task<> exportTestCase(AppContext &context, TestCase testCase)
{
    Clock &clock = context.clock();
    RootNavigator &navigator = context.holder<RootNavigator>();

    const int sheet = openExportProgress(context, testCase);
    co_await clock.sleep(kSettle);

    std::optional<QString> path;
    std::exception_ptr failure;
    try {
        const std::string text = exportText(testCase);
        path = co_await askExportPath(context, testCase);
        if (path)
            writeExportFile(*path, text);
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        const QString description = describeFileError(failure);
        navigator.closeSheet(sheet);
        co_await clock.sleep(kSheetGap);
        reportExportFailed(context, description);
        co_return;
    }
    if (!path) {
        co_await clock.sleep(kSheetGap);
        navigator.closeSheet(sheet);
        co_await clock.sleep(kSheetGap);
        reportExportCancelled(context);
        co_return;
    }
    co_await clock.sleep(kSettle);
    navigator.closeSheet(sheet);
    co_await clock.sleep(kSheetGap);
    reportExportSucceeded(context, *path);
}

QCoro::Task<> importTestCase(AppContext &context)
{
    Clock &clock = context.clock();
    RootNavigator &navigator = context.holder<RootNavigator>();
    TestCaseStore &store = context.holder<TestCaseStore>();

    std::optional<int> sheet;
    std::optional<TestCase> imported;
    std::exception_ptr failure;
    try {
        const std::optional<QString> path = co_await askImportPath(context);
        if (!path) {
            logImportCancelled(context);
            co_return;
        }
        sheet = openImportProgress(context);
        co_await clock.sleep(kSettle);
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
        if (sheet)
            navigator.closeSheet(*sheet);
        co_await clock.sleep(kSheetGap);
        reportImportFailed(context, description);
        co_return;
    }
    co_await clock.sleep(kSettle);
    navigator.closeSheet(*sheet);
    co_await clock.sleep(kSheetGap);
    reportImportSucceeded(context, imported->title());
}

TestCaseTransfer::TestCaseTransfer(AppContext &context) : m_context(context) {}

TestCaseTransfer *TestCaseTransfer::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<TestCaseTransfer>(engine);
}

void TestCaseTransfer::exportTestCaseWithId(const QString &testCaseId)
{
    if (const auto testCase = m_context.holder<TestCaseStore>().testCaseWithId(testCaseId))
        startDetached(exportTestCase(m_context, *testCase));
}

void TestCaseTransfer::importTestCase()
{
    startDetached(tevra::importTestCase(m_context));
}

} // namespace tevra
