#include "core/AppContext.h"

#include <QLoggingCategory>

namespace tevra {

namespace {
constexpr char kEngineProperty[] = "_tevraAppContext";
}

AppContext::AppContext(std::unique_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : std::make_unique<SystemClock>())
{
}

AppContext::~AppContext()
{
    m_holders.clear();
    while (!m_creationOrder.empty())
        m_creationOrder.pop_back();
    // Coroutines still sleeping are resumed (with AbandonedError) as the
    // clock goes; the holders they might reach for are gone already, and the
    // context is still whole.
    m_clock.reset();
}

void AppContext::attachTo(QQmlEngine &engine)
{
    engine.setProperty(kEngineProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

AppContext *AppContext::fromEngine(const QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    return qobject_cast<AppContext *>(engine->property(kEngineProperty).value<QObject *>());
}

AppContext *AppContext::create(QQmlEngine *engine, QJSEngine *)
{
    AppContext *context = fromEngine(engine);
    if (!context) {
        qCritical("AppContext requested by QML before one was attached to the engine");
        return nullptr;
    }
    QJSEngine::setObjectOwnership(context, QJSEngine::CppOwnership);
    return context;
}

} // namespace tevra
