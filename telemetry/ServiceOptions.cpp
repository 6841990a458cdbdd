/*
 * Builds the options record from build constants and judges whether it can be used. Having no
 * service fields set counts as a valid state, while a partly filled record is reported as a
 * problem.
 */
#include "telemetry/ServiceOptions.h"

#include <QRegularExpression>

#include "BuildInfo.h"

namespace tevra {

ServiceOptions ServiceOptions::fromBuildSettings()
{
    return ServiceOptions{
        .apiKey = QString::fromUtf8(build::kFirebaseApiKey),
        .appId = QString::fromUtf8(build::kFirebaseAppId),
        .messagingSenderId = QString::fromUtf8(build::kFirebaseMessagingSenderId),
        .projectId = QString::fromUtf8(build::kFirebaseProjectId),
        .storageBucket = QString::fromUtf8(build::kFirebaseStorageBucket),
        .bundleId = QString::fromUtf8(build::kBundleId),
    };
}

bool ServiceOptions::isConfigured() const
{
    // One filled field is enough: a record with just an API key counts as configured and then
    // fails for its missing application id.
    return !apiKey.isEmpty() || !appId.isEmpty() || !messagingSenderId.isEmpty() || !projectId.isEmpty()
        || !storageBucket.isEmpty();
}

bool isValidAppId(const QString &appId)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^1:\d+:[A-Za-z]+:[0-9A-Fa-f]+$)"));
    return pattern.match(appId).hasMatch();
}

QString serviceOptionsProblem(const ServiceOptions &options)
{
    if (!options.isConfigured())
        return {};
    // The values themselves stay out of the message: it is shown and logged.
    if (options.appId.isEmpty())
        return QStringLiteral("The telemetry service options have no application id");
    if (options.projectId.isEmpty())
        return QStringLiteral("The telemetry service options have no project id");
    // Comes after the empty checks so that a missing id gets its own message. The API key, sender
    // id and storage bucket are not checked, so a record without them passes.
    if (!isValidAppId(options.appId))
        return QStringLiteral(
            "The telemetry service options' application id is not of the form 1:<project number>:<platform>:<hex digits>");
    return {};
}

} // namespace tevra
