// biqchain through the stand-in host: whatever a caller passes, results or the plug-in's error.
#include "gateway_fuzz.hpp"
#include "mex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gatewayfuzz::call(data, size, mexFunction, "biqchain", "biqchain argument checking failed.",
                      true, 2);
    return 0;
}
