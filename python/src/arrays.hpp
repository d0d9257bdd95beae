// Argument handling of the Python binding: numpy arrays in the column-major float64 layout the
// kernels read, checked result destinations, and the overlap test that decides when a result
// must be computed aside. Nothing here computes on signal data.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace mexsig {
namespace binding {

namespace py = pybind11;
using Npy = py::detail::npy_api;

inline std::string shapeText(const py::array& a)
{
    std::string text = "(";
    for (py::ssize_t d = 0; d < a.ndim(); ++d) {
        text += std::to_string(a.shape(d));
        text += a.ndim() == 1 ? "," : (d + 1 < a.ndim() ? ", " : "");
    }
    return text + ")";
}

inline std::string shapeText(py::ssize_t rows, py::ssize_t cols)
{
    return "(" + std::to_string(rows) + ", " + std::to_string(cols) + ")";
}

inline bool hasFlags(const py::array& a, int flags)
{
    return (py::detail::array_proxy(a.ptr())->flags & flags) == flags;
}

// Integers, bools and floats up to double cast to float64 without loss (numpy's "safe" rule);
// complex, long double, object, string and other kinds do not.
inline bool castsSafelyToDouble(const py::dtype& type)
{
    const char kind = type.kind();
    return kind == 'b' || kind == 'i' || kind == 'u' || (kind == 'f' && type.itemsize() <= 8);
}

// The argument as an aligned, Fortran-ordered float64 array: the argument itself when it is one
// already, otherwise one copy made by numpy.
inline py::array columnMajor(py::handle value, const char* name)
{
    py::array given = py::isinstance<py::array>(value)
                          ? py::reinterpret_borrow<py::array>(value)
                          : py::module_::import("numpy").attr("asarray")(value).cast<py::array>();
    if (!castsSafelyToDouble(given.dtype())) {
        throw py::type_error(std::string(name) + " must hold real numbers that cast safely to "
                             "float64 (bool, integer or float), not " +
                             py::str(given.dtype()).cast<std::string>());
    }
    const int wanted = Npy::NPY_ARRAY_F_CONTIGUOUS_ | Npy::NPY_ARRAY_ALIGNED_ |
                       Npy::NPY_ARRAY_ENSUREARRAY_;
    PyObject* converted = Npy::get().PyArray_FromAny_(
        given.ptr(), py::dtype::of<double>().release().ptr(), 0, 0, wanted, nullptr);
    if (converted == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::array>(converted);
}

inline void requireDims(const py::array& a, py::ssize_t ndim, const char* name, const char* form)
{
    if (a.ndim() != ndim) {
        throw py::value_error(std::string(name) + " must be " + std::to_string(ndim) + "-D " +
                              form + ", got shape " + shapeText(a));
    }
}

inline const double* dataOf(const py::array& a)
{
    return static_cast<const double*>(a.data());
}

// Byte ranges of two arrays' data intersect. Every array reaching here is contiguous.
inline bool overlaps(const py::array& a, const py::array& b)
{
    if (a.nbytes() == 0 || b.nbytes() == 0) {
        return false;
    }
    const auto* aStart = static_cast<const char*>(a.data());
    const auto* bStart = static_cast<const char*>(b.data());
    return aStart < bStart + b.nbytes() && bStart < aStart + a.nbytes();
}

// Where a result goes: the caller's array (out=, state_out=) after its checks, or a new one.
// When the caller's array overlaps something the kernel reads, the kernel writes a scratch
// array and finish() copies it over, so a call never reads what it has already written.
class Destination {
public:
    Destination(py::object given, py::ssize_t rows, py::ssize_t cols, const char* name)
    {
        if (given.is_none()) {
            result_ = py::array_t<double, py::array::f_style>({rows, cols});
            work_ = result_;
            return;
        }
        const std::string what = std::string(name) + " must be a writeable, Fortran-ordered "
                                 "float64 array of shape " + shapeText(rows, cols);
        if (!py::isinstance<py::array>(given)) {
            throw py::value_error(what + ", got " +
                                  py::str(py::type::handle_of(given)).cast<std::string>());
        }
        auto a = py::reinterpret_borrow<py::array>(given);
        if (!a.dtype().equal(py::dtype::of<double>()) || a.ndim() != 2 || a.shape(0) != rows ||
            a.shape(1) != cols ||
            !hasFlags(a, Npy::NPY_ARRAY_F_CONTIGUOUS_ | Npy::NPY_ARRAY_ALIGNED_ |
                             Npy::NPY_ARRAY_WRITEABLE_)) {
            throw py::value_error(what + ", got " + py::str(a.dtype()).cast<std::string>() +
                                  " of shape " + shapeText(a) +
                                  (hasFlags(a, Npy::NPY_ARRAY_F_CONTIGUOUS_) ? "" : ", not F-contiguous") +
                                  (hasFlags(a, Npy::NPY_ARRAY_WRITEABLE_) ? "" : ", read-only"));
        }
        result_ = a;
        work_ = a;
    }

    const py::array& result() const { return result_; }

    // Called once every check has passed: nothing is written before then.
    void computeAsideIfOverlapping(const std::vector<const py::array*>& sources)
    {
        for (const py::array* source : sources) {
            if (overlaps(result_, *source)) {
                work_ = py::array_t<double, py::array::f_style>({result_.shape(0), result_.shape(1)});
                return;
            }
        }
    }

    double* data() { return static_cast<double*>(work_.mutable_data()); }

    void finish()
    {
        if (!work_.is(result_)) {
            std::memcpy(result_.mutable_data(), work_.data(),
                        static_cast<std::size_t>(result_.nbytes()));
        }
    }

private:
    py::array result_;
    py::array work_;
};

inline std::string sizeText(py::ssize_t rows, py::ssize_t cols)
{
    return std::to_string(rows) + "x" + std::to_string(cols);
}

// The given state copied into the state result, which may be the very same array: the kernel
// then continues the signal in place. Without one the run starts from rest.
inline void startState(Destination& state, const std::optional<py::array>& given)
{
    const auto bytes = static_cast<std::size_t>(state.result().nbytes());
    if (bytes == 0) {
        return;
    }
    if (given) {
        std::memmove(state.data(), given->data(), bytes);
    } else {
        std::memset(state.data(), 0, bytes);
    }
}

inline void requireSeparate(const Destination& out, const Destination& stateOut)
{
    if (overlaps(out.result(), stateOut.result())) {
        throw py::value_error("out and state_out must not share memory");
    }
}

}  // namespace binding
}  // namespace mexsig
