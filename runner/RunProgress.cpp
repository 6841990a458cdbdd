#include "runner/RunProgress.h"

#include "core/AppContext.h"

namespace tevra {

RunProgress::RunProgress(AppContext &) {}

void RunProgress::set(int value)
{
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT valueChanged(value);
}

} // namespace tevra
