// The stand-in host's interface: our own declarations of the operations the gateways use, so the
// plug-in sources build and run inside C++ tests. Tests drive it through standin.hpp.
#ifndef MEXSIG_STANDIN_MEX_H
#define MEXSIG_STANDIN_MEX_H

#include <cstddef>

struct mxArray_tag;
typedef struct mxArray_tag mxArray;
typedef std::size_t mwSize;
typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

extern "C" {
int mexPrintf(const char* format, ...);
void mexErrMsgTxt(const char* text);
const char* mexFunctionName(void);

std::size_t mxGetM(const mxArray* array);
std::size_t mxGetN(const mxArray* array);
double* mxGetPr(const mxArray* array);
mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag);
void mxDestroyArray(mxArray* array);
bool mxIsChar(const mxArray* array);
bool mxIsDouble(const mxArray* array);
bool mxIsComplex(const mxArray* array);
bool mxIsSparse(const mxArray* array);

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
const char* mexVersion(void);
}

#endif
