/*
 * Tests what LogStore records, prints and announces. A Fixture supplies a program with temporary
 * settings and collects each printed block in console, so a test can compare the history, the
 * model and the output of one call. Recording and printing happen within the call, while the
 * entryAdded signal comes later through the event loop; several tests depend on that gap.
 * Switching logging or telemetry empties the store but keeps the LogStore object, so references to
 * it stay usable.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <stdexcept>
#include <string>

#include "core/LoggingEnabled.h"
#include "core/SettingsStore.h"
#include "core/TelemetryEnabled.h"
#include "logging/LogStore.h"
#include "support/TestSettings.h"

using namespace tevra;

namespace {

// The order of the members matters: the temporary settings are made before the program and
// destroyed after it, so the program never runs without them.
struct Fixture {
    testing::TemporarySettings settings;
    std::unique_ptr<Program> context = testing::makeTestProgram();
    std::vector<std::string> console;

    LogStore &store()
    {
        auto &logs = context->logStore();
        // Installed again on each call, so the writer is in place whenever a test gets its store
        // here. It captures this, so the fixture must stay where it was built.
        logs.setConsoleWriter([this](std::string_view block) { console.emplace_back(block); });
        return logs;
    }

    explicit Fixture(bool loggingOn = true)
    {
        // Loading comes first, as toggle() flips whatever value the settings hold at that moment.
        QCoro::waitFor(context->settingsStore().load());
        if (loggingOn)
            context->loggingEnabled().toggle();
    }
};

// Turns anything a function throws, also values that are not std::exception, into an ErrorValue.
// The conversion must happen inside the handler, since the current exception exists only there. A
// function that throws nothing gives a default ErrorValue.
ErrorValue caught(const std::function<void()> &thrower)
{
    try {
        thrower();
    } catch (...) {
        return ErrorValue::fromCurrentException();
    }
    return {};
}

} // namespace

class LogStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingIsRecordedWhileLoggingAndTelemetryAreOff()
    {
        Fixture f(false);
        LogStore &store = f.store();
        QVERIFY(!store.isEnabled());
        store.addEntry(testEntry(QStringLiteral("ignored")));
        store.logMessage(QStringLiteral("ignored"), LogLevel::error);
        store.handleError(ErrorValue::fromText(QStringLiteral("ignored")), QString(), QStringLiteral("ctx"));
        QVERIFY(store.history().empty());
        // Nothing may be printed either: a disabled store ignores an entry altogether.
        QVERIFY(f.console.empty());
    }

    void switchingASettingReplacesTheStoreWithAnEmptyOne()
    {
        Fixture f;
        LogStore &store = f.store();
        store.addEntry(testEntry(QStringLiteral("before")));
        QCOMPARE(store.history().size(), 1u);

        QSignalSpy replaced(&store, &LogStore::storeReplaced);
        // Logging is already on, so this changes only telemetry. Any such change replaces the
        // contents, even though the store was enabled before and stays enabled.
        QCoro::waitFor(f.context->telemetryEnabled().set(true));
        QCOMPARE(replaced.count(), 1);
        QVERIFY(store.isEnabled());
        QVERIFY(store.history().empty());
    }

    void entriesOfAReplacedStoreAreNotAnnounced()
    {
        Fixture f;
        LogStore &store = f.store();
        QSignalSpy added(&store, &LogStore::entryAdded);
        store.addEntry(testEntry(QStringLiteral("before")));
        // Switches logging off before the event loop has run, while the announcement of "before"
        // is still waiting.
        f.context->loggingEnabled().toggle();
        QVERIFY(!store.isEnabled());
        // Gives a waiting announcement the chance to arrive. Without this the count would be 0 in
        // any case and prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(added.count(), 0);
    }

    void historyKeepsTheLatestThousandRowByRow()
    {
        Fixture f;
        LogStore &store = f.store();
        QAbstractItemModelTester tester(store.historyModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // One more than fits: entry 1 is dropped, so the history runs from "2" to "1001" and its
        // last row is 999.
        for (int i = 1; i <= 1001; ++i)
            store.addEntry(stepEntry(QString::number(i)));
        QCOMPARE(store.history().size(), 1000u);
        QCOMPARE(store.history().front().message, QStringLiteral("2"));
        QCOMPARE(store.history().back().message, QStringLiteral("1001"));
        QCOMPARE(store.historyModel()->rowCount(), 1000);
        QCOMPARE(store.historyModel()->index(999).data(LogHistoryModel::MessageRole).toString(), QStringLiteral("1001"));
    }

    void entryAddedArrivesAfterTheRecordingCallReturned()
    {
        Fixture f;
        LogStore &store = f.store();
        QSignalSpy added(&store, &LogStore::entryAdded);
        store.addEntry(connectionEntry(QStringLiteral("Connected")));
        // The entry is in the history already, but a watcher hears of it only after control is
        // back in the event loop. Code that records therefore cannot be re-entered by its
        // watchers.
        QCOMPARE(added.count(), 0);
        QCOMPARE(store.history().size(), 1u);
        QTRY_COMPARE(added.count(), 1);
        QCOMPARE(added.first().first().value<LogEntry>().message, QStringLiteral("Connected"));
    }

    // One queued announcement per turn of the event loop carries every
    // entry of that turn, in order; an entry a watcher adds meanwhile comes
    // on the next turn.
    void entriesOfOneTurnAreAnnouncedTogetherInOrder()
    {
        Fixture f;
        LogStore &store = f.store();
        QStringList announced;
        connect(&store, &LogStore::entryAdded, this, [&](const LogEntry &entry) {
            announced << *entry.message;
            // Records from inside the announcement. The new entry must neither slip in before "3"
            // nor get lost.
            if (*entry.message == QLatin1StringView("2"))
                store.addEntry(stepEntry(QStringLiteral("added while announcing")));
        });
        for (int i = 1; i <= 3; ++i)
            store.addEntry(stepEntry(QString::number(i)));
        QVERIFY(announced.isEmpty());
        // Delivers the queued calls for this store alone. Events posted while it runs wait for the
        // next call, so each call stands for one turn: the first brings 1, 2 and 3, the second the
        // entry added meanwhile.
        QCoreApplication::sendPostedEvents(&store, QEvent::MetaCall);
        QCOMPARE(announced, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCoreApplication::sendPostedEvents(&store, QEvent::MetaCall);
        QCOMPARE(announced.size(), 4);
        QCOMPARE(announced.last(), QStringLiteral("added while announcing"));
        QCOMPARE(store.history().size(), 4u);
    }

    void generalEntriesAreTitledWithTheirLevel()
    {
        Fixture f;
        LogStore &store = f.store();
        store.logMessage(QStringLiteral("DUD Ozerir: Executing command: tap"), LogLevel::info);
        const LogEntry &entry = store.history().back();
        QCOMPARE(entry.title, QStringLiteral("info"));
        QCOMPARE(entry.key, QStringLiteral("info"));
        QCOMPARE(entry.colour, 4);
        QCOMPARE(entryText(entry),
                 QStringLiteral("[info] | ") + entryTimeText(entry.time) + QStringLiteral(" | DUD Ozerir: Executing command: tap"));
        // The 4 in the escape sequence is the entry's colour, and the frame begins directly after
        // it.
        QVERIFY(QString::fromStdString(f.console.back()).startsWith(QStringLiteral("\x1b[38;5;4m┌")));
    }

    void entriesPrintInTheirKindsColour_data()
    {
        QTest::addColumn<LogEntry>("entry");
        QTest::addColumn<int>("colour");
        // The colours are written out here and not read from the entries, so a changed colour in
        // one of the kinds is noticed.
        QTest::newRow("test") << testEntry("t") << 4;
        QTest::newRow("step") << stepEntry("s") << 6;
        QTest::newRow("error") << errorEntry("e") << 1;
        QTest::newRow("connection") << connectionEntry("c") << 3;
    }

    void entriesPrintInTheirKindsColour()
    {
        QFETCH(LogEntry, entry);
        QFETCH(int, colour);
        Fixture f;
        f.store().addEntry(entry);
        QCOMPARE(f.console.size(), 1u);
        // The terminal sequence for a foreground colour out of the 256-colour palette, for example
        // "38;5;6" for a step.
        const std::string prefix = "\x1b[38;5;" + std::to_string(colour) + "m";
        QVERIFY(f.console.front().starts_with(prefix));
        QVERIFY(f.console.front().find(entryText(entry).toStdString()) != std::string::npos);
    }

    void errorIntakeTellsFaultsExceptionsAndTextsApart_data()
    {
        QTest::addColumn<ErrorValue>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        // std::out_of_range is a std::logic_error, a mistake in the program, and is recorded as
        // caughtError. The std::runtime_error below becomes a caughtException.
        QTest::newRow("out of range") << caught([] { throw std::out_of_range("index 3"); })
                                      << int(LogEntryKind::caughtError) << "error" << "Flutter Error";
        // The variant holds an int, so asking for the double throws std::bad_variant_access. That
        // type derives directly from std::exception, so a test for std::logic_error alone would
        // not recognise it.
        QTest::newRow("bad variant access") << caught([] { std::variant<int, double> v = 1; (void)std::get<double>(v); })
                                            << int(LogEntryKind::caughtError) << "error" << "Flutter Error";
        QTest::newRow("runtime error") << caught([] { throw std::runtime_error("Connection refused"); })
                                       << int(LogEntryKind::caughtException) << "exception" << "Flutter Error";
        // Thrown text becomes the message itself, in place of the context "Flutter Error" given to
        // handleError, and the entry is a general one.
        QTest::newRow("thrown text") << caught([] { throw std::string("Target not found"); })
                                     << int(LogEntryKind::general) << "error" << "Target not found";
        // For a thrown value that is neither text nor a std::exception, the message names the
        // type; the 42 does not appear.
        QTest::newRow("thrown integer") << caught([] { throw 42; }) << int(LogEntryKind::general) << "error"
                                        << "Unknown error (int)";
    }

    void errorIntakeTellsFaultsExceptionsAndTextsApart()
    {
        QFETCH(ErrorValue, value);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, message);

        Fixture f;
        LogStore &store = f.store();
        store.handleError(value, QStringLiteral("#0 somewhere"), QStringLiteral("Flutter Error"));
        QCOMPARE(store.history().size(), 1u);
        const LogEntry &entry = store.history().back();
        QCOMPARE(int(entry.kind), kind);
        QCOMPARE(entry.title, title);
        QCOMPARE(entry.level, LogLevel::error);
        QCOMPARE(entry.message, message);
        QVERIFY(entryText(entry).endsWith(QStringLiteral("\nStackTrace: #0 somewhere")));
        // For faults and exceptions the message is the context, so the error's own text gets a
        // line between the message and the stack trace. A general entry already has that text as
        // its message.
        if (entry.kind != LogEntryKind::general)
            QVERIFY(entryText(entry).contains(u'\n' + value.text + u'\n'));
        // Printed in the colour of level error.
        QVERIFY(f.console.back().starts_with("\x1b[38;5;1m"));
    }

    void aCaughtEntryIsRecordedUnchanged()
    {
        Fixture f;
        LogStore &store = f.store();
        LogEntry entry = stampedEntry(LogEntryKind::caughtException);
        entry.title = QStringLiteral("exception");
        entry.level = LogLevel::error;
        entry.message = QStringLiteral("as made");
        // This overload takes a finished entry. Message and time must stay as they were made, so
        // the entry is not stamped anew.
        store.handleError(entry);
        QCOMPARE(store.history().back().message, QStringLiteral("as made"));
        QCOMPARE(store.history().back().timeMicros, entry.timeMicros);
    }

    void clearHistoryEmptiesTheLog()
    {
        Fixture f;
        LogStore &store = f.store();
        store.addEntry(testEntry(QStringLiteral("a")));
        store.clearHistory();
        QVERIFY(store.history().empty());
        // The history and its model must be emptied together, or a view would go on showing rows
        // without entries.
        QCOMPARE(store.historyModel()->rowCount(), 0);
    }
};

QTEST_MAIN(LogStoreTest)
#include "tst_logstore.moc"
