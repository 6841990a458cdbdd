/*
 * Reads two kinds of `flutter` tool output: a whole device listing, cut out of the text around it,
 * and single lines of daemon events. An empty result from parseJsonText() counts as bad JSON in
 * both.
 */
#include "connection/ToolOutput.h"

#include "model/JsonText.h"

namespace tevra {

using nlohmann::ordered_json;

namespace {

// A missing or null member gives nullopt, so the caller keeps the value an earlier event set; any
// other non-text member throws.
std::optional<QString> optionalText(const ordered_json &object, const char *name)
{
    const auto member = object.find(name);
    if (member == object.end() || member->is_null())
        return std::nullopt;
    if (!member->is_string())
        throw EventFormatError(QStringLiteral("app.debugPort's %1 is not text").arg(QLatin1StringView(name)).toStdString());
    return QString::fromStdString(member->get<std::string>());
}

} // namespace

DeviceListing readDeviceListing(const QString &output)
{
    DeviceListing listing;
    const qsizetype open = output.indexOf(QLatin1Char('['));
    const qsizetype close = output.lastIndexOf(QLatin1Char(']'));
    // A missing "]" gives -1 and ends here too, as does text like "] [", where close is 0 and open
    // is 2. The outcome is then still noArray.
    if (open < 0 || close < open)
        return listing;
    const std::optional<ordered_json> array = parseJsonText(output.mid(open, close - open + 1).toStdString());
    if (!array || !array->is_array())
        throw std::invalid_argument("the device list is not valid JSON");
    if (array->empty()) {
        listing.outcome = DeviceListing::Outcome::noDevices;
        return listing;
    }
    for (const ordered_json &element : *array)
        listing.devices << DeviceInfo::fromJson(element);
    listing.outcome = DeviceListing::Outcome::devices;
    return listing;
}

void readDebugPortEvents(const QString &line, DebugPortValues &values)
{
    const std::optional<ordered_json> events = parseJsonText(line.toStdString());
    if (!events)
        throw EventFormatError("the line is not valid JSON text");
    if (!events->is_array())
        throw EventFormatError("the line is not a JSON array");
    for (const ordered_json &event : *events) {
        if (!event.is_object())
            throw EventFormatError("an event is not a JSON object");
        const auto name = event.find("event");
        if (name == event.end() || *name != "app.debugPort")
            continue;
        const auto params = event.find("params");
        if (params == event.end() || params->is_null())
            continue;
        if (!params->is_object())
            throw EventFormatError("app.debugPort's params is not an object");
        // Both members are read before either is stored, so an event whose appId is not text does
        // not leave its wsUri in `values`.
        const std::optional<QString> wsUri = optionalText(*params, "wsUri");
        const std::optional<QString> appId = optionalText(*params, "appId");
        if (wsUri)
            values.wsUri = wsUri;
        if (appId)
            values.appId = appId;
    }
}

} // namespace tevra
