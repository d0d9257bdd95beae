// levrin as an oct-file: the gateway of src/mex/levrin.cpp on Octave's own values.
#include "octhost.hpp"

DEFUN_DLD(levrin, args, nargout, mexsig::octhost::helpText("levrin"))
{
    return mexsig::octhost::callGateway("levrin", args, nargout);
}
