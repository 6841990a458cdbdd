#pragma once

#include <QString>

namespace tevra {

// 32 lower-case hex digits from the system's secure source: the analytics
// instance id and crash report event ids.
QString randomHexId();

} // namespace tevra
