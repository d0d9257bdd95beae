#include "octhost.hpp"

#include <dlfcn.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <octave/oct.h>
#include <octave/quit.h>
#include <octave/version.h>

#include "mexapi.h"

// A gateway's matrix: an argument, bound to its Octave value and read in place, or a result
// created here, whose NDArray becomes the Octave value handed back.
struct mxArray_tag {
    NDArray array;
    const octave_value* argument = nullptr;
    double* data = nullptr;  // for an argument, bound on the first mxGetPr
    std::size_t m = 0;
    std::size_t n = 0;
    bool isChar = false;
    bool isDouble = true;
    bool isComplex = false;
    bool isSparse = false;
};

namespace {

// Ends the call from inside the gateway; only callGateway catches it.
struct GatewayEnd {};

struct Call {
    const char* name = "";
    std::vector<mxArray_tag> args;
    std::vector<mxArray_tag*> live;  // created in this call and neither destroyed nor handed back
    bool raised = false;
    std::string errorText;
    // An exception met inside a host operation, held until no gateway frame is live.
    std::exception_ptr pending;

    ~Call()
    {
        for (mxArray_tag* matrix : live) {
            delete matrix;
        }
    }
};

// One call at a time: Octave calls functions on its own thread, and a gateway calls no Octave code.
Call* current = nullptr;

struct CurrentCall {
    explicit CurrentCall(Call& call) { current = &call; }
    ~CurrentCall() { current = nullptr; }
    CurrentCall(const CurrentCall&) = delete;
    CurrentCall& operator=(const CurrentCall&) = delete;
};

void bindArgument(mxArray_tag& arg, const octave_value& value)
{
    arg.argument = &value;
    const dim_vector dims = value.dims();
    arg.m = static_cast<std::size_t>(dims(0));
    // Columns of an N-d array are all its trailing dimensions, as MEX counts them.
    arg.n = 1;
    for (int k = 1; k < dims.ndims(); ++k) {
        arg.n *= static_cast<std::size_t>(dims(k));
    }
    arg.isChar = value.is_char_matrix();
    arg.isDouble = value.is_double_type();
    arg.isComplex = value.iscomplex();
    arg.isSparse = value.issparse();
}

bool isLive(const Call& call, const mxArray_tag* matrix)
{
    return std::find(call.live.begin(), call.live.end(), matrix) != call.live.end();
}

// An m x n array of zeros, each written once. A large one is taken in huge pages where the system
// allows it: most of a fresh result's cost is the first touch of its pages. Array adopts a buffer
// from its own allocator, so Octave frees it as any other.
NDArray zeroArray(const dim_vector& dims, std::size_t count)
{
#if OCTAVE_MAJOR_VERSION >= 7
    // The nothrow form is what std::allocator's deallocate accepts, and a failure can be seen
    // (AddressSanitizer ends the process on a failing throwing new).
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(double)) {
        throw std::bad_alloc();
    }
    std::allocator<double> allocator;
    auto* data = static_cast<double*>(::operator new(count * sizeof(double), std::nothrow));
    if (data == nullptr) {
        throw std::bad_alloc();
    }
#if defined(MADV_HUGEPAGE)
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + count * sizeof(double)) & ~(kHugePage - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    std::fill_n(data, count, 0.0);
    try {
        return NDArray(Array<double>(data, dims));
    } catch (...) {
        allocator.deallocate(data, count);
        throw;
    }
#else
    return NDArray(dims, 0.0);
#endif
}

// The results in Octave's order; a slot the gateway left empty stays undefined, as with MEX.
octave_value_list handBack(Call& call, const std::vector<mxArray_tag*>& plhs)
{
    octave_value_list out(static_cast<octave_idx_type>(plhs.size()));
    for (std::size_t i = 0; i < plhs.size(); ++i) {
        mxArray_tag* matrix = plhs[i];
        if (matrix == nullptr) {
            continue;
        }
        const auto earlier = std::find(plhs.begin(), plhs.begin() + i, matrix);
        if (earlier != plhs.begin() + i) {
            out(i) = out(earlier - plhs.begin());
        } else if (isLive(call, matrix)) {
            out(i) = octave_value(matrix->array);
        } else if (matrix->argument != nullptr) {
            out(i) = *matrix->argument;
        }
    }
    return out;
}

// The next block of comment lines, each without its leading blanks and comment characters: the
// help text as Octave reads it from an m-file.
std::string commentBlock(std::istream& in)
{
    std::string text;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || (line[start] != '#' && line[start] != '%')) {
            if (!text.empty()) {
                break;
            }
            continue;
        }
        const std::size_t body = line.find_first_not_of("#%", start);
        text += (body == std::string::npos ? std::string() : line.substr(body)) + "\n";
    }
    return text;
}

[[noreturn]] void raiseFrom(const char* name, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const octave::execution_exception&) {
        throw;
    } catch (const octave::interrupt_exception&) {
        throw;
    } catch (const octave::exit_exception&) {
        throw;
    } catch (const std::bad_alloc&) {
        error("out of memory or dimension too large for Octave's index type");
    } catch (const std::exception& e) {
        error("%s: %s", name, e.what());
    } catch (...) {
        error("%s: the call failed", name);
    }
}

}  // namespace

