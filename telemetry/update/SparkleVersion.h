#pragma once

#include <QStringView>

namespace tevra {

// Compares two release versions the way Sparkle's standard comparator does,
// so that our feeds order the same way on every platform: "1.0b1" < "1.0"
// < "1.0.1", "1.0" == "1.0.0", and anything from a '-' on is ignored.
// Returns a negative number when `a` is older, 0 when equal, positive when
// `a` is newer.
int compareVersions(QStringView a, QStringView b);

} // namespace tevra
