/*
 * Holds what a scene's state machine works from: its name, its inputs by name and whether it
 * plays. Each setter stores the new value before it signals, so a handler that reads back sees it,
 * and returns silently when the value is already there.
 */
#include "ui/controls/AnimationController.h"

namespace tevra {

AnimationController::AnimationController(QObject *parent) : QObject(parent) {}

void AnimationController::setStateMachine(const QString &name)
{
    if (m_stateMachine == name)
        return;
    m_stateMachine = name;
    Q_EMIT stateMachineChanged();
}

void AnimationController::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
}

void AnimationController::setBoolInput(const QString &name, bool value)
{
    // An input that was never set differs from a false one: setting a missing name to false still
    // stores it and signals, and from then on boolInput() ignores its fallback.
    const auto found = m_inputs.constFind(name);
    if (found != m_inputs.constEnd() && found->toBool() == value)
        return;
    m_inputs.insert(name, value);
    Q_EMIT inputsChanged();
}

bool AnimationController::boolInput(const QString &name, bool fallback) const
{
    const auto found = m_inputs.constFind(name);
    return found == m_inputs.constEnd() ? fallback : found->toBool();
}

void AnimationController::reportEvent(const QString &name)
{
    Q_EMIT event(name);
}

} // namespace tevra
