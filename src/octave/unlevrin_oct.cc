// unlevrin as an oct-file: the gateway of src/mex/unlevrin.cpp on Octave's own values.
#include "octhost.hpp"

DEFUN_DLD(unlevrin, args, nargout, mexsig::octhost::helpText("unlevrin"))
{
    return mexsig::octhost::callGateway("unlevrin", args, nargout);
}
