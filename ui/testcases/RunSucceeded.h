#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace tevra {

// Raised when a test case has run to its end without a failure; the details
// screen shows the success view while it is up. Cleared when the run results
// are reset.
class RunSucceeded : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool value READ value NOTIFY valueChanged)
public:
    // No default parent: a default-constructible singleton would be built by
    // Qt 6.4 itself rather than taken from the objects provided to the engine.
    explicit RunSucceeded(QObject *parent);
    static RunSucceeded *create(QQmlEngine *engine, QJSEngine *);

    bool value() const { return m_value; }
    void set(bool value);
    // How long the run that raised the flag took ("Run time: 7.32 s"); empty
    // when nobody said.
    QString runTimeText() const { return m_runTimeText; }
    void setRunTimeText(const QString &text) { m_runTimeText = text; }

Q_SIGNALS:
    void valueChanged(bool value);

private:
    bool m_value = false;
    QString m_runTimeText;
};

} // namespace tevra
