// The libFuzzer entry point of one target; TEVRA_FUZZ_ENTRY names its
// function in FuzzTargets.h.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return tevra::fuzz::TEVRA_FUZZ_ENTRY(data, size);
}
