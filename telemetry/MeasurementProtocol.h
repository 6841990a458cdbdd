#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <utility>

namespace tevra::mp {

// Limits of the GA4 Measurement Protocol; the collector accepts anything with
// a 2xx and silently discards what breaks them, so they are enforced here.
inline constexpr int kMaxEventsPerRequest = 25;
inline constexpr qsizetype kMaxBodyBytes = 130 * 1000;
inline constexpr int kMaxNameLength = 40;
inline constexpr int kMaxValueLength = 100;
inline constexpr int kMaxParamsPerEvent = 25;
inline constexpr std::chrono::hours kMaxEventAge{72};

namespace key {
inline constexpr char kAppInstanceId[] = "app_instance_id";
inline constexpr char kEvents[] = "events";
inline constexpr char kName[] = "name";
inline constexpr char kParams[] = "params";
} // namespace key

// Cuts to at most `maxLength` UTF-16 units without splitting a surrogate pair.
QString truncated(const QString &text, int maxLength);

// Names are letters, digits and "_", starting with a letter (after truncation).
bool isValidName(const QString &name);

// {"name": ..., "params": {...}} with the parameters in the given order,
// texts redacted and truncated to the limits; parameters with unusable names
// are left out. Nothing when the event name itself is unusable.
std::optional<nlohmann::ordered_json> eventJson(const QString &name,
                                                const QList<std::pair<QString, QString>> &params);

// POST <endpoint>/mp/collect?firebase_app_id=<app id>&api_secret=<secret>
QUrl collectUrl(const QUrl &endpoint, const QString &appId, const QString &apiSecret);

} // namespace tevra::mp
