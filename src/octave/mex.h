// What a gateway sees when it is compiled into an oct-file: the MEX names of the host operations,
// implemented on Octave's own values by octhost.cc. Found before Octave's mex.h through -iquote.
#ifndef MEXSIG_OCT_MEX_H
#define MEXSIG_OCT_MEX_H

#include <cstddef>

#include "mexapi.h"

typedef struct mxArray_tag mxArray;
typedef std::size_t mwSize;
typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

#endif
