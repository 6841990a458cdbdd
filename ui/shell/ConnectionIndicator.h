#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace tevra {

class CurrentConnectivity;
enum class ConnectivityStatus;

// The indicator's colour for each status.
QColor connectivityColor(ConnectivityStatus status);

// The connection status indicator's backend: the connectivity's label and
// colour, and whether it is connected or still connecting.
class ConnectionIndicator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(bool connecting READ connecting NOTIFY changed)
public:
    explicit ConnectionIndicator(CurrentConnectivity &connectivity);
    static ConnectionIndicator *create(QQmlEngine *engine, QJSEngine *);

    QString label() const;
    QColor color() const;
    bool connected() const;
    bool connecting() const;

Q_SIGNALS:
    void changed();

private:
    CurrentConnectivity &m_connectivity;
};

} // namespace tevra
