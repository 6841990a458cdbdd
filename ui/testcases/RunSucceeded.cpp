#include "ui/testcases/RunSucceeded.h"

#include "core/AppContext.h"

namespace tevra {

RunSucceeded::RunSucceeded(AppContext &) {}

RunSucceeded *RunSucceeded::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<RunSucceeded>(engine);
}

void RunSucceeded::set(bool value)
{
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT valueChanged(value);
}

} // namespace tevra
