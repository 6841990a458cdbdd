#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include "telemetry/ServiceOptions.h"

namespace tevra {

// The telemetry services' default app: initialised once per run, before the
// analytics and crash-reporting clients are switched on.
class ServiceCore : public QObject {
    Q_OBJECT
public:
    explicit ServiceCore(QObject *parent = nullptr);

    // Completes when the services can be used. An unconfigured record (a
    // build without telemetry) succeeds and leaves the clients local-only;
    // a configured but unusable one throws ServiceOptionsError. Repeating the
    // call with the same record is harmless; a different record throws.
    QCoro::Task<> initializeApp(ServiceOptions options);

    bool isInitialized() const { return m_initialized; }
    // Initialised with a configured record.
    bool isConfigured() const { return m_initialized && m_options.isConfigured(); }
    const ServiceOptions &options() const { return m_options; }

private:
    bool m_initialized = false;
    ServiceOptions m_options;
};

} // namespace tevra
