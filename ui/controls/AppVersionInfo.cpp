/*
 * Publishes the application's version and the compiled-in build number, both or neither. The
 * queued load() moves the state out of loading, and sets every field before the one signal that
 * all properties share.
 */
#include "ui/controls/AppVersionInfo.h"

#include <QCoreApplication>

#include "BuildInfo.h"
#include "ui/controls/QmlBackends.h"

namespace tevra {

AppVersionInfo::AppVersionInfo(QObject *parent) : QObject(parent)
{
    // The package information arrives on a later turn of the event loop, as
    // it would from the platform.
    QMetaObject::invokeMethod(this, &AppVersionInfo::load, Qt::QueuedConnection);
}

AppVersionInfo *AppVersionInfo::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<AppVersionInfo>(engine);
}

void AppVersionInfo::load()
{
    // Read when the queued call runs, so a version set after construction but before that still
    // counts.
    const QString version = QCoreApplication::applicationVersion();
    const QString buildNumber = QString::fromLatin1(build::kBuildNumber);
    // One missing part is enough for the error state; both stored strings then stay empty.
    if (version.isEmpty() || buildNumber.isEmpty()) {
        m_state = State::error;
    } else {
        m_state = State::data;
        m_version = version;
        m_buildNumber = buildNumber;
    }
    Q_EMIT changed();
}

QString AppVersionInfo::label() const
{
    if (m_state != State::data)
        return {};
    return QStringLiteral("Build: %1 / Version: %2").arg(m_buildNumber, m_version);
}

} // namespace tevra
