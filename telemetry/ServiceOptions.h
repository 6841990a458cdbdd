#pragma once

#include <QString>

#include <stdexcept>

namespace tevra {

// The record the telemetry services are initialised with. The values are
// build settings: they say which project at the service receives our data.
struct ServiceOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString storageBucket;
    QString bundleId;

    static ServiceOptions fromBuildSettings();

    // True when any field that points at the service is set. The bundle id
    // names the application itself and is set in every build, so it does
    // not count.
    bool isConfigured() const;

    friend bool operator==(const ServiceOptions &, const ServiceOptions &) = default;
};

// What is wrong with a configured record, in words for the start-up error;
// empty when the record can be used or when it is not configured at all.
QString serviceOptionsProblem(const ServiceOptions &options);

// "1:<project number>:<platform>:<hex digits>", e.g. "1:1234567890:ios:0a1b2c3d".
bool isValidAppId(const QString &appId);

class ServiceOptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tevra
