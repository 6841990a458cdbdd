/*
 * Gives connection tests a program on virtual time, ways to run coroutine tasks to their end, and
 * two kinds of peer: a real child process and a scripted WebSocket server. A test sets up a peer
 * and a fixture, connects the fixture's session to the peer's address, then reads results through
 * awaitValue or failureText. Waiting runs the event loop, which the in-process fake server needs
 * in order to answer. A peer that cannot start ends the whole test program through qFatal.
 */
#pragma once

#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "connection/ConnectionErrors.h"
#include "app/Program.h"
#include "core/LoggingEnabled.h"
#include "core/SettingsStore.h"
#include "core/VirtualClock.h"
#include "logging/LogStore.h"
#include "support/Await.h"
#include "support/TestSettings.h"

namespace tevra::testing {

// An app context on virtual time with real settings files and the log store
// recording.
struct ConnectionFixture {
    // Declared before context, so it is built first and destroyed last; the program does not
    // outlive its temporary settings.
    TemporarySettings settings;
    std::unique_ptr<Program> context;

    explicit ConnectionFixture(const std::function<void(ProgramOptions &)> &configure = {})
        : context(makeTestProgram(configure))
    {
        QCoro::waitFor(context->settingsStore().load());
        // This flips the switch instead of setting it, so a second call would stop the recording
        // that logMessages reads.
        context->loggingEnabled().toggle();
        context->logStore().setConsoleWriter([](std::string_view) {});
    }

    // The cast is unchecked: it holds only while the context's clock really is a VirtualClock.
    VirtualClock &clock() { return static_cast<VirtualClock &>(context->clock()); }

    QStringList logMessages()
    {
        QStringList messages;
        // An entry without a message becomes an empty string, so positions match the history.
        for (const LogEntry &entry : context->logStore().history())
            messages << entry.message.value_or(QString());
        return messages;
    }
};

// Runs the event loop until `task` is done; its value, or what it threw.
template<typename T>
T awaitValue(QCoro::Task<T> task)
{
    std::optional<T> value;
    // The lambda captures nothing and takes its inputs as parameters, because parameters live in
    // the coroutine frame while captures would die with the temporary lambda. If the task throws,
    // await rethrows and the empty optional is not read.
    await([](QCoro::Task<T> inner, std::optional<T> &out) -> QCoro::Task<> { out = co_await std::move(inner); }(std::move(task), value));
    return std::move(*value);
}

// The text form of what `task` failed with; empty when it succeeded.
template<typename Task>
QString failureText(Task task)
{
    try {
        // A task without a result cannot go through awaitValue, since std::optional<void> does not
        // exist.
        if constexpr (std::is_same_v<Task, QCoro::Task<>>)
            await(std::move(task));
        else
            awaitValue(std::move(task));
    } catch (...) {
        return currentErrorText();
    }
    return {};
}

inline QString demoTargetPath()
{
    return QStringLiteral(TEVRA_DEMO_TARGET);
}

inline QString demoSdkPath()
{
    return QStringLiteral(TEVRA_DEMO_SDK_DIR);
}

// demo-target as a child process; its VM Service address as it printed it.
class DemoTarget {
public:
    explicit DemoTarget(const QStringList &arguments = {})
    {
        m_process.setProgram(demoTargetPath());
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted())
            qFatal("demo-target did not start: %s", qPrintable(m_process.errorString()));
        QByteArray output;
        // Output can arrive in pieces, so reading goes on until a newline. The 10 seconds apply to
        // one wait, not to the whole loop.
        while (!output.contains('\n') && m_process.waitForReadyRead(10000))
            output += m_process.readAllStandardOutput();
        const QString line = QString::fromUtf8(output).trimmed();
        const qsizetype at = line.indexOf(QLatin1StringView("http://"));
        if (at < 0)
            qFatal("demo-target printed no address: %s", qPrintable(line));
        m_httpUri = line.mid(at);
    }
    ~DemoTarget()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

    QString httpUri() const { return m_httpUri; }
    QString wsUri() const { return QStringLiteral("ws") + m_httpUri.mid(4) + QStringLiteral("ws"); }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QString m_httpUri;
};

// A VM Service peer that misbehaves on request: a real WebSocket server on
// 127.0.0.1 that answers getVM and getIsolate with one UI isolate and hands
// every other request (and, with `answerAll`, every request) to `handler`.
class FakeVmService : public QObject {
public:
    using Handler = std::function<void(QWebSocket &socket, const nlohmann::ordered_json &request)>;
    static constexpr char kIsolateId[] = "isolates/42";

    FakeVmService() : m_server(QStringLiteral("fake"), QWebSocketServer::NonSecureMode)
    {
        // Port 0 lets the system pick a free port, which wsUri reads back.
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("fake VM Service cannot listen");
        QObject::connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                ++m_connections;
                QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                                 [this, socket](const QString &text) { onRequest(*socket, text); });
            }
        });
    }

    QString wsUri() const { return QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_server.serverPort()); }
    int connections() const { return m_connections; }
    const QList<nlohmann::ordered_json> &requests() const { return m_requests; }

    // While this is empty, requests without a built-in answer are recorded but get no reply.
    Handler handler;
    bool answerAll = false;

    static void reply(QWebSocket &socket, const nlohmann::ordered_json &request, const nlohmann::ordered_json &result)
    {
        socket.sendTextMessage(QString::fromStdString(
            nlohmann::ordered_json{{"jsonrpc", "2.0"}, {"result", result}, {"id", request["id"]}}.dump()));
    }

private:
    void onRequest(QWebSocket &socket, const QString &text)
    {
        const auto request = nlohmann::ordered_json::parse(text.toStdString());
        // Recorded before it is answered, so requests() also holds getVM and getIsolate.
        m_requests << request;
        const std::string method = request["method"];
        if (!answerAll && method == "getVM") {
            reply(socket, request, {{"type", "VM"}, {"isolates", {{{"type", "@Isolate"}, {"id", kIsolateId}, {"name", "main"}}}}});
        } else if (!answerAll && method == "getIsolate") {
            reply(socket, request,
                  {{"type", "Isolate"}, {"id", kIsolateId}, {"extensionRPCs", {"ext.flutter.tevra_tests.command"}}});
        } else if (handler) {
            handler(socket, request);
        }
    }

    QWebSocketServer m_server;
    int m_connections = 0;
    QList<nlohmann::ordered_json> m_requests;
};

// A port on 127.0.0.1 where nothing listens (it did a moment ago).
inline quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // Read before close, because a server that is not listening reports port 0.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace tevra::testing
