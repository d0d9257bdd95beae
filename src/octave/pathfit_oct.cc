// pathfit as an oct-file: the gateway of src/mex/pathfit.cpp on Octave's own values.
#include "octhost.hpp"

DEFUN_DLD(pathfit, args, nargout, mexsig::octhost::helpText("pathfit"))
{
    return mexsig::octhost::callGateway("pathfit", args, nargout);
}
