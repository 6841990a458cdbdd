#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tevra {

// The running application's build number and version, read once from its
// package information. The label is empty while loading or when the
// information is missing.
class AppVersionInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QString buildNumber READ buildNumber NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
public:
    enum class State { loading, data, error };
    Q_ENUM(State)

    // No default parent: a default-constructible singleton would be built by
    // Qt 6.4 itself rather than taken from the objects provided to the engine.
    explicit AppVersionInfo(QObject *parent);
    static AppVersionInfo *create(QQmlEngine *engine, QJSEngine *);

    State state() const { return m_state; }
    QString buildNumber() const { return m_buildNumber; }
    QString version() const { return m_version; }
    // "Build: " + build number + " / Version: " + version, once read.
    QString label() const;

Q_SIGNALS:
    void changed();

private:
    void load();

    State m_state = State::loading;
    QString m_buildNumber;
    QString m_version;
};

} // namespace tevra
