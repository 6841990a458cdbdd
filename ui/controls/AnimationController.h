#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

namespace tevra {

// One playing state machine: its inputs, which the scene reads, and the
// events it reports by name.
class AnimationController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString stateMachine READ stateMachine WRITE setStateMachine NOTIFY stateMachineChanged)
    Q_PROPERTY(QVariantMap inputs READ inputs NOTIFY inputsChanged)
    // Whether the scene may animate: its view is visible and the window
    // shown. A scene runs its animations only while this holds.
    Q_PROPERTY(bool playing READ isPlaying WRITE setPlaying NOTIFY playingChanged)
public:
    explicit AnimationController(QObject *parent = nullptr);

    QString stateMachine() const { return m_stateMachine; }
    void setStateMachine(const QString &name);
    QVariantMap inputs() const { return m_inputs; }
    bool isPlaying() const { return m_playing; }
    void setPlaying(bool playing);

    Q_INVOKABLE void setBoolInput(const QString &name, bool value);
    Q_INVOKABLE bool boolInput(const QString &name, bool fallback = false) const;
    // Called by the scene when its state machine raises an event.
    Q_INVOKABLE void reportEvent(const QString &name);

Q_SIGNALS:
    void stateMachineChanged();
    void inputsChanged();
    void playingChanged();
    void event(const QString &name);

private:
    QString m_stateMachine;
    QVariantMap m_inputs;
    bool m_playing = true;
};

} // namespace tevra
