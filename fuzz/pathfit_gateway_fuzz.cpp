// pathfit through the stand-in host: whatever a caller passes, results or the plug-in's error.
#include "gateway_fuzz.hpp"
#include "mex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gatewayfuzz::call(data, size, mexFunction, "pathfit", "pathfit argument checking failed.",
                      false, 3);
    return 0;
}
