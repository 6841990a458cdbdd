#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

#include "telemetry/StackFrames.h"

namespace tevra {

// One error report as it is queued and uploaded. Its JSON form follows a
// Sentry event, so a Sentry-compatible collector can take it as it is.
struct CrashReport {
    QString eventId; // 32 hex digits
    QDateTime timestamp;
    QString type;
    QString value;
    QList<StackFrame> frames; // innermost first, as traces are printed
    std::optional<QString> reason;
    QStringList information;
    bool fatal = false;
    QString mechanism; // how it was caught: "generic", "framework", "signal", "terminate"
    QString appVersion;
    QString appBuild;
    QString bundleId;
};

// Texts are redacted for telemetry and cut to sane lengths on the way.
nlohmann::ordered_json crashReportToJson(const CrashReport &report);

// A Sentry envelope holding one event: a header line, an item header line
// and the payload.
QByteArray crashReportEnvelope(const QByteArray &reportJson, const QDateTime &sentAt);

} // namespace tevra
