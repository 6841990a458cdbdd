/*
 * Shapes analytics events, and the address they are posted to, to fit the protocol's limits. Names
 * and values go through one truncation helper. Names are cut first and checked afterwards, so an
 * overlong name is shortened, not refused.
 */
#include "telemetry/MeasurementProtocol.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include "telemetry/TelemetryRedaction.h"

namespace tevra::mp {

QString truncated(const QString &text, int maxLength)
{
    if (text.size() <= maxLength)
        return text;
    QString cut = text.left(maxLength);
    // A cut between the two halves of a pair leaves a lone high surrogate at the end; dropping it
    // makes the result one unit shorter.
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

bool isValidName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

std::optional<nlohmann::ordered_json> eventJson(const QString &name, const QList<std::pair<QString, QString>> &params)
{
    const QString eventName = truncated(name, kMaxNameLength);
    if (!isValidName(eventName))
        return std::nullopt;
    auto paramsJson = nlohmann::ordered_json::object();
    for (const auto &[paramName, value] : params) {
        const QString shortName = truncated(paramName, kMaxNameLength);
        if (!isValidName(shortName) || (paramsJson.size() >= std::size_t(kMaxParamsPerEvent)))
            continue;
        // Redaction runs before the cut, since a shortened secret might no longer be recognised. A
        // repeated name, or two that match after truncation, overwrites the earlier value.
        paramsJson[shortName.toStdString()] = truncated(redactForTelemetry(value), kMaxValueLength).toStdString();
    }
    return nlohmann::ordered_json{{key::kName, eventName.toStdString()}, {key::kParams, std::move(paramsJson)}};
}

QUrl collectUrl(const QUrl &endpoint, const QString &appId, const QString &apiSecret)
{
    QUrl url = endpoint;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QStringLiteral("/mp/collect"));
    QUrlQuery query;
    // QUrlQuery expects encoded text, so a "&" in a value would otherwise split it.
    query.addQueryItem(QStringLiteral("firebase_app_id"), QString::fromLatin1(QUrl::toPercentEncoding(appId)));
    query.addQueryItem(QStringLiteral("api_secret"), QString::fromLatin1(QUrl::toPercentEncoding(apiSecret)));
    url.setQuery(query);
    return url;
}

} // namespace tevra::mp
