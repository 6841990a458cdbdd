#pragma once

#include <QObject>
#include <QString>

namespace tevra {


// Where the connection to the target stands; "connected" means success.
enum class ConnectivityStatus { none, success, failure, connecting };

QString connectivityLabel(ConnectivityStatus status);
// "ConnectivityStatus.none", ...
QString textForm(ConnectivityStatus status);

// The current connectivity and the words for it. Only the connection
// controller changes it.
class CurrentConnectivity : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ statusName NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool connected READ isConnected NOTIFY changed)
    Q_PROPERTY(bool connecting READ isConnecting NOTIFY changed)
public:
    CurrentConnectivity() = default;

    ConnectivityStatus value() const { return m_value; }
    void set(ConnectivityStatus status);

    QString statusName() const;
    QString label() const { return connectivityLabel(m_value); }
    bool isConnected() const { return m_value == ConnectivityStatus::success; }
    bool isConnecting() const { return m_value == ConnectivityStatus::connecting; }

Q_SIGNALS:
    void changed();

private:
    ConnectivityStatus m_value = ConnectivityStatus::none;
};

} // namespace tevra
