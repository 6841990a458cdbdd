/*
 * Checks once that the scenes are present, turns an artboard name into its scene's URL and derives
 * from the followed window whether animations play. Both followWindow() and the window's
 * visibility changes lead to updatePlaying(), which signals only when the answer differs.
 */
#include "ui/controls/AnimationRuntime.h"

#include <QFile>
#include <QRegularExpression>
#include <QWindow>

#include "ui/controls/QmlBackends.h"

namespace tevra {

AnimationRuntime::AnimationRuntime(QObject *parent) : QObject(parent) {}

AnimationRuntime *AnimationRuntime::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<AnimationRuntime>(engine);
}

QCoro::Task<bool> AnimationRuntime::initialize()
{
    // Later calls only return the stored result. m_ready turns true even when the check fails: it
    // says the check is over, not that scenes exist.
    if (!m_initialized) {
        m_initialized = true;
        // The scenes ship in the resources; their folder is there or not.
        m_result = QFile::exists(QString::fromLatin1(kSceneFolder) + QStringLiteral("morviklogo.qml"));
        m_ready = true;
        Q_EMIT readyChanged();
    }
    co_return m_result;
}

void AnimationRuntime::followWindow(QWindow *window)
{
    // Otherwise a window followed earlier would keep triggering updates.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connect(window, &QWindow::visibilityChanged, this, &AnimationRuntime::updatePlaying);
    updatePlaying();
}

void AnimationRuntime::updatePlaying()
{
    const bool playing = !m_window
        || (m_window->visibility() != QWindow::Hidden && m_window->visibility() != QWindow::Minimized);
    if (playing == m_playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
}

QUrl AnimationRuntime::sceneUrl(const QString &artboard) const
{
    // Slashes and dots do not match, so a name such as "../x" cannot lead out of the scene folder.
    static const QRegularExpression validName(QStringLiteral("^[a-z0-9]+$"));
    if (!validName.match(artboard).hasMatch())
        return {};
    const QString path = QString::fromLatin1(kSceneFolder) + artboard + QStringLiteral(".qml");
    if (!QFile::exists(path))
        return {};
    // The path starts with ":/", so the prefix completes it to
    // "qrc:/TevraTests/assets/anims/sparkle.qml".
    return QUrl(QStringLiteral("qrc") + path);
}

} // namespace tevra
