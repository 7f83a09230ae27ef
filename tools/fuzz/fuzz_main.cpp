// The libFuzzer entry of one target; GEARFUSE_FUZZ_TARGET names the function of FuzzTargets.h.
#include "tools/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gf::fuzz::GEARFUSE_FUZZ_TARGET(data, size);
    return 0;
}
