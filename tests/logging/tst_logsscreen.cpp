/*
 * Tests the log page from its model up to the real window. Most tests build a LogsFixture, a
 * program with test logging switched on, record a small run into its LogStore and then look at
 * what VisibleLogEntries lists or what LogsScreen does with the history. Export tests queue the
 * answer of the file dialog before the export begins, then read the written file and the sheet
 * that RootNavigator holds. The last test drives the whole page by mouse and keyboard, in light
 * and dark. The expected counts depend on the entries that recordRunInto adds, so changing these
 * means changing the numbers.
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppRuntime.h"
#include "support/AppWindow.h"
#include "app/Startup.h"
#include "app/Program.h"
#include "core/LoggingEnabled.h"
#include "core/QueuedFileDialogs.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"
#include "support/Await.h"
#include "support/QuickDriver.h"
#include "support/TestSettings.h"
#include "ui/controls/AnimationRuntime.h"
#include "ui/controls/Appearance.h"
#include "ui/logs/LogsScreen.h"
#include "ui/logs/VisibleLogEntries.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/shell/RootNavigator.h"

using namespace std::chrono_literals;

using namespace tevra;

namespace {

// A few entries of every kind, as a run leaves them.
void recordRunInto(LogStore &store)
{
    store.addEntry(testEntry(QStringLiteral("Running Test Case: Login")));
    store.addEntry(stepEntry(QStringLiteral("Executing Step 1: Tap Button With Key login")));
    store.addEntry(connectionEntry(QStringLiteral("Connected to Target App")));
    store.addEntry(errorEntry(QStringLiteral("Step 2 failed: element not found")));
    // The one general entry of the run. It counts in the history and in the export, but the
    // visible list leaves it out, so five recorded entries give four rows.
    store.logMessage(QStringLiteral("DUD Ozerir: Sending command"), LogLevel::debug);
}

// A context whose log store records (test logging on), with file dialogs
// that tests answer.
struct LogsFixture {
    // The settings are loaded before the toggle, because toggle() flips the current value and a
    // later load could overwrite it. Passing false leaves logging as loaded. Toggling replaces the
    // contents of the store, so tests record only after construction.
    explicit LogsFixture(bool loggingOn = true) : context(testing::makeTestProgram())
    {
        dialogs = &testing::queuedDialogs(*context);
        testing::await(context->settingsStore().load());
        if (loggingOn)
            context->loggingEnabled().toggle();
        // Swallows the printed blocks to keep the test output readable.
        store().setConsoleWriter([](std::string_view) {});
    }

    LogStore &store() { return context->logStore(); }
    VisibleLogEntries &visible() { return context->logsScreen().visibleLogEntries(); }
    RootNavigator &navigator() { return context->rootNavigator(); }

    void recordRun() { recordRunInto(store()); }

    std::unique_ptr<Program> context;
    // Not owned: it points into the program that context holds, so it must not be used after
    // context is gone.
    QueuedFileDialogs *dialogs = nullptr;
};

QStringList visibleTitles(VisibleLogEntries &model)
{
    // Reads through index() and data() as a view would, so the result shows both the filtering and
    // the order of the rows.
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles << model.index(row, 0).data(LogHistoryModel::TitleRole).toString();
    return titles;
}

} // namespace

class LogsScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, on the application object that QTEST_MAIN has already made.
    void initTestCase() { configureApplication(*QCoreApplication::instance()); }

    void visibleEntries_data()
    {
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("titles");
        // The four listed titles in recording order. Filter index 0 with an empty search must give
        // them all back.
        const QStringList all{"TEVRA_TEST", "TEVRA_STEP", "TEVRA_CONN", "TEVRA_ERROR"};
        QTest::newRow("all logs") << 0 << "" << all;
        QTest::newRow("ERROR") << 1 << "" << QStringList{"TEVRA_ERROR"};
        QTest::newRow("INFO lists connection entries") << 3 << "" << QStringList{"TEVRA_CONN"};
        // The run does hold an entry of level debug, but it is a general one, so even this filter
        // finds nothing to list.
        QTest::newRow("DEBUG lists no application entry") << 4 << "" << QStringList{};
        // The step entry matches by its title TEVRA_STEP. The error entry matches by its message,
        // "Step 2 failed: element not found", since its title does not contain the word.
        QTest::newRow("search matches titles, any case") << 0 << "sTeP" << QStringList{"TEVRA_STEP", "TEVRA_ERROR"};
        // "Login" in the test entry's message and "login" in the step entry's message both match,
        // so case does not count here either.
        QTest::newRow("search matches messages") << 0 << "login" << QStringList{"TEVRA_TEST", "TEVRA_STEP"};
        QTest::newRow("general entries never show") << 0 << "DUD Ozerir" << QStringList{};
        // Filter index 1 leaves just the error entry, and its message lacks "login". Both
        // conditions must hold for a row to stay.
        QTest::newRow("filter and search together") << 1 << "login" << QStringList{};
    }

    void visibleEntries()
    {
        QFETCH(int, filterIndex);
        QFETCH(QString, search);
        QFETCH(QStringList, titles);
        testing::TemporarySettings settings;
        LogsFixture logs;
        // Attached before anything is recorded, so it checks the signals and indexes of the model
        // during the inserts and during the later changes of filter and search.
        QAbstractItemModelTester tester(&logs.visible());
        logs.recordRun();
        logs.context->logsScreen().setLevelIndex(filterIndex);
        logs.context->logsScreen().editSearch(search);
        QCOMPARE(visibleTitles(logs.visible()), titles);
    }

    void theListFollowsTheHistoryRowByRow()
    {
        testing::TemporarySettings settings;
        LogsFixture logs;
        QAbstractItemModelTester tester(&logs.visible());
        QSignalSpy inserted(&logs.visible(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&logs.visible(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&logs.visible(), &QAbstractItemModel::modelReset);

        logs.store().addEntry(stepEntry(QStringLiteral("first")));
        // The row is there as soon as addEntry returns, without a turn of the event loop.
        QCOMPARE(inserted.count(), 1);
        // Starts at 1 because "first" already takes one place: the loop adds kCapacity - 1 entries
        // and fills the history exactly, with nothing dropped yet.
        for (int i = 1; i < LogStore::kCapacity; ++i)
            logs.store().addEntry(stepEntry(QStringLiteral("step %1").arg(i)));
        QCOMPARE(logs.visible().count(), LogStore::kCapacity);
        QCOMPARE(removed.count(), 0);

        // The 1001st entry drops the oldest: one row out, one row in.
        logs.store().addEntry(stepEntry(QStringLiteral("newest")));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(logs.visible().count(), LogStore::kCapacity);
        // "first" was the oldest and is gone, so the row after it, "step 1", has moved up to row
        // 0.
        QCOMPARE(logs.visible().index(0, 0).data(LogHistoryModel::MessageRole).toString(), QStringLiteral("step 1"));
        // Even at capacity the model reports single rows. A reset would invalidate the persistent
        // indexes of attached views, which costs them selection and current row.
        QCOMPARE(reset.count(), 0);

        // Switching test logging replaces the store: the list starts empty.
        logs.context->loggingEnabled().toggle();
        // The second toggle switches logging on again, so the empty list comes from the replaced
        // store and not merely from logging being off.
        logs.context->loggingEnabled().toggle();
        QCOMPARE(logs.visible().count(), 0);
    }

    void exportWritesEveryEntryAndSaysSo()
    {
        testing::TemporarySettings settings;
        QTemporaryDir folder;
        LogsFixture logs;
        logs.recordRun();
        const QString path = folder.filePath(QStringLiteral("out.txt"));
        // Queued before the export starts, because the task asks the dialog while it runs and
        // needs an answer to finish.
        logs.dialogs->enqueuePath(path);
        // The filter does not narrow the export.
        logs.context->logsScreen().setLevelIndex(1);
        testing::await(logs.context->logsScreen().exportLogsTask());

        const auto &request = logs.dialogs->requests().constFirst();
        QCOMPARE(request.title, QStringLiteral("Please select where to save your logs"));
        // Pins the shape of the proposed name, thirteen digits between prefix and extension, and
        // not the digits themselves.
        QVERIFY(QRegularExpression(QStringLiteral("^tevra_logs_\\d{13}\\.txt$")).match(request.proposedName).hasMatch());
        QCOMPARE(request.extensions, QStringList{QStringLiteral("txt")});

        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        QCOMPARE(text, LogsScreen::exportText(logs.store().history()));
        // Entries are joined by line breaks with none at the end, so five entries give four
        // breaks, plus one makes five. This works only while no recorded entry spans several
        // lines, as one with a stack trace would.
        QCOMPARE(text.count(QLatin1Char('\n')) + 1, int(logs.store().history().size()));
        // The list hides this general entry, and the level filter set above would exclude it too.
        // The export takes the history itself, so it must be there.
        QVERIFY(text.contains(QStringLiteral("DUD Ozerir: Sending command")));
        QVERIFY(!text.endsWith(QLatin1Char('\n')));

        const SheetStack::Entry &sheet = logs.navigator().sheets()->entries().constFirst();
        QCOMPARE(sheet.content.properties.value(QStringLiteral("title")).toString(), QStringLiteral("Logs Exported"));
        QCOMPARE(sheet.content.properties.value(QStringLiteral("message")).toString(),
                 QStringLiteral("Logs exported successfully"));
    }

    void exportOfAnEmptyHistoryWritesAnEmptyFile()
    {
        testing::TemporarySettings settings;
        QTemporaryDir folder;
        LogsFixture logs;
        const QString path = folder.filePath(QStringLiteral("empty.txt"));
        logs.dialogs->enqueuePath(path);
        testing::await(logs.context->logsScreen().exportLogsTask());
        QCOMPARE(QFileInfo(path).size(), 0);
        // Needed beside the size check, because QFileInfo reports size 0 for a file that does not
        // exist as well.
        QVERIFY(QFileInfo::exists(path));
        // An empty export still counts as one: the user gets a sheet about it.
        QCOMPARE(logs.navigator().openSheetCount(), 1);
    }

    void cancellingTheDialogShowsNothing()
    {
        testing::TemporarySettings settings;
        LogsFixture logs;
        logs.recordRun();
        logs.dialogs->enqueueCancel();
        testing::await(logs.context->logsScreen().exportLogsTask());
        // Proves that the dialog was really asked. Without this, an export that stopped earlier
        // would also show no sheet and pass.
        QCOMPARE(logs.dialogs->requests().size(), 1);
        QCOMPARE(logs.navigator().openSheetCount(), 0);
    }

    void aFailedWriteSaysWhy()
    {
        testing::TemporarySettings settings;
        QTemporaryDir folder;
        LogsFixture logs;
        // The temporary folder is new and has no "missing/folder" in it, so the file cannot be
        // opened for writing. The export is expected to report this and not to create the folders.
        logs.dialogs->enqueuePath(folder.filePath(QStringLiteral("missing/folder/out.txt")));
        testing::await(logs.context->logsScreen().exportLogsTask());
        const SheetStack::Entry &sheet = logs.navigator().sheets()->entries().constFirst();
        QCOMPARE(sheet.content.component, QStringLiteral("ErrorNotificationSheet"));
        QVERIFY(!sheet.dismissible);
        QCOMPARE(sheet.content.properties.value(QStringLiteral("title")).toString(),
                 QStringLiteral("Failed to export logs"));
        const QString message = sheet.content.properties.value(QStringLiteral("message")).toString();
        // Compares the start only, as the rest of the text is not fixed here. On a mismatch the
        // full message is printed.
        QVERIFY2(message.startsWith(QStringLiteral("Failed to export logs: Exception: Cannot write file")),
                 qPrintable(message));
    }

    void clearingAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("remaining");
        QTest::newRow("yes") << "yes" << 0;
        // Four and not five, because the count is taken from the visible list, which leaves out
        // the general entry.
        QTest::newRow("no") << "no" << 4;
    }

    void clearingAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(int, remaining);
        testing::TemporarySettings settings;
        LogsFixture logs;
        logs.recordRun();
        // Only opens the question. The history is cleared when the answer reaches the sheet
        // through trigger().
        logs.context->logsScreen().confirmClearLogs();
        const SheetStack::Entry &sheet = logs.navigator().sheets()->entries().constFirst();
        QCOMPARE(sheet.content.properties.value(QStringLiteral("title")).toString(), QStringLiteral("Clear Logs"));
        QCOMPARE(sheet.content.properties.value(QStringLiteral("message")).toString(),
                 QStringLiteral("Are you sure you want to clear all logs?"));
        logs.navigator().trigger(sheet.sheetId, answer);
        QCOMPARE(logs.visible().count(), remaining);
        // Either answer closes the sheet, so "no" must not leave it open.
        QCOMPARE(logs.navigator().openSheetCount(), 0);
    }

    void thePageShowsItsStates_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void thePageShowsItsStates()
    {
        QFETCH(bool, dark);
        // Keeps the two runs from writing their screenshots under the same name.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        testing::TemporarySettings settings;
        // Started as a user starts it, with no telemetry service and no feed.
        testing::AppWindow app(testing::AppWindow::Setup{
            .configure =
                [](ProgramOptions &chosen) {
                    // The feed address points at this machine, so the test does not depend on a
                    // server elsewhere.
                    chosen.startup =
                        StartupOptions{ServiceOptions{}, QUrl(QStringLiteral("http://127.0.0.1:9/appcast.xml"))};
                },
            .dark = dark,
            .findScenes = false,
            .prepare = [](Program &built) { built.logStore().setConsoleWriter([](std::string_view) {}); }});
        QVERIFY(app.show(std::nullopt));
        QVERIFY(app.startApp());
        app.navigator().go(QStringLiteral("/logs"));
        testing::QuickDriver driver = app.driver();
        AppRuntime &runtime = *app.runtime;
        Program &context = *app.context;

        // Test logging off: the disabled state, a dimmed toolbar.
        QTRY_VERIFY(driver.findByAccessibleName(QStringLiteral("Logging is currently disabled")));
        QVERIFY(!driver.findByAccessibleName(QStringLiteral("Export Logs"))->isEnabled());
        QCOMPARE(driver.findByObjectName(QStringLiteral("logsToolbar"))->opacity(), 0.4);
        QVERIFY(driver.screenshot(QStringLiteral("logs-disabled") + suffix));

        context.loggingEnabled().toggle();
        QTRY_VERIFY(driver.findByAccessibleName(QStringLiteral("No Logs Found")));
        QVERIFY(driver.findByAccessibleName(QStringLiteral("Export Logs"))->isEnabled());

        recordRunInto(context.logStore());
        // An entry with an exception and a two-line stack trace, so that the list also has a row
        // with details to show.
        LogEntry withStack = errorEntry(QStringLiteral("Engine Error: Exception: element not found"));
        withStack.exception = ErrorValue::fromText(QStringLiteral("Exception: element not found"));
        withStack.stackTrace = QStringLiteral("#0 runStep (runner.cpp:42)\n#1 run (runner.cpp:80)");
        context.logStore().addEntry(withStack);
        QTRY_VERIFY(driver.findByObjectName(QStringLiteral("logList")));
        // Four listed entries of the run plus the one with the stack trace make five; the general
        // entry is again left out.
        QTRY_COMPARE(driver.findByObjectName(QStringLiteral("logList"))->property("count").toInt(), 5);
        // Lets running animations move on before the picture is taken.
        app.play(100ms);
        QVERIFY(driver.screenshot(QStringLiteral("logs-list") + suffix));

        // Typing in the search field narrows the list; its clear button empties it.
        QQuickItem *field = driver.findByAccessibleName(QStringLiteral("Search logs..."));
        QVERIFY(field);
        // Gives the field the focus. The keys below are sent to the window, which passes them to
        // the focused item.
        driver.clickItem(field);
        for (char key : {'C', 'O', 'N', 'N'})
            QTest::keyClick(runtime.window(), key);
        QCOMPARE(context.logsScreen().logSearchText(), QStringLiteral("CONN"));
        // Only the connection entry is left: its title TEVRA_CONN and its message "Connected to
        // Target App" both contain the typed text.
        QTRY_COMPARE(driver.findByObjectName(QStringLiteral("logList"))->property("count").toInt(), 1);
        QVERIFY(driver.click(QStringLiteral("Clear search")));
        // The search text of the screen and the text in the field are checked separately, since
        // clearing one without the other would leave the page out of step with its filter.
        QCOMPARE(context.logsScreen().logSearchText(), QString());
        QCOMPARE(field->property("text").toString(), QString());
        QTRY_COMPARE(driver.findByObjectName(QStringLiteral("logList"))->property("count").toInt(), 5);

        // "Clear Logs" then "Yes" leaves "No Logs Found".
        QVERIFY(driver.click(QStringLiteral("Clear Logs")));
        QTRY_VERIFY(driver.findByAccessibleName(QStringLiteral("Yes")));
        // The button can be found before the sheet has come to rest, so animations get time before
        // the click.
        app.play(300ms);
        QVERIFY(driver.click(QStringLiteral("Yes")));
        QTRY_VERIFY(driver.findByAccessibleName(QStringLiteral("No Logs Found")));
        // Checked last, so that a QML warning from any step above fails the test and is printed.
        QVERIFY2(runtime.qmlWarnings().isEmpty(), qPrintable(runtime.qmlWarnings().join('\n')));
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included after it, or
// the Q_OBJECT parts would not link.
QTEST_MAIN(LogsScreenTest)
#include "tst_logsscreen.moc"
