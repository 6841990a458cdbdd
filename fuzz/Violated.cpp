/*
 * Prints the broken rule to standard error, then aborts so that libFuzzer reports a crash.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTargets.h"

namespace tevra::fuzz {

void violated(const char *rule)
{
    std::fprintf(stderr, "Fuzz target rule broken: %s\n", rule);
    std::abort();
}

} // namespace tevra::fuzz
