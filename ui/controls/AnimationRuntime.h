#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

#include <qcoro/qcorotask.h>

class QWindow;

namespace tevra {

// Plays the application's animations. Each artboard is a QML scene under
// assets/anims/ named after it; a scene drives its state machine through an
// AnimationController. The runtime is initialised once per run, and every
// view waits for that before it loads its scene.
//
// Animations run only while someone can see them: `playing` is false while
// the application's window is hidden or minimised, and views pass it on to
// their scenes together with their own visibility.
class AnimationRuntime : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
public:
    // No default parent: a default-constructible singleton would be built by
    // Qt 6.4 itself rather than taken from the objects provided to the engine.
    explicit AnimationRuntime(QObject *parent);
    static AnimationRuntime *create(QQmlEngine *engine, QJSEngine *);

    // Completes with whether the scenes can be played; runs its work once.
    QCoro::Task<bool> initialize();
    bool isReady() const { return m_ready; }

    // Follows the visibility of the application's window; without one,
    // animations play.
    void followWindow(QWindow *window);
    bool isPlaying() const { return m_playing; }

    // The scene of an artboard; empty for a name the application has no
    // scene for, which then shows nothing.
    Q_INVOKABLE QUrl sceneUrl(const QString &artboard) const;

    static constexpr char kSceneFolder[] = ":/TevraTests/assets/anims/";

Q_SIGNALS:
    void readyChanged();
    void playingChanged();

private:
    void updatePlaying();

    QPointer<QWindow> m_window;
    bool m_playing = true;
    bool m_ready = false;
    bool m_initialized = false;
    bool m_result = false;
};

} // namespace tevra
