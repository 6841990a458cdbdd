#pragma once

#include <QByteArray>
#include <QJSEngine>
#include <QMetaObject>
#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlprivate.h>

#include <type_traits>

namespace tevra {

// The objects an engine's QML reaches by name: the instance of each QML
// singleton backend, and the few parts that items QML builds itself look up
// (through qmlEngine(this)). Whoever builds the application's objects hands
// them to the engine here before it loads any QML; the engine never builds
// nor owns them.
//
// A name is the QML name of the singleton ("RootNavigator", "SettingsScreen")
// or, for a part that is no QML type, its class name ("Clock"). Providing a
// name again replaces the object; the engine forgets them all as it goes.
void provideBackend(QQmlEngine &engine, const QByteArray &name, QObject *backend);

// The name a type is provided under, read from its own metadata so that it
// is written once, where the type is declared: the name its QML_ELEMENT
// (the class name) or QML_NAMED_ELEMENT gives it, else its class name
// without the namespace.
QByteArray backendName(const QMetaObject &type);

template<typename Backend>
QByteArray backendName()
{
    return backendName(Backend::staticMetaObject);
}

// The object provided under `name` for `engine`; null when none was (or it
// has gone since).
QObject *providedBackend(const QQmlEngine *engine, const QByteArray &name);

// The object provided for `Backend` (under its backendName()), left to C++
// ownership so that QML never deletes it. Null, with a warning naming what
// is missing, when nothing of that type was provided: the QML that asked
// then reports the failure where it stands.
template<typename Backend>
Backend *providedBackend(const QQmlEngine *engine)
{
    // Qt 6.4 builds a default-constructible singleton itself and never calls
    // its create(), so the object provided here would not be the one QML uses.
    static_assert(!QQmlPrivate::QmlSingleton<Backend>::Value || !std::is_default_constructible_v<Backend>,
                  "a QML singleton backend must not be default-constructible");
    const QByteArray name = backendName<Backend>();
    auto *backend = qobject_cast<Backend *>(providedBackend(engine, name));
    if (!backend) {
        qWarning("No %s was provided to the QML engine as \"%s\"", Backend::staticMetaObject.className(),
                 name.constData());
        return nullptr;
    }
    QJSEngine::setObjectOwnership(backend, QJSEngine::CppOwnership);
    return backend;
}

} // namespace tevra
