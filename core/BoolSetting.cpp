/*
 * Changes a boolean setting and signals only when the value really differs.
 */
#include "core/BoolSetting.h"

namespace tevra {

void BoolSetting::replace(bool value)
{
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT valueChanged(value);
}

} // namespace tevra
