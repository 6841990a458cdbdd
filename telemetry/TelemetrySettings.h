#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

namespace tevra {

class AppContext;

// Makes the telemetry choice switch the collection of crash reports and
// analytics, in that order, each step awaited; a failing step stops the
// ones after it. It takes up the TelemetryEnabled setting as the context
// builds it (or at once when it is already built), so it never reads the
// preferences before they are loaded.
class TelemetrySettings : public QObject {
    Q_OBJECT
public:
    explicit TelemetrySettings(AppContext &context);

    QCoro::Task<> switchCollection(bool enabled);

private:
    void follow(QObject *holder);

    AppContext &m_context;
};

} // namespace tevra
