/*
 * Builds the JSON event for an error report and wraps such an event, already serialized, in an
 * envelope for upload. The two steps are separate: the envelope works on the finished bytes, not
 * on a CrashReport, so a report can wait as JSON and get its sending time later. Free text passes
 * through redaction and a length cut on its way in, while ids, versions, addresses and the
 * mechanism are written as they are. Optional parts are left out when there is nothing to put in
 * them.
 */
#include "telemetry/CrashReport.h"

#include <algorithm>

#include "telemetry/TelemetryRedaction.h"

namespace tevra {

namespace {

// Collectors cut longer texts anyway; a runaway message must not fill the queue.
constexpr int kMaxTextLength = 8192;
// Further lines are dropped. Together with the limit per text, this bounds the information block
// at 100 times 8192, or 819200, UTF-16 units.
constexpr int kMaxInformationLines = 100;

namespace key {
constexpr char kEventId[] = "event_id";
constexpr char kTimestamp[] = "timestamp";
constexpr char kPlatform[] = "platform";
constexpr char kLevel[] = "level";
constexpr char kRelease[] = "release";
constexpr char kDist[] = "dist";
constexpr char kContexts[] = "contexts";
constexpr char kException[] = "exception";
constexpr char kValues[] = "values";
constexpr char kType[] = "type";
constexpr char kValue[] = "value";
constexpr char kMechanism[] = "mechanism";
constexpr char kHandled[] = "handled";
constexpr char kStacktrace[] = "stacktrace";
constexpr char kFrames[] = "frames";
constexpr char kFunction[] = "function";
constexpr char kPackage[] = "package";
constexpr char kFilename[] = "filename";
constexpr char kLineno[] = "lineno";
constexpr char kInstructionAddr[] = "instruction_addr";
constexpr char kExtra[] = "extra";
constexpr char kReason[] = "reason";
constexpr char kInformation[] = "information";
constexpr char kLength[] = "length";
constexpr char kSentAt[] = "sent_at";
} // namespace key

// Redaction runs before the cut, because a sensitive text cut in half might no longer be
// recognized.
std::string safeText(const QString &text)
{
    QString cut = redactForTelemetry(text).left(kMaxTextLength);
    // The cut counts UTF-16 units and can split a surrogate pair. If a pair sits at positions 8191
    // and 8192, only its first half is kept, which has no valid UTF-8 form, so it is removed and
    // 8191 units remain.
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut.toStdString();
}

// Converted to UTC first, so 14:00:00.250 at +02:00 is written as 12:00:00.250Z.
std::string timestampText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// Writes just the parts the trace gave. A line number of zero or less counts as unknown, and a
// frame with no known part becomes an empty object.
nlohmann::ordered_json frameJson(const StackFrame &frame)
{
    auto json = nlohmann::ordered_json::object();
    if (!frame.function.isEmpty())
        json[key::kFunction] = safeText(frame.function);
    if (!frame.module.isEmpty())
        json[key::kPackage] = safeText(frame.module);
    if (!frame.file.isEmpty())
        json[key::kFilename] = safeText(frame.file);
    if (frame.line > 0)
        json[key::kLineno] = frame.line;
    if (!frame.address.isEmpty())
        json[key::kInstructionAddr] = frame.address.toStdString();
    return json;
}

} // namespace

nlohmann::ordered_json crashReportToJson(const CrashReport &report)
{
    auto frames = nlohmann::ordered_json::array();
    // Sentry lists frames oldest first.
    for (auto it = report.frames.crbegin(); it != report.frames.crend(); ++it)
        frames.push_back(frameJson(*it));

    // An empty type is sent as "Error". The handled flag is the inverse of fatal, so it agrees
    // with the level set further down.
    nlohmann::ordered_json exception{
        {key::kType, safeText(report.type.isEmpty() ? QStringLiteral("Error") : report.type)},
        {key::kValue, safeText(report.value)},
        {key::kMechanism, {{key::kType, report.mechanism.toStdString()}, {key::kHandled, !report.fatal}}},
    };
    if (!frames.empty())
        exception[key::kStacktrace] = {{key::kFrames, std::move(frames)}};

    nlohmann::ordered_json json{
        {key::kEventId, report.eventId.toStdString()},
        {key::kTimestamp, timestampText(report.timestamp)},
        {key::kPlatform, "native"},
        {key::kLevel, report.fatal ? "fatal" : "error"},
        {key::kRelease, QStringLiteral("%1@%2+%3").arg(report.bundleId, report.appVersion, report.appBuild).toStdString()},
        {key::kDist, report.appBuild.toStdString()},
        {key::kContexts,
         {{"app",
           {{"app_identifier", report.bundleId.toStdString()},
            {"app_version", report.appVersion.toStdString()},
            {"app_build", report.appBuild.toStdString()}}}}},
        {key::kException, {{key::kValues, nlohmann::ordered_json::array({std::move(exception)})}}},
    };
    auto extra = nlohmann::ordered_json::object();
    // A reason that is set but empty is still written, because only its presence is tested.
    if (report.reason)
        extra[key::kReason] = safeText(*report.reason);
    if (!report.information.isEmpty()) {
        auto lines = nlohmann::ordered_json::array();
        for (const QString &line : report.information.mid(0, kMaxInformationLines))
            lines.push_back(safeText(line));
        extra[key::kInformation] = std::move(lines);
    }
    if (!extra.empty())
        json[key::kExtra] = std::move(extra);
    return json;
}

QByteArray crashReportEnvelope(const QByteArray &reportJson, const QDateTime &sentAt)
{
    const auto report = nlohmann::ordered_json::parse(reportJson.constBegin(), reportJson.constEnd(), nullptr, false);
    nlohmann::ordered_json header{{key::kSentAt, timestampText(sentAt)}};
    // The header repeats the event id of the payload. If the payload cannot be parsed or has no
    // id, the header carries the sending time alone.
    if (report.is_object() && report.contains(key::kEventId))
        header = nlohmann::ordered_json{{key::kEventId, report[key::kEventId]}, {key::kSentAt, timestampText(sentAt)}};
    // The length counts the payload's bytes without the closing newline: {"a":1} gives 7. The
    // payload must therefore be appended unchanged, and both headers must stay on one line each,
    // which dump without indentation ensures.
    const nlohmann::ordered_json itemHeader{{key::kType, "event"}, {key::kLength, reportJson.size()}};
    return QByteArray::fromStdString(header.dump()) + '\n' + QByteArray::fromStdString(itemHeader.dump()) + '\n'
        + reportJson + '\n';
}

} // namespace tevra
