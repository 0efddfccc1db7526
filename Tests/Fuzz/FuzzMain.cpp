/*
 * Passes each input from libFuzzer to the target that TARN_FUZZ_TARGET names.
 */
#include "FuzzTargets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TARN_FUZZ_TARGET(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    return 0;
}
