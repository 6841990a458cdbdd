/*
 * Keeps a table of named objects for each engine, which both providing and looking up go through.
 * The objects are held by QPointer, so one deleted elsewhere reads as null instead of dangling.
 */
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

void provideBackend(QQmlEngine &engine, const QByteArray &name, QObject *backend)
{
    auto &byEngine = backendsByEngine();
    // Only an engine's first object connects the cleanup, as the insertion below creates its
    // entry. Without the cleanup, a later engine at the same address would find the old entries.
    // The lambda uses the pointer as a key and never dereferences it.
    if (!byEngine.contains(&engine)) {
        const QQmlEngine *key = &engine;
        QObject::connect(&engine, &QObject::destroyed, [key] { backendsByEngine().remove(key); });
    }
    byEngine[&engine].insert(name, backend);
}

QByteArray backendName(const QMetaObject &type)
{
    // QML_ELEMENT declares "auto" (the class name), QML_NAMED_ELEMENT the
    // name itself; one a base class declares is not this type's.
    const int index = type.indexOfClassInfo("QML.Element");
    // The lookup also searches base classes; an index below the offset belongs to one of them.
    if (index >= type.classInfoOffset()) {
        const QByteArray declared(type.classInfo(index).value());
        if (declared != "auto" && declared != "anonymous")
            return declared;
    }
    const QByteArray className(type.className());
    // For "tevra::Icons" the scope is found at 5, and the name from 7 on is "Icons".
    const qsizetype scope = className.lastIndexOf("::");
    return scope < 0 ? className : className.mid(scope + 2);
}

QObject *providedBackend(const QQmlEngine *engine, const QByteArray &name)
{
    if (!engine)
        return nullptr;
    const auto &byEngine = backendsByEngine();
    const auto found = byEngine.constFind(engine);
    if (found == byEngine.constEnd())
        return nullptr;
    // An unknown name yields an empty QPointer, so it gives null just as a deleted object does.
    return found->value(name).data();
}

} // namespace tevra
