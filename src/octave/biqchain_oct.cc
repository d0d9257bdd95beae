// biqchain as an oct-file: the gateway of src/mex/biqchain.cpp on Octave's own values.
#include "octhost.hpp"

DEFUN_DLD(biqchain, args, nargout, mexsig::octhost::helpText("biqchain"))
{
    return mexsig::octhost::callGateway("biqchain", args, nargout);
}
