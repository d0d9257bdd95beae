/* The version stamp every plug-in carries, so a host can tell which interface it was built for. */
#include "mexexport.h"

MEXSIG_EXPORT const char* mexVersion(void)
{
    return "MATLAB 5.2 native";
}
