/*
 * Checks that a test case written to a JSON export comes back through import as an equal but
 * separate test case, and that bad input is refused with an exact message. Some tests call the
 * pure functions directly (exportText, proposedFileName, importedTestCase, uniqueTitle); the
 * others run the whole export or import coroutine through Fixture. In those flow tests the answer
 * of the file dialog has to be queued before the flow runs. Virtual time then carries the flow
 * through its pauses, and the test compares the recorded sheet timeline, the log and the store.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

#include "core/FileDialogs.h"
#include "core/QueuedFileDialogs.h"
#include "core/SettingsLimits.h"
#include "core/VirtualClock.h"
#include "model/ModelJson.h"
#include "model/StoredDocument.h"
#include "store/StoreFixture.h"
#include "store/TestCaseFiles.h"
#include "store/TestCaseStore.h"
#include "ui/testcases/TestCaseTransfer.h"

using namespace tevra;
using namespace std::chrono_literals;

namespace {

// A file that cannot be opened reads as empty, so a missing golden or output file shows up as a
// failed comparison in the caller rather than as an error here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// QVERIFY returns from this helper alone: when the open fails, the test is marked as failed but
// the calling slot carries on. WriteOnly cuts an existing file to zero first, and the QFile
// destructor flushes and closes it, so the contents are complete once the call returns.
void writeAll(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Drives the two flows and records what the sheets showed. Each test or data row that needs one
// builds its own, so the store, queued dialogs and virtual clock start fresh.
struct Fixture : testing::StoreFixture {
    // Borrowed from the context of the base class, which is constructed before this reference is
    // bound.
    QueuedFileDialogs &dialogs;
    // The folder is deleted together with the fixture, so paths from filePath() are good only as
    // long as the fixture lives.
    QTemporaryDir files;
    // "1250 open Title: message", "2000 close Title: message": what the user
    // saw of the sheets, on the virtual clock.
    QStringList timeline;

    // Both handlers capture this, so a Fixture has to stay where it was constructed and must not
    // be copied or moved.
    Fixture()
        : dialogs(testing::queuedDialogs(*context))
    {
        QObject::connect(&navigator(), &RootNavigator::sheetOpened, &navigator(),
                         [this](int sheetId) { note(QStringLiteral("open"), sheetId); });
        // Closed sheets are gone from the stack when the signal comes; their
        // texts were noted when they opened.
        QObject::connect(&navigator(), &RootNavigator::sheetClosed, &navigator(), [this](int sheetId) {
            timeline.append(QStringLiteral("%1 close %2").arg(now()).arg(titles.value(sheetId)));
        });
    }

    // Makes the present moment the new zero, so a second flow in the same test can be compared
    // with times counted from 0. The titles are kept, because a sheet opened before the restart
    // may still close after it and needs its text.
    void restartTimeline()
    {
        timeline.clear();
        origin = clock().elapsed();
    }
    qint64 now() { return (clock().elapsed() - origin).count(); }

    // Reads the sheet's texts while its entry is still on the stack. find() is dereferenced
    // unchecked, so this may be called only for a sheet that is open. The text is kept under the
    // sheet id for the close handler.
    void note(const QString &what, int sheetId)
    {
        const SheetStack::Entry *entry = navigator().sheets()->find(sheetId);
        const QString text = entry->content.properties.value(QStringLiteral("title")).toString() + QStringLiteral(": ")
            + entry->content.properties.value(QStringLiteral("message")).toString();
        titles.insert(sheetId, text);
        timeline.append(QStringLiteral("%1 %2 %3").arg(now()).arg(what, text));
    }

    TestCaseStore &store() { return context->testCaseStore(); }
    QString filePath(const QString &name) const { return files.filePath(name); }

    // QCoro tasks start running when they are called, so the flow has already reached its first
    // wait when it arrives here. Running the clock until idle takes it through its timed pauses
    // without real waiting; await() then sees it to its end. Awaiting first would leave nobody to
    // move the virtual clock.
    void run(QCoro::Task<> flow)
    {
        clock().runUntilIdle();
        testing::await(std::move(flow));
    }
    // The flow begins while the argument of run() is being evaluated, so a test has to enqueue the
    // dialog's answer before it calls this.
    void exportCase(const TestCase &testCase) { run(exportTestCase(context->testCaseTransfer().parts(), testCase)); }
    void importCase() { run(importTestCase(context->testCaseTransfer().parts())); }

    // Imports `contents` as a file; the error sheet's message when it fails.
    std::optional<QString> importFailure(const QByteArray &contents)
    {
        writeAll(filePath(QStringLiteral("in.json")), contents);
        dialogs.enqueuePath(filePath(QStringLiteral("in.json")));
        importCase();
        const QStringList sheets = openSheets();
        // The title is cut off, so "Import Failed: abc" gives "abc". A result is returned only if
        // that sheet is the single one open.
        if (sheets.size() == 1 && sheets.first().startsWith(QStringLiteral("Import Failed: ")))
            return sheets.first().mid(int(qstrlen("Import Failed: ")));
        // Means that no lone failure sheet was found, which is weaker than a successful import; a
        // caller that needs success should check the store as well.
        return std::nullopt;
    }

    // Sheet id to "Title: message", filled when a sheet opens and read when it closes.
    QHash<int, QString> titles;
    // Clock reading that the timeline counts as 0; until restartTimeline() is called, that is the
    // clock's own zero.
    VirtualClock::Duration origin{0};
};

// Holds what export has to leave out (an identifier, a success status, a step with an error
// status) and what it has to keep (a disabled step, and a description with quotes, a backslash,
// non-ASCII text, a line break and a tab). Tests call this repeatedly and compare the exported
// texts, which works as long as an export contains nothing that differs between two calls.
TestCase sampleTestCase()
{
    StepDraft wait;
    wait.action = TevraTestAction::wait;
    wait.elementType = TevraTestElementType::wait;
    wait.criteria = TevraTestCriteria::waitFor;
    wait.set(StepFieldId::waitSeconds, 2.0);
    // Only one start and one target coordinate are set, so the sample also covers a draft that is
    // partly filled in.
    StepDraft drag;
    drag.action = TevraTestAction::dragAndDrop;
    drag.elementType = TevraTestElementType::location;
    drag.criteria = TevraTestCriteria::positionToPosition;
    drag.set(StepFieldId::locationStartX, 1.0);
    drag.set(StepFieldId::locationTargetY, 0.5);
    return TestCase(QStringLiteral("7"), QStringLiteral("My Test"),
                    QStringLiteral("Signs in as \"admin\" \\ checks the ünïcode 👋\nsecond line\t"),
                    {buildNewStep(testing::tapButtonState()), buildNewStep(wait).withEnabled(false),
                     buildNewStep(drag).withStatus(TevraTestStepStatus::error)},
                    TevraTestCaseStatus::success);
}

// Compares with a golden file; on a mismatch writes <file>.actual beside it
// and shows the difference.
// An import file with one step whose params nest `depth` levels: an object
// holding arrays in arrays.
QByteArray paramsNestedFile(std::size_t depth)
{
    // The params object is the first level and arrays supply the rest: depth 3 gives {"x": [[]]}.
    // The depth must be at least 2, since with 1 there is no array left, "x" has no value and the
    // text is not JSON.
    const qsizetype arrays = qsizetype(depth) - 1;
    return R"({"title": "t", "steps": [{"action": "tap", "subject": {"elementType": "button", "criteria": "key"}, )"
           R"("params": {"x": )"
        + QByteArray(arrays, '[') + QByteArray(arrays, ']') + "}}]}";
}

// The comparison is byte for byte, so even a line break added at the end of the golden file counts
// as a difference. QFAIL leaves this helper only, and the calling slot goes on with its remaining
// checks.
void compareWithGolden(const QByteArray &actual, const QString &goldenName)
{
    const QString golden = QStringLiteral(TEVRA_TEST_DATA_DIR "/store/") + goldenName;
    const QByteArray expected = readAll(golden);
    if (actual == expected)
        return;
    writeAll(golden + QStringLiteral(".actual"), actual);
    // If the diff program cannot be started, its output is simply empty; the failure below is
    // still reported and the .actual file is still there to compare by hand.
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), golden, golden + QStringLiteral(".actual")});
    diff.waitForFinished();
    qWarning().noquote() << diff.readAllStandardOutput();
    QFAIL(qPrintable(QStringLiteral("%1 differs; see %1.actual").arg(golden)));
}

} // namespace

// Each private slot is one test. A slot whose name ends in _data fills a table, and Qt Test runs
// the slot of the same name once for each row.
class TestCaseTransferTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- export ----

    void theExportFileHasNoIdentifiersOrStatuses()
    {
        compareWithGolden(QByteArray::fromStdString(exportText(sampleTestCase())),
                          QStringLiteral("exported_test_case.json"));
        // The id "1" must not turn up in the text. An empty description is still written as "",
        // and an empty step list as [] on the same line.
        const std::string empty = exportText(TestCase(QStringLiteral("1"), QStringLiteral("E"), QString(), {}));
        QCOMPARE(QByteArray::fromStdString(empty), QByteArray("{\n  \"title\": \"E\",\n  \"description\": \"\",\n  \"steps\": []\n}"));
    }

    // The title is put in lower case, each space becomes an underscore and ".json" is added.
    // Nothing is trimmed, so " x" gives "_x.json".
    void theProposedFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("spaces") << "My Test" << "my_test.json";
        QTest::newRow("two words") << "Login Flow" << "login_flow.json";
        // Only the letters and the space change here: the slash, the colon and the dot come
        // through, and the dot does not count as an existing extension.
        QTest::newRow("other characters stay") << "A/B: c.d" << "a/b:_c.d.json";
        QTest::newRow("leading space") << " x" << "_x.json";
    }

    void theProposedFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        QCOMPARE(proposedFileName(title), fileName);
    }

    void exportingWritesTheFileAndReports()
    {
        Fixture f;
        const QString path = f.filePath(QStringLiteral("chosen.json"));
        // The old file is over 10000 bytes long, so an export that wrote over its start without
        // truncating would leave a tail and fail the comparison below.
        writeAll(path, "an older file that is longer than the new one" + QByteArray(10000, 'x'));
        f.dialogs.enqueuePath(path);
        f.exportCase(sampleTestCase());

        QCOMPARE(f.dialogs.requests().size(), 1);
        const QueuedFileDialogs::Request request = f.dialogs.requests().first();
        QCOMPARE(request.kind, QueuedFileDialogs::Kind::saveFile);
        QCOMPARE(request.title, QStringLiteral("Select where to save the test case"));
        QCOMPARE(request.proposedName, QStringLiteral("my_test.json"));
        QCOMPARE(request.extensions, QStringList{QStringLiteral("json")});
        QCOMPARE(readAll(path), QByteArray::fromStdString(exportText(sampleTestCase())));
        // The report opens 250 after the progress sheet closes, whatever the outcome: 2000 and
        // 2250 here, 1250 and 1500 after a cancel, 1000 and 1250 after a failure. A change to the
        // pauses in the flow has to be followed in these strings.
        QCOMPARE(f.timeline, (QStringList{
                                 QStringLiteral("0 open Exporting Test Case: Preparing \"My Test\" for export..."),
                                 QStringLiteral("2000 close Exporting Test Case: Preparing \"My Test\" for export..."),
                                 QStringLiteral("2250 open Export Successful: Test case exported successfully to ") + path,
                             }));
        QCOMPARE(f.navigator().sheets()->entries().first().content.component, QStringLiteral("BottomNotificationSheet"));
        QCOMPARE(f.lastLogEntry().level, LogLevel::info);
        QCOMPARE(f.logMessages().last(), QStringLiteral("Test case exported successfully: ") + path);
    }

    // The flow is held at its first wait, with the clock standing still, so that the progress
    // sheet can be examined while it is open.
    void theProgressSheetCannotBeDismissed()
    {
        Fixture f;
        f.dialogs.enqueueCancel();
        // Calling the coroutine already opens the sheet; the clock does not move until run()
        // below.
        auto flow = exportTestCase(f.context->testCaseTransfer().parts(), sampleTestCase());
        const SheetStack::Entry progress = f.navigator().sheets()->entries().first();
        QCOMPARE(progress.content.component, QStringLiteral("ImportExportProgressSheet"));
        QCOMPARE(progress.content.properties.value(QStringLiteral("animation")).toString(), QStringLiteral("export"));
        QVERIFY(!progress.dismissible);
        f.navigator().dismiss(progress.sheetId);
        QCOMPARE(f.navigator().openSheetCount(), 1);
        // Lets the suspended flow finish while the fixture it works on still exists. The queued
        // cancel answers the dialog it opens on the way.
        f.run(std::move(flow));
    }

    void cancellingTheSaveDialog()
    {
        Fixture f;
        f.dialogs.enqueueCancel();
        f.exportCase(sampleTestCase());
        QCOMPARE(f.timeline, (QStringList{
                                 QStringLiteral("0 open Exporting Test Case: Preparing \"My Test\" for export..."),
                                 QStringLiteral("1250 close Exporting Test Case: Preparing \"My Test\" for export..."),
                                 QStringLiteral("1500 open Export Cancelled: Export cancelled by user."),
                             }));
        QCOMPARE(f.navigator().sheets()->entries().first().content.component, QStringLiteral("ErrorNotificationSheet"));
        QCOMPARE(f.logMessages().last(), QStringLiteral("Export cancelled by user."));
        QCOMPARE(f.lastLogEntry().title, QStringLiteral("TEVRA_TEST"));
    }

    // The descriptions are only the start of the expected text. What follows the opening quote in
    // the first row is a path in a temporary folder, which changes from run to run.
    void aFailedExport_data()
    {
        QTest::addColumn<bool>("dialogFails");
        QTest::addColumn<QString>("description");
        QTest::newRow("unwritable path") << false << "Exception: Cannot write file, path = '";
        QTest::newRow("dialog failure") << true << "Exception: no portal";
    }

    void aFailedExport()
    {
        QFETCH(bool, dialogFails);
        QFETCH(QString, description);
        Fixture f;
        // The folder is not created, so the file cannot be opened for writing. In the dialog
        // failure row the path is not handed to the flow at all, and the last check holds there
        // too.
        const QString path = f.filePath(QStringLiteral("missing-folder/out.json"));
        if (dialogFails)
            f.dialogs.enqueue(QueuedFileDialogs::Failure{QStringLiteral("no portal")});
        else
            f.dialogs.enqueuePath(path);
        f.exportCase(sampleTestCase());
        QCOMPARE(f.timeline.size(), 3);
        QCOMPARE(f.timeline[1], QStringLiteral("1000 close Exporting Test Case: Preparing \"My Test\" for export..."));
        const QString expected = QStringLiteral("1250 open Export Failed: An error occurred during export: ") + description;
        QVERIFY2(f.timeline[2].startsWith(expected), qPrintable(f.timeline[2]));
        QCOMPARE(f.lastLogEntry().level, LogLevel::error);
        QVERIFY(f.logMessages().last().startsWith(QStringLiteral("Failed to export test case: ") + description));
        QVERIFY(!QFile::exists(path));
    }

    // ---- import ----

    void importingAnExportedFileAddsACopy()
    {
        Fixture f;
        const QString path = f.filePath(QStringLiteral("my_test.json"));
        // The store already has a "My Test", which is what makes the import choose "My Test -
        // Copy".
        f.store().appendTestCase(sampleTestCase());
        f.dialogs.enqueuePath(path);
        f.exportCase(sampleTestCase());
        // Closes the export's success sheet before the timeline restarts; otherwise it would still
        // be open during the import and its closing could land among the lines compared below.
        f.navigator().close();
        f.restartTimeline();

        f.dialogs.enqueuePath(path);
        f.importCase();
        QCOMPARE(f.dialogs.requests().last().kind, QueuedFileDialogs::Kind::openFile);
        QCOMPARE(f.dialogs.requests().last().extensions, QStringList{QStringLiteral("json")});
        QCOMPARE(f.timeline, (QStringList{
                                 QStringLiteral("0 open Importing Test Case: Reading selected file..."),
                                 QStringLiteral("2000 close Importing Test Case: Reading selected file..."),
                                 QStringLiteral("2250 open Import Successful: Test case \"My Test - Copy\" imported successfully."),
                             }));
        QCOMPARE(f.logMessages().last(), QStringLiteral("Test case imported successfully: My Test - Copy"));
        QCOMPARE(f.lastLogEntry().level, LogLevel::info);

        QCOMPARE(f.store().testCaseCount(), 2);
        const TestCase original = f.store().testCases()[0];
        const TestCase copy = f.store().testCases()[1];
        QCOMPARE(copy.title(), QStringLiteral("My Test - Copy"));
        // The exported sample had the id "7", so the length shows that the copy received a new
        // one.
        QCOMPARE(copy.testCaseId().size(), 36);
        QCOMPARE(copy.status(), TevraTestCaseStatus::none);
        QCOMPARE(copy.description(), original.description());
        QCOMPARE(copy.steps().size(), original.steps().size());
        for (qsizetype i = 0; i < copy.steps().size(); ++i) {
            QCOMPARE(copy.steps()[i].stepId().size(), 36);
            QVERIFY(copy.steps()[i].stepId() != original.steps()[i].stepId());
            // Status and enabled flag are treated differently: the sample's third step goes from
            // error back to none, while its second step stays disabled.
            QCOMPARE(copy.steps()[i].status(), TevraTestStepStatus::none);
            QCOMPARE(copy.steps()[i].enabled(), original.steps()[i].enabled());
        }
        QCOMPARE(f.storedTestCases().last().title(), QStringLiteral("My Test - Copy"));
    }

    // The original is exported without being added to the store, so its title is free on import
    // and stays "Everything", and the store ends up with one test case.
    void everyStepKindSurvivesExportAndImport()
    {
        Fixture f;
        QList<TestStep> steps;
        for (const StepDraft &state : testing::statesOfEveryKind())
            steps.append(buildNewStep(state));
        // Guards the loop below: with a short or empty list of kinds it would pass while checking
        // next to nothing.
        QVERIFY(steps.size() > 20);
        const TestCase original(QStringLiteral("3"), QStringLiteral("Everything"), QStringLiteral("all kinds"), steps);
        const QString path = f.filePath(QStringLiteral("everything.json"));
        f.dialogs.enqueuePath(path);
        f.exportCase(original);
        f.dialogs.enqueuePath(path);
        f.importCase();

        QCOMPARE(f.store().testCaseCount(), 1);
        const TestCase imported = f.store().testCases().first();
        QCOMPARE(imported.title(), QStringLiteral("Everything"));
        // Has to come before the loop. QCOMPARE returns on a mismatch, which keeps the index into
        // the imported steps in range.
        QCOMPARE(imported.steps().size(), steps.size());
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const TestStep &a = steps[i];
            const TestStep &b = imported.steps()[i];
            QCOMPARE(b.action(), a.action());
            QCOMPARE(b.elementType(), a.elementType());
            QCOMPARE(b.criteria(), a.criteria());
            QCOMPARE(b.subject(), a.subject());
            QCOMPARE(b.enabled(), a.enabled());
        }
        // What was exported is what a second export writes.
        QCOMPARE(exportText(imported), exportText(original));
    }

    // Import asks for the file before it shows any sheet, so a cancel leaves no trace on screen.
    // Export opens its progress sheet first and therefore reports a cancel with a sheet.
    void cancellingTheOpenDialogOnlyLogs()
    {
        Fixture f;
        f.dialogs.enqueueCancel();
        f.importCase();
        QVERIFY(f.timeline.isEmpty());
        QCOMPARE(f.logMessages(), QStringList{QStringLiteral("Import cancelled by user.")});
        QCOMPARE(f.lastLogEntry().title, QStringLiteral("TEVRA_TEST"));
        QCOMPARE(f.store().testCaseCount(), 0);
    }

    void aFailedImportReportsAndAddsNothing()
    {
        Fixture f;
        // Steps are missing as well, but the title is checked first and a null title counts as
        // missing, so the message names the title.
        writeAll(f.filePath(QStringLiteral("bad.json")), R"({"title": null})");
        f.dialogs.enqueuePath(f.filePath(QStringLiteral("bad.json")));
        f.importCase();
        const QString message =
            QStringLiteral("Failed to import test case: FormatException: Invalid JSON format: Missing \"title\".");
        QCOMPARE(f.timeline, (QStringList{
                                 QStringLiteral("0 open Importing Test Case: Reading selected file..."),
                                 QStringLiteral("1000 close Importing Test Case: Reading selected file..."),
                                 QStringLiteral("1250 open Import Failed: ") + message,
                             }));
        QCOMPARE(f.logMessages().last(), message);
        QCOMPARE(f.lastLogEntry().level, LogLevel::error);
        QCOMPARE(f.store().testCaseCount(), 0);
        QVERIFY(f.storedTestCases().isEmpty());
    }

    // The dialog fails before the progress sheet would open, so the error sheet is the only entry,
    // after the usual pause of 250.
    void aFailedOpenDialogReportsWithoutProgress()
    {
        Fixture f;
        f.dialogs.enqueue(QueuedFileDialogs::Failure{QStringLiteral("no portal")});
        f.importCase();
        QCOMPARE(f.timeline, QStringList{QStringLiteral(
                                 "250 open Import Failed: Failed to import test case: Exception: no portal")});
    }

    void theChecksOfAnImportFile_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("description");
        const QString format = QStringLiteral("FormatException: Invalid JSON format: ");
        // A valid subject member without surrounding braces, to be spliced into a step so that the
        // row fails for its intended reason and not because of the subject.
        const QByteArray subject = R"("subject": {"elementType": "button", "criteria": "key", "argument": "k"})";
        QTest::newRow("null title, no steps") << QByteArray(R"({"title": null})") << format + "Missing \"title\".";
        QTest::newRow("no title") << QByteArray(R"({"steps": []})") << format + "Missing \"title\".";
        QTest::newRow("no steps") << QByteArray(R"({"title": "t"})") << format + "Missing or invalid \"steps\".";
        QTest::newRow("steps not a list") << QByteArray(R"({"title": "t", "steps": {}})")
                                          << format + "Missing or invalid \"steps\".";
        QTest::newRow("step not an object") << QByteArray(R"({"title": "t", "steps": [1]})")
                                            << format + "A step must be an object.";
        QTest::newRow("no action") << QByteArray(R"({"title": "t", "steps": [{)" + subject + "}]}")
                                   << format + "Step is missing \"action\".";
        QTest::newRow("no subject") << QByteArray(R"({"title": "t", "steps": [{"action": "tap"}]})")
                                    << format + "Step is missing \"subject\".";
        QTest::newRow("subject not an object")
            << QByteArray(R"({"title": "t", "steps": [{"action": "tap", "subject": "k"}]})")
            << format + "\"subject\" must be an object.";
        // Both members are absent, and criteria is the one reported; the next row supplies it to
        // reach the elementType check.
        QTest::newRow("subject without criteria and element type")
            << QByteArray(R"({"title": "t", "steps": [{"action": "tap", "subject": {}}]})")
            << format + "Step is missing \"criteria\" in subject.";
        QTest::newRow("subject without element type")
            << QByteArray(R"({"title": "t", "steps": [{"action": "tap", "subject": {"criteria": "key"}}]})")
            << format + "Step is missing \"elementType\" in subject.";
        // Shows that the checks go over the whole list before any step is read. The first step's
        // null action would fail in the reader, yet the message is about the second step's missing
        // subject.
        QTest::newRow("a later step fails the checks first")
            << QByteArray(R"({"title": "t", "steps": [{"action": null, )" + subject + R"(}, {"action": "tap"}]})")
            << format + "Step is missing \"subject\".";
        // The check asks only whether "action" is present, and null is present, so the error comes
        // from the reader and lacks the "Invalid JSON format" prefix. A null title, by contrast,
        // is treated as missing.
        QTest::newRow("null action passes the checks, not the reader")
            << QByteArray(R"({"title": "t", "steps": [{"action": null, )" + subject + "}]}")
            << "FormatException: Missing or invalid member \"action\"";
        // The reader tells 5 from 5.0 and accepts only a number written as a float for this value.
        QTest::newRow("whole number where a float belongs")
            << QByteArray(R"({"title": "t", "steps": [{"action": "wait", "subject": {"elementType": "wait", )"
                          R"("criteria": "waitFor"}, "metadata": {"type": "numeric", "value": 5}}]})")
            << "FormatException: Missing or invalid member \"value\"";
        QTest::newRow("title not a text") << QByteArray(R"({"title": 5, "steps": []})")
                                          << format + "\"title\" must be a text.";
        QTest::newRow("description not a text") << QByteArray(R"({"title": "t", "description": [], "steps": []})")
                                                << format + "\"description\" must be a text.";
        QTest::newRow("a list") << QByteArray("[]") << format + "The file must hold one JSON object.";
        // Shared by the rows where parsing itself fails: no text, text that breaks off, and
        // nesting past the parser's limit.
        const QString notJson = QStringLiteral("FormatException: The file does not hold valid JSON text (or nests "
                                               "it more than 512 levels deep).");
        QTest::newRow("empty file") << QByteArray() << notJson;
        QTest::newRow("malformed") << QByteArray(R"({"title": "t",)") << notJson;
        QTest::newRow("deeply nested") << QByteArray(R"({"title": "t", "steps": [], "x": )") + QByteArray(100000, '[')
                                              + QByteArray(100000, ']') + "}"
                                       << notJson;
        // The file's object, the steps array and the step lie outside params and add 3 levels.
        // With the 508 named in the message, 509 levels of params make 512 in the file, which the
        // parser still takes, so it is the separate params limit that refuses it.
        QTest::newRow("params nested deeper than the store keeps")
            << paramsNestedFile(kMaxParamsDepth + 1)
            << "FormatException: \"params\" nests more than 508 levels deep";
        QTest::newRow("not UTF-8") << QByteArray("{\"title\": \"\xff\xfe\", \"steps\": []}")
                                   << "FormatException: The file is not UTF-8 text.";
        // The length is given because the data contains zero bytes; without it the array would end
        // at the first one, after 8 of the 16 bytes. The byte 0x89 cannot begin a UTF-8 character,
        // so the text check fails before any JSON is parsed.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                << "FormatException: The file is not UTF-8 text.";
    }

    void theChecksOfAnImportFile()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, description);
        try {
            // The empty second argument means there are no existing test cases, so no title can
            // clash. Only ImportError is caught below; an exception of another type escapes and
            // does not count as the expected refusal.
            importedTestCase(contents, {});
            QFAIL("the file was accepted");
        } catch (const ImportError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), description);
        }
    }

    // Ties the import limit to the store: params at the deepest level that import accepts must
    // survive encodeDocument and decodeDocument. Raising kMaxParamsDepth, or wrapping stored steps
    // in more levels, can break this while import still succeeds.
    void deeplyNestedParamsThatImportAreReadBackFromTheStore()
    {
        const TestCase imported = importedTestCase(paramsNestedFile(kMaxParamsDepth), {});
        const std::optional<QList<TestCase>> stored = decodeDocument(encodeDocument({imported}));
        QVERIFY(stored);
        QCOMPARE(stored->size(), 1);
        QVERIFY(*stored->first().steps().first().params() == *imported.steps().first().params());
    }

    void aFileThatIsNotAnImportFailsInTheFlow_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("missing file") << "Exception: Cannot open file, path = '";
        QTest::newRow("huge file") << "Exception: The file is too large to be a test case (more than 10 MB).";
        // Stops after "Cannot " so that the row passes whichever step on the folder fails first.
        QTest::newRow("folder") << "Exception: Cannot ";
    }

    void aFileThatIsNotAnImportFailsInTheFlow()
    {
        QFETCH(QString, description);
        Fixture f;
        QString path = f.filePath(QStringLiteral("missing.json"));
        // The rows carry only the expected text and the path is chosen by row name, so a renamed
        // row has to be renamed here too, or it falls back to the missing file.
        if (QByteArray(QTest::currentDataTag()) == "huge file") {
            path = f.filePath(QStringLiteral("huge.json"));
            QFile huge(path);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            // resize() sets the length without writing 10 MB of data, and one byte over the limit
            // is enough to be refused. The file is closed at the end of this block, before the
            // import opens it.
            QVERIFY(huge.resize(kMaxImportFileSize + 1));
        } else if (QByteArray(QTest::currentDataTag()) == "folder") {
            path = f.files.path();
        }
        f.dialogs.enqueuePath(path);
        f.importCase();
        const QStringList sheets = f.openSheets();
        QCOMPARE(sheets.size(), 1);
        QVERIFY2(sheets.first().startsWith(QStringLiteral("Import Failed: Failed to import test case: ") + description),
                 qPrintable(sheets.first()));
        QCOMPARE(f.store().testCaseCount(), 0);
    }

    // Unknown members are ignored both in the file and in a step. The step's "stepId" is not taken
    // over, and a step without an "enabled" member comes in enabled.
    void anImportFileMayLeaveOutTheDescriptionAndAddMembers()
    {
        const TestCase imported = importedTestCase(
            R"({"title": "Plain", "extra": {"x": 1}, "steps": [{"stepId": "old", "action": "tap", "extra": true,)"
            R"( "subject": {"elementType": "button", "criteria": "key", "argument": "k"}}]})",
            {});
        QCOMPARE(imported.title(), QStringLiteral("Plain"));
        QVERIFY(imported.description().isEmpty());
        QCOMPARE(imported.steps().size(), 1);
        QVERIFY(imported.steps().first().stepId() != QStringLiteral("old"));
        QVERIFY(imported.steps().first().enabled());
        // A null description counts as left out, whereas a null title is an error.
        QCOMPARE(importedTestCase(R"({"title": "t", "description": null, "steps": []})", {}).description(), QString());
    }

    // The first free name is taken from the title, then " - Copy", then " - Copy (2)", " - Copy
    // (3)" and so on.
    void aTitleIsMadeUnique_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{"Other"} << "Login" << "Login";
        QTest::newRow("second") << QStringList{"Login"} << "Login" << "Login - Copy";
        QTest::newRow("third") << QStringList{"Login", "Login - Copy"} << "Login" << "Login - Copy (2)";
        // Names are compared without regard to case: "LOGIN" blocks the title, "login - copy" the
        // first copy and "Login - COPY (2)" the second, which leaves (3). The new name keeps the
        // case of the imported title.
        QTest::newRow("fourth, any case") << QStringList{"LOGIN", "login - copy", "Login - COPY (2)"} << "Login"
                                          << "Login - Copy (3)";
        // Spaces count in the comparison, so " Login" does not block "Login".
        QTest::newRow("no trimming") << QStringList{" Login"} << "Login" << "Login";
    }

    void aTitleIsMadeUnique()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QList<TestCase> testCases;
        for (const QString &name : existing)
            testCases.append(TestCase(name, name, QString(), {}));
        QCOMPARE(uniqueTitle(title, testCases), expected);
    }

    // Fills the store to kMaxTestCases with titles that differ from the imported one, then expects
    // the import to add one more. The count is checked as well, because the absence of a failure
    // sheet does not prove that anything was added.
    void importIgnoresTheLimit()
    {
        Fixture f;
        for (int i = 0; i < SettingsLimits::kMaxTestCases; ++i)
            f.store().appendTestCase(TestCase(QString::number(i), QStringLiteral("C%1").arg(i), QString(), {}));
        QVERIFY(!f.importFailure(R"({"title": "One more", "steps": []})"));
        QCOMPARE(f.store().testCaseCount(), SettingsLimits::kMaxTestCases + 1);
    }
};

// Supplies main() with the application object and runs the slots. The .moc file has to be included
// after the class, because a Q_OBJECT class defined in a .cpp file gets its meta-object code from
// there.
QTEST_MAIN(TestCaseTransferTest)
#include "tst_testcasetransfer.moc"
