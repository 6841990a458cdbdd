#pragma once

#include <QObject>

namespace tevra {

// Base of the boolean settings: a value QML can bind to.
class BoolSetting : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool value READ value NOTIFY valueChanged)
public:
    bool value() const { return m_value; }

Q_SIGNALS:
    void valueChanged(bool value);

protected:
    explicit BoolSetting(bool initial) : m_value(initial) {}
    void replace(bool value);

private:
    bool m_value;
};

} // namespace tevra
