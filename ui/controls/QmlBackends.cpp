#include "ui/controls/QmlBackends.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>

namespace tevra {

namespace {

using Backends = QHash<QByteArray, QPointer<QObject>>;

// Per engine, dropped when the engine goes.
QHash<const QQmlEngine *, Backends> &backendsByEngine()
{
    static QHash<const QQmlEngine *, Backends> byEngine;
    return byEngine;
}

} // namespace

void provideBackend(QQmlEngine &engine, const char *name, QObject *backend)
{
    auto &byEngine = backendsByEngine();
    if (!byEngine.contains(&engine)) {
        const QQmlEngine *key = &engine;
        QObject::connect(&engine, &QObject::destroyed, [key] { backendsByEngine().remove(key); });
    }
    byEngine[&engine].insert(QByteArray(name), backend);
}

QObject *providedBackend(const QQmlEngine *engine, const char *name)
{
    if (!engine)
        return nullptr;
    const auto &byEngine = backendsByEngine();
    const auto found = byEngine.constFind(engine);
    if (found == byEngine.constEnd())
        return nullptr;
    return found->value(QByteArray(name)).data();
}

} // namespace tevra
