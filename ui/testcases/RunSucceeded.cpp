/*
 * Holds a success flag; set() signals only when the value differs, so raising it twice in a row is
 * announced once.
 */
#include "ui/testcases/RunSucceeded.h"

#include "ui/controls/QmlBackends.h"

namespace tevra {

RunSucceeded::RunSucceeded(QObject *parent) : QObject(parent) {}

RunSucceeded *RunSucceeded::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<RunSucceeded>(engine);
}

void RunSucceeded::set(bool value)
{
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT valueChanged(value);
}

} // namespace tevra
