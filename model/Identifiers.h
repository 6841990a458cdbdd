#pragma once

#include <QString>

namespace tevra {

// Short identifier of a test case made in the application: "0" to "99". The
// store, not this function, keeps identifiers distinct.
QString newTestCaseId();

// Random version 4 UUID, 36 lower-case characters, from the OS's secure source.
QString newStepId();

} // namespace tevra
