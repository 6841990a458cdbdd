#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

namespace tevra {

class AppContext;

// Stores the telemetry choice and switches the collection of crash reports
// and analytics to match, in that order.
class TelemetrySettings : public QObject {
    Q_OBJECT
public:
    explicit TelemetrySettings(AppContext &context);

    // Each step is awaited; a failing step stops the ones after it.
    QCoro::Task<> setTelemetryEnabled(bool value);

private:
    AppContext &m_context;
};

} // namespace tevra
