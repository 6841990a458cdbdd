/*
 * Holds one options record per object and guards it against a second, different one.
 */
#include "telemetry/ServiceCore.h"


namespace tevra {

ServiceCore::ServiceCore(QObject *parent) : QObject(parent) {}

QCoro::Task<> ServiceCore::initializeApp(ServiceOptions options)
{
    if (m_initialized) {
        if (options != m_options)
            throw ServiceOptionsError("The telemetry services are already initialised with other options");
        co_return;
    }
    // Checked before anything is stored, so a refused record leaves the object uninitialised and a
    // later call can still succeed.
    if (const QString problem = serviceOptionsProblem(options); !problem.isEmpty())
        throw ServiceOptionsError(problem.toStdString());
    m_options = std::move(options);
    m_initialized = true;
    co_return;
}

} // namespace tevra
