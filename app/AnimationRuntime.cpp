/*
 * Locates the animation scenes shipped in the resources and keeps the inputs that steer an
 * animation. AnimationRuntime checks once for a known scene file and turns artboard names into
 * URLs; AnimationController stores a state machine name and named boolean inputs, and signals only
 * real changes.
 */
#include "app/AnimationRuntime.h"

#include <QFile>
#include <QRegularExpression>

#include "app/AppContext.h"

namespace tevra {

AnimationRuntime::AnimationRuntime(AppContext &) {}

AnimationRuntime *AnimationRuntime::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<AnimationRuntime>(engine);
}

QCoro::Task<bool> AnimationRuntime::initialize()
{
    // Only the first call looks at the resources; later ones return the stored answer. Ready turns
    // true even when the file is missing: it means checked, not found.
    if (!m_initialized) {
        m_initialized = true;
        // The scenes ship in the resources; their folder is there or not.
        m_result = QFile::exists(QString::fromLatin1(kSceneFolder) + QStringLiteral("morviklogo.qml"));
        m_ready = true;
        emit readyChanged();
    }
    co_return m_result;
}

QUrl AnimationRuntime::sceneUrl(const QString &artboard) const
{
    // Slashes and dots are refused, so a name such as "../x" gives an empty URL instead of a path
    // outside the folder.
    static const QRegularExpression validName(QStringLiteral("^[a-z0-9]+$"));
    if (!validName.match(artboard).hasMatch())
        return {};
    const QString path = QString::fromLatin1(kSceneFolder) + artboard + QStringLiteral(".qml");
    if (!QFile::exists(path))
        return {};
    return QUrl(QStringLiteral("qrc") + path);
}

AnimationController::AnimationController(QObject *parent) : QObject(parent) {}

void AnimationController::setStateMachine(const QString &name)
{
    if (m_stateMachine == name)
        return;
    m_stateMachine = name;
    emit stateMachineChanged();
}

void AnimationController::setBoolInput(const QString &name, bool value)
{
    // A name never set differs from one set to false: its first false is stored and signalled too.
    const auto found = m_inputs.constFind(name);
    if (found != m_inputs.constEnd() && found->toBool() == value)
        return;
    m_inputs.insert(name, value);
    emit inputsChanged();
}

bool AnimationController::boolInput(const QString &name, bool fallback) const
{
    const auto found = m_inputs.constFind(name);
    return found == m_inputs.constEnd() ? fallback : found->toBool();
}

void AnimationController::reportEvent(const QString &name)
{
    emit event(name);
}

} // namespace tevra
