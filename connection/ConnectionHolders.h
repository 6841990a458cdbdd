#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tevra {

class AppContext;

// How the application reaches the target: it launches the app itself (auto)
// or attaches to an address the user typed (manual). `auto` is a keyword,
// hence the underscore; the text forms use the plain names.
enum class ConnectionType { auto_, manual };

// "auto", "manual"
QString connectionTypeName(ConnectionType type);
// "ConnectionType.auto", "ConnectionType.manual"
QString textForm(ConnectionType type);
std::optional<ConnectionType> connectionTypeNamed(QStringView name);

// The chosen connection type; every run starts in manual. Not stored.
class CurrentConnectionType : public QObject {
    Q_OBJECT
    // "auto" or "manual"
    Q_PROPERTY(QString name READ name NOTIFY changed)
public:
    explicit CurrentConnectionType(AppContext &context);

    ConnectionType value() const { return m_value; }
    QString name() const { return connectionTypeName(m_value); }
    void set(ConnectionType type);

Q_SIGNALS:
    void changed();

private:
    ConnectionType m_value = ConnectionType::manual;
};

// Whether CurrentConnectionType is manual; follows it.
class IsManualConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool value READ value NOTIFY changed)
public:
    explicit IsManualConnection(AppContext &context);

    bool value() const { return m_value; }

Q_SIGNALS:
    void changed();

private:
    bool m_value;
};

// Whether the connect button may be pressed, as far as the URL field and the
// type go (the selected device is the other half).
class ConnectReady : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool value READ value NOTIFY changed)
public:
    explicit ConnectReady(AppContext &context);

    bool value() const { return m_value; }
    void set(bool value);

Q_SIGNALS:
    void changed();

private:
    bool m_value = false;
};

// The text of the "Dart VM Service URL" field for the whole run: what the
// user typed, or the address a launch reported.
class VmServiceUrlField : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    explicit VmServiceUrlField(AppContext &context);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void clear() { setText(QString()); }

Q_SIGNALS:
    void textChanged();

private:
    QString m_text;
};

} // namespace tevra