namespace mexsig {
namespace octhost {

octave_value_list callGateway(const char* name, const octave_value_list& args, int nargout)
{
    const int nlhs = std::max(nargout, 0);
    const int nrhs = static_cast<int>(args.length());
    Call call;
    call.name = name;
    call.args.resize(static_cast<std::size_t>(nrhs));
    std::vector<const mxArray_tag*> prhs(static_cast<std::size_t>(nrhs));
    for (int k = 0; k < nrhs; ++k) {
        bindArgument(call.args[k], args(k));
        prhs[k] = &call.args[k];
    }
    std::vector<mxArray_tag*> plhs(static_cast<std::size_t>(std::max(nlhs, 1)), nullptr);
    call.live.reserve(4);

    std::exception_ptr failure;
    {
        CurrentCall guard(call);
        try {
            mexFunction(nlhs, plhs.data(), nrhs, prhs.data());
        } catch (const GatewayEnd&) {
            if (!call.pending) {
                call.raised = true;
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (call.pending) {
        failure = call.pending;
    }
    if (failure) {
        raiseFrom(name, failure);
    }
    if (call.raised) {
        error("%s: %s", name, call.errorText.c_str());
    }
    return handBack(call, plhs);
}

std::string helpText(const char* name)
{
    try {
        Dl_info info;
        if (dladdr(reinterpret_cast<void*>(&helpText), &info) == 0 || info.dli_fname == nullptr) {
            return "";
        }
        const std::string self = info.dli_fname;
        const std::size_t slash = self.rfind('/');
        const std::string folder = self.substr(0, slash == std::string::npos ? 0 : slash + 1);
        // Beside the oct-file, else one folder up, where a package keeps its m-files.
        std::ifstream file(folder + name + ".m");
        if (!file) {
            file.open(folder + "../" + name + ".m");
        }
        std::string text = commentBlock(file);
        const std::size_t first = text.find_first_not_of(" \n");
        if (first != std::string::npos && text.compare(first, 9, "Copyright") == 0) {
            text = commentBlock(file);
        }
        return text;
    } catch (...) {
        return "";
    }
}

}  // namespace octhost
}  // namespace mexsig

namespace {

[[noreturn]] void failCreation(std::size_t m, std::size_t n)
{
    char text[80];
    std::snprintf(text, sizeof text, "failed to allocate %zu bytes of memory",
                  m * n * sizeof(double));
    mexErrMsgTxt(text);
    throw GatewayEnd{};
}

}  // namespace

extern "C" {

int mexPrintf(const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    try {
        if (length < 0) {
            va_end(again);
            return length;
        }
        if (static_cast<std::size_t>(length) < sizeof small) {
            octave_stdout.write(small, length);
        } else {
            std::string text(static_cast<std::size_t>(length), '\0');
            std::vsnprintf(&text[0], text.size() + 1, format, again);
            octave_stdout.write(text.data(), length);
        }
    } catch (...) {
        // Output must not unwind the gateway: the failure ends the call once it has returned.
        if (current != nullptr && !current->pending) {
            current->pending = std::current_exception();
        }
    }
    va_end(again);
    return length;
}

void mexErrMsgTxt(const char* text)
{
    if (current != nullptr) {
        try {
            current->errorText = text != nullptr ? text : "";
        } catch (...) {
            current->pending = std::current_exception();
        }
    }
    throw GatewayEnd{};
}

const char* mexFunctionName(void)
{
    return current != nullptr ? current->name : "";
}

std::size_t mxGetM(const mxArray_tag* array)
{
    return array != nullptr ? array->m : 0;
}

std::size_t mxGetN(const mxArray_tag* array)
{
    return array != nullptr ? array->n : 0;
}

double* mxGetPr(const mxArray_tag* array)
{
    if (array == nullptr) {
        return nullptr;
    }
    if (array->argument != nullptr && array->data == nullptr) {
        // A full double matrix shares its data with the argument; const access keeps Octave from
        // unsharing (copying) it. Ranges, scalars and the like are made full here, once.
        auto* arg = const_cast<mxArray_tag*>(array);
        try {
            arg->array = arg->argument->array_value();
            arg->data = const_cast<double*>(static_cast<const NDArray&>(arg->array).data());
        } catch (...) {
            if (current != nullptr && !current->pending) {
                current->pending = std::current_exception();
            }
            throw GatewayEnd{};
        }
    }
    return array->data;
}

mxArray_tag* mxCreateDoubleMatrix(std::size_t m, std::size_t n, int flag)
{
    if (current == nullptr || flag != 0) {
        return nullptr;
    }
    // Octave's MEX host never returns no matrix: it ends the call with this error.
    const auto most = static_cast<std::size_t>(dim_vector::dim_max());
    if (m > most || n > most || (m != 0 && n > most / m)) {
        failCreation(m, n);
    }
    try {
        auto matrix = std::make_unique<mxArray_tag>();
        const dim_vector dims(static_cast<octave_idx_type>(m), static_cast<octave_idx_type>(n));
        matrix->array = zeroArray(dims, m * n);
        matrix->data = matrix->array.fortran_vec();
        matrix->m = m;
        matrix->n = n;
        current->live.push_back(matrix.get());
        return matrix.release();
    } catch (...) {
        failCreation(m, n);
    }
}

void mxDestroyArray(mxArray_tag* array)
{
    if (current == nullptr) {
        return;
    }
    const auto found = std::find(current->live.begin(), current->live.end(), array);
    if (found != current->live.end()) {
        current->live.erase(found);
        delete array;
    }
}

bool mxIsChar(const mxArray_tag* array)
{
    return array != nullptr && array->isChar;
}

bool mxIsDouble(const mxArray_tag* array)
{
    return array != nullptr && array->isDouble;
}

bool mxIsComplex(const mxArray_tag* array)
{
    return array != nullptr && array->isComplex;
}

bool mxIsSparse(const mxArray_tag* array)
{
    return array != nullptr && array->isSparse;
}

}  // extern "C"
