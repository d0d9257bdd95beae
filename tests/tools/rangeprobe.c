/* Not a plug-in of ours: reads a range argument's column count before its data, as every gateway
   does. Octave 7 converts a range to a matrix on first data access and loses the dimensions it
   cached before; tools/memcheck-baseline.sh runs this to record that leak as Octave's own. */
#include "mex.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    (void)nlhs;
    (void)plhs;
    if (nrhs > 0 && mxGetN(prhs[0]) > 0) {
        (void)mxGetPr(prhs[0]);
    }
}
