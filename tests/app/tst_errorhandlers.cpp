/*
 * Follows errors from critical Qt messages and from detached coroutines through the installed
 * handlers into the log store. The tests create temporary settings before the program, so that the
 * program is destroyed first, and then read the store's error entries back as plain text. Entries
 * may arrive only once the event loop runs, so the tests that expect one wait for it or let the
 * loop run first.
 */
#include <QCoreApplication>
#include <QTest>

#include <stdexcept>

#include <qcoro/qcorotimer.h>

#include "app/ErrorHandlers.h"
#include "app/Program.h"
#include "core/Async.h"
#include "core/LoggingEnabled.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"
#include "support/Await.h"
#include "support/TestSettings.h"

using namespace tevra;

namespace {

QCoro::Task<> failLater(QString message)
{
    // The sleep makes the throw happen from the event loop, after the caller has returned. The
    // message is taken by value so that the frame still owns it then.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw std::runtime_error(message.toStdString());
}

// A context with logging switched on, so that the log store keeps entries.
std::unique_ptr<Program> loggingContext()
{
    auto context = testing::makeTestProgram();
    testing::await(context->settingsStore().load());
    context->loggingEnabled().toggle();
    return context;
}

// Puts each error entry on one line: a message "a" with an error text "b" gives "a | b". An entry
// without a message starts with the separator.
QStringList errorTexts(const LogStore &store)
{
    QStringList texts;
    for (const LogEntry &entry : store.history()) {
        if (entry.effectiveLevel() != LogLevel::error)
            continue;
        QString text = entry.message.value_or(QString());
        if (entry.exception)
            text += QStringLiteral(" | ") + entry.exception->text;
        if (entry.error)
            text += QStringLiteral(" | ") + entry.error->text;
        texts << text;
    }
    return texts;
}

} // namespace

class ErrorHandlersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingIsHandledBeforeInstall()
    {
        testing::TemporarySettings settings;
        auto context = loggingContext();
        ErrorHandlers &handlers = context->errorHandlers();
        handlers.handleFrameworkError(ErrorValue::fromText(QStringLiteral("early")), QString());
        QVERIFY(errorTexts(context->logStore()).isEmpty());
    }

    void criticalMessagesAreFrameworkErrors()
    {
        testing::TemporarySettings settings;
        auto context = loggingContext();
        context->errorHandlers().install();
        // Has to be announced before the message is raised. Qt Test fails the test if the text
        // never reaches it, so this also checks that messages still get through with the handlers
        // installed.
        QTest::ignoreMessage(QtCriticalMsg, "layout broke");
        qCritical("layout broke");
        // Warnings and debug output are not errors.
        QTest::ignoreMessage(QtWarningMsg, "just a warning");
        qWarning("just a warning");
        QTRY_COMPARE(errorTexts(context->logStore()), QStringList{QStringLiteral("layout broke")});
    }

    void uncaughtAsynchronousErrorsAreLoggedWithTheirContext()
    {
        testing::TemporarySettings settings;
        auto context = loggingContext();
        context->errorHandlers().install();
        startDetached(failLater(QStringLiteral("socket gone")));
        QTRY_VERIFY(!errorTexts(context->logStore()).isEmpty());
        const QStringList texts = errorTexts(context->logStore());
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.constFirst().contains(QStringLiteral("Platform Error")), qPrintable(texts.constFirst()));
        QVERIFY2(texts.constFirst().contains(QStringLiteral("socket gone")), qPrintable(texts.constFirst()));
    }

    void aMessageRaisedWhileReportingDoesNotComeBack()
    {
        testing::TemporarySettings settings;
        auto context = loggingContext();
        LogStore &store = context->logStore();
        int consoleWrites = 0;
        // The console output of the report itself raises a critical message.
        store.setConsoleWriter([&](std::string_view) {
            ++consoleWrites;
            // Raised from inside the report. If it were reported as well, it would write to the
            // console again and never end.
            qCritical("console is broken");
        });
        context->errorHandlers().install();
        QTest::ignoreMessage(QtCriticalMsg, "first failure");
        qCritical("first failure");
        // Leaves time for an unwanted second report; a QTRY check would already succeed after the
        // first.
        QTest::qWait(20);
        QCOMPARE(consoleWrites, 1);
        QCOMPARE(errorTexts(store), QStringList{QStringLiteral("first failure")});
    }

    void handlersGoWithTheirHolder()
    {
        testing::TemporarySettings settings;
        {
            auto context = loggingContext();
            context->errorHandlers().install();
        }
        // No handler is left pointing at the destroyed context.
        QTest::ignoreMessage(QtCriticalMsg, "after the run");
        qCritical("after the run");
        // With no handler left, the error comes out as a critical message with this prefix.
        QTest::ignoreMessage(QtCriticalMsg, "Uncaught error: late");
        reportUncaughtError(ErrorValue::fromText(QStringLiteral("late")), QString());
    }
};

QTEST_MAIN(ErrorHandlersTest)
#include "tst_errorhandlers.moc"
