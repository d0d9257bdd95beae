// hostprobe as an oct-file, for timing the Octave-native host against the MEX host.
#include "octhost.hpp"

DEFUN_DLD(hostprobe, args, nargout, "")
{
    return mexsig::octhost::callGateway("hostprobe", args, nargout);
}
