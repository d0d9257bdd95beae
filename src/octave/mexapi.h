// The host operations the gateways use, as the Octave-native host layer defines them. Declared on
// struct mxArray_tag and plain C types so that the layer's own sources can include this beside
// Octave's headers, which have a class mxArray and their own MEX types.
#ifndef MEXSIG_OCT_MEXAPI_H
#define MEXSIG_OCT_MEXAPI_H

#include <cstddef>

struct mxArray_tag;

extern "C" {
int mexPrintf(const char* format, ...);
void mexErrMsgTxt(const char* text);
const char* mexFunctionName(void);

std::size_t mxGetM(const struct mxArray_tag* array);
std::size_t mxGetN(const struct mxArray_tag* array);
double* mxGetPr(const struct mxArray_tag* array);
struct mxArray_tag* mxCreateDoubleMatrix(std::size_t m, std::size_t n, int flag);
void mxDestroyArray(struct mxArray_tag* array);
bool mxIsChar(const struct mxArray_tag* array);
bool mxIsDouble(const struct mxArray_tag* array);
bool mxIsComplex(const struct mxArray_tag* array);
bool mxIsSparse(const struct mxArray_tag* array);

// Defined by the gateway compiled into the same oct-file.
void mexFunction(int nlhs, struct mxArray_tag* plhs[], int nrhs, const struct mxArray_tag* prhs[]);
}

#endif
