#pragma once

#include <QString>

namespace tevra {

// The calling thread's stack at the point of the call, one frame a line,
// innermost first ("#0 tevra::LogStore::handleError(...) + 0x4c in libApp.so").
// Frames of this function itself are left out. Empty where the platform
// cannot walk the stack.
QString captureStackTrace(int skipFrames = 0);

} // namespace tevra
