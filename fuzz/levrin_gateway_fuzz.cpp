// levrin through the stand-in host: whatever a caller passes, results, the silent return on a
// character array, or the error both gain plug-ins share.
#include "gateway_fuzz.hpp"
#include "mex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gatewayfuzz::call(data, size, mexFunction, "levrin", "LEVRIN argument checking failed.",
                      true, 2);
    return 0;
}
