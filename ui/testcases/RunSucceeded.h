#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tevra {

class AppContext;

// Raised when a test case has run to its end without a failure; the details
// screen shows the success view while it is up. Cleared when the run results
// are reset.
class RunSucceeded : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool value READ value NOTIFY valueChanged)
public:
    explicit RunSucceeded(AppContext &context);
    static RunSucceeded *create(QQmlEngine *engine, QJSEngine *);

    bool value() const { return m_value; }
    void set(bool value);

Q_SIGNALS:
    void valueChanged(bool value);

private:
    bool m_value = false;
};

} // namespace tevra
