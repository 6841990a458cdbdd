/*
 * Checks how log entries are stamped, classified and turned into text, and how text is framed and
 * coloured for the console. Entries come from the factory functions such as stepEntry(), or from
 * stampedEntry() with the fields filled in by hand. Tests that compare whole texts overwrite the
 * stamped time with a fixed one, so the result does not depend on the clock. The time zone test
 * changes the process environment and puts it back when it ends.
 */
#include <QScopeGuard>
#include <QTest>

#include "logging/ConsoleBlock.h"
#include "logging/LogEntry.h"

using namespace tevra;

class LogEntryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timeText_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        // Hours and milliseconds are not padded, while minutes and seconds take two digits: 9, 5,
        // 7 and 42 give "9:05:07 42ms".
        QTest::newRow("morning") << QTime(9, 5, 7, 42) << "9:05:07 42ms";
        QTest::newRow("on the hour") << QTime(14, 0, 0, 0) << "14:00:00 0ms";
        QTest::newRow("midnight hour") << QTime(0, 0, 9, 500) << "0:00:09 500ms";
        QTest::newRow("last millisecond") << QTime(23, 59, 59, 999) << "23:59:59 999ms";
    }

    void timeText()
    {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(entryTimeText(QDateTime(QDate(2026, 12, 15), time)), text);
    }

    // Entries carry the local time; a change of the system's time zone is
    // followed within a second.
    void stampsTheLocalTimeAndFollowsAZoneChange()
    {
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing, so the guard can restore either state.
        const QByteArray oldZone = qgetenv("TZ");
        // A failing comparison returns from the function at once. The guard still runs then, so
        // later tests do not inherit the changed zone.
        const auto restore = qScopeGuard([&] {
            if (oldZone.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", oldZone);
        });
        // POSIX zone texts, so that no zone database is needed.
        qputenv("TZ", "UTC0");
        LogEntry entry = stepEntry(QStringLiteral("in UTC"));
        // The macro evaluates its expression again on each try, so the assignment stamps a new
        // entry every time. Checking one old entry would never see the zone change. Afterwards
        // entry holds the one that matched, and the next lines use it.
        QTRY_COMPARE((entry = stepEntry(QStringLiteral("in UTC"))).time.offsetFromUtc(), 0);
        // Both fields must name the same instant. The division drops the part below a millisecond:
        // 1,234,567 microseconds become 1,234 ms.
        QCOMPARE(entry.time.toMSecsSinceEpoch(), entry.timeMicros / 1000);
        QCOMPARE(entryTimeText(entry.time), entryTimeText(QDateTime::fromMSecsSinceEpoch(entry.timeMicros / 1000)));

        // POSIX zone texts count the offset westwards, so -5:30 lies east of UTC: 5.5 * 3600 =
        // 19,800 seconds.
        qputenv("TZ", "XST-5:30");
        // Three seconds leave room for the change to be noticed, which may take up to one.
        QTRY_COMPARE_WITH_TIMEOUT((entry = stepEntry(QStringLiteral("east"))).time.offsetFromUtc(), 19800, 3000);
        QCOMPARE(entryTimeText(entry.time), entryTimeText(QDateTime::fromMSecsSinceEpoch(entry.timeMicros / 1000)));
        // Works out the wall clock from UTC and the offset, without the system's own local
        // conversion used in the comparison above. Only the time of day is compared: 20:00 UTC
        // becomes 1:30 on the next day.
        const QDateTime utc = QDateTime::fromMSecsSinceEpoch(entry.timeMicros / 1000, Qt::UTC);
        QCOMPARE(entry.time.time(), utc.addSecs(19800).time());
    }

    void applicationKindsFixTitleAndLevel_data()
    {
        QTest::addColumn<LogEntry>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hasLevel");
        QTest::addColumn<int>("level");

        // The level 0 in rows without a level is only a filler; the test does not read it when
        // hasLevel is false.
        QTest::newRow("test") << testEntry("t") << "TEVRA_TEST" << false << 0;
        QTest::newRow("step") << stepEntry("s") << "TEVRA_STEP" << false << 0;
        QTest::newRow("error") << errorEntry("e") << "TEVRA_ERROR" << true << int(LogLevel::error);
        QTest::newRow("connection") << connectionEntry("c") << "TEVRA_CONN" << true << int(LogLevel::info);
    }

    void applicationKindsFixTitleAndLevel()
    {
        QFETCH(LogEntry, entry);
        QFETCH(QString, title);
        QFETCH(bool, hasLevel);
        QFETCH(int, level);
        QCOMPARE(entry.title, title);
        QCOMPARE(entry.level.has_value(), hasLevel);
        // The comparison above has already returned if the optional and hasLevel disagree, so the
        // dereference happens only when a level is present.
        if (hasLevel)
            QCOMPARE(int(*entry.level), level);
        QVERIFY(entry.isApplicationEntry());
    }

    void entryTextCarriesAttachmentsOnTheirOwnLines()
    {
        LogEntry entry = stepEntry(QStringLiteral("Executing step 1"));
        entry.time = QDateTime(QDate(2026, 1, 2), QTime(9, 5, 7, 42));
        QCOMPARE(entryText(entry), QStringLiteral("[TEVRA_STEP] | 9:05:07 42ms | Executing step 1"));

        // Only the last text of the error value is expected in the output; the type name
        // "std::runtime_error" is not.
        entry.exception = ErrorValue{ErrorValue::Category::Exception, "std::runtime_error", "Exception: boom"};
        entry.stackTrace = QStringLiteral("#0 main");
        QCOMPARE(entryText(entry), QStringLiteral("[TEVRA_STEP] | 9:05:07 42ms | Executing step 1\nException: boom\nStackTrace: #0 main"));

        // A missing message is printed as "null", while a missing exception and an empty stack
        // trace leave out their lines altogether.
        entry.message.reset();
        entry.exception.reset();
        entry.stackTrace = QString();
        QCOMPARE(entryText(entry), QStringLiteral("[TEVRA_STEP] | 9:05:07 42ms | null"));
    }

    void caughtErrorsShowTheErrorNotTheException()
    {
        LogEntry entry = stampedEntry(LogEntryKind::caughtError);
        entry.title = QStringLiteral("error");
        entry.time = QDateTime(QDate(2026, 1, 2), QTime(10, 0, 0, 0));
        entry.message = QStringLiteral("Flutter Error");
        entry.error = ErrorValue{ErrorValue::Category::ProgramFault, "std::out_of_range", "index 3"};
        // Set on purpose beside the error: for this kind the text must end with "index 3", and
        // "not shown" must not appear.
        entry.exception = ErrorValue{ErrorValue::Category::Exception, "x", "not shown"};
        QCOMPARE(entryText(entry), QStringLiteral("[error] | 10:00:00 0ms | Flutter Error\nindex 3"));
    }

    void consoleBlockIsFramedAndColouredLineByLine()
    {
        const QString rule = QString(110, QChar(0x2500));
        // Colour is switched on and reset within each line, so a line taken out of the block still
        // shows correctly. The 4 in 38;5;4 is the palette number passed to consoleBlock(), and the
        // last line ends without a line break.
        const std::string expected = "\x1b[38;5;4m┌" + rule.toStdString() + "\x1b[0m\n"
                                   + "\x1b[38;5;4m│ first\x1b[0m\n"
                                   + "\x1b[38;5;4m│ second\x1b[0m\n"
                                   + "\x1b[38;5;4m└" + rule.toStdString() + "\x1b[0m";
        QCOMPARE(consoleBlock(QStringLiteral("first\nsecond"), 4), expected);
    }

    void levelColoursAndNames()
    {
        QCOMPARE(colourForLevelName(QStringLiteral("critical")), 1);
        QCOMPARE(colourForLevelName(QStringLiteral("error")), 1);
        // Names that are not levels, such as the tag TEVRA_TEST below, share 255 with debug and
        // verbose.
        QCOMPARE(colourForLevelName(QStringLiteral("warning")), 3);
        QCOMPARE(colourForLevelName(QStringLiteral("info")), 4);
        QCOMPARE(colourForLevelName(QStringLiteral("debug")), 255);
        QCOMPARE(colourForLevelName(QStringLiteral("verbose")), 255);
        QCOMPARE(colourForLevelName(QStringLiteral("TEVRA_TEST")), 255);
        QCOMPARE(textForm(LogLevel::error), QStringLiteral("LogLevel.error"));
        // The list is compared in order, so rearranging the levels fails here too. The outer
        // parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(allLogLevels(), (QList<LogLevel>{LogLevel::error, LogLevel::critical, LogLevel::info, LogLevel::debug,
                                                  LogLevel::verbose, LogLevel::warning}));
    }
};

QTEST_GUILESS_MAIN(LogEntryTest)
#include "tst_logentry.moc"
