#pragma once

#include <QObject>

namespace tevra {

// Where the running test case is: the position (from 0) of the step being
// executed, which is also the number of steps finished before it; the
// number of steps once the last one succeeded. Kept between runs until the
// next run starts from 0 again.
class RunProgress : public QObject {
    Q_OBJECT
    Q_PROPERTY(int value READ value NOTIFY valueChanged)
public:
    RunProgress() = default;

    int value() const { return m_value; }
    void set(int value);

Q_SIGNALS:
    void valueChanged(int value);

private:
    int m_value = 0;
};

} // namespace tevra
