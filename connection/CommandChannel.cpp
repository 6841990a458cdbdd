// The command channel: one step command to the companion package's command
// extension and its reply.
#include "connection/VmServiceSession.h"

#include "connection/CommandError.h"
#include "connection/DartText.h"
#include "connection/JsonRpcClient.h"
#include "connection/SessionError.h"
#include "model/JsonText.h"

namespace tevra {

using nlohmann::ordered_json;

// Failures come at two levels: a refusal by the companion package becomes a CommandError and a
// malformed reply a ReplyFormatError, while a step that ran and failed is returned like any other
// result. The caller therefore still has to read the success member of what it gets.
QCoro::Task<ordered_json> VmServiceSession::sendCommand(ordered_json payload)
{
    if (!m_client || !m_isolateId)
        throw SessionError(QString::fromLatin1(kNotConnected));
    const QString isolateId = *m_isolateId;
    QPointer<JsonRpcClient> client = m_client;

    // A payload that is not an object, or has no action, is logged as null and still sent.
    const auto action = payload.is_object() ? payload.find("action") : payload.end();
    log(QStringLiteral("Executing command: %1").arg(action == payload.end() ? QStringLiteral("null") : dartTextForm(*action)));

    std::string command;
    try {
        command = writeJson(payload);
    } catch (const JsonWriteError &) {
        log(QStringLiteral("JSON ENCODE FAILED. Payload was: %1").arg(dartTextForm(payload)));
        throw;
    }

    ordered_json params = ordered_json::object();
    // The payload travels as one string, so an object such as {"action":"x"} arrives as text that
    // the receiver has to parse itself.
    params["command"] = std::move(command);
    params["isolateId"] = isolateId.toStdString();
    const ordered_json reply = co_await client->call(QString::fromLatin1(kCommandExtension), std::move(params));
    if (!reply.is_object())
        throw ReplyFormatError("The target's command reply is not an object");

    // This outer success is text, so it is compared with the string "false"; the one inside the
    // result is a boolean.
    if (const auto success = reply.find("success"); success != reply.end() && *success == "false") {
        const auto error = reply.find("error");
        // The text form is written recursively: an error nested deeper than
        // other JSON this program reads is not spelled out.
        const bool unreadable = error == reply.end() || error->is_null() || jsonDepth(*error) > kMaxJsonDepth;
        const QString reason = unreadable ? QStringLiteral("Unknown error") : dartTextForm(*error);
        throw CommandError(QStringLiteral("Engine Error: %1").arg(reason));
    }
    const auto resultText = reply.find("result");
    if (resultText == reply.end() || resultText->is_null())
        throw CommandError(QStringLiteral("Missing result in success response"));
    if (!resultText->is_string())
        throw ReplyFormatError("The target's command reply has a result that is not text");
    // The result is JSON text inside the JSON reply, hence the second parse. A result text of
    // {"success":false} passes all the checks below, whereas {"success":"false"} is refused
    // because its member is a string.
    std::optional<ordered_json> result = parseJsonText(resultText->get_ref<const std::string &>());
    if (!result)
        throw ReplyFormatError("The target's command result is not valid JSON text");
    if (!result->is_object())
        throw ReplyFormatError("The target's command result is not a JSON object");
    const auto succeeded = result->find("success");
    if (succeeded == result->end() || !succeeded->is_boolean())
        throw ReplyFormatError("The target's command result has no boolean success member");

    // `this` is the long-lived session holder; it outlives every command.
    log(QStringLiteral("Command finished: %1").arg(succeeded->get<bool>() ? QStringLiteral("SUCCESS") : QStringLiteral("FAILURE")));
    // Moved because dereferencing the optional would otherwise copy the whole JSON tree.
    co_return std::move(*result);
}

} // namespace tevra
