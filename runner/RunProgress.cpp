/*
 * Stores the progress value and signals valueChanged only when it differs.
 */
#include "runner/RunProgress.h"


namespace tevra {

void RunProgress::set(int value)
{
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT valueChanged(value);
}

} // namespace tevra
