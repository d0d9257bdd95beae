// pathfit on numpy arrays: the alignment kernel, its paths counted from 0.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "../../src/kernels/dtw.hpp"
#include "arrays.hpp"
#include "bindings.hpp"

namespace mexsig {
namespace binding {

namespace {

// None is the kernel's default rule (0); otherwise any integer (an int, a numpy integer) of at
// least 1. bool is refused although Python counts it an int.
int threadCount(const py::object& threads)
{
    if (threads.is_none()) {
        return 0;
    }
    // bool needs its own test because it is a subclass of int and True would pass as 1. A float
    // such as 2.0 has no __index__ and is refused, even though its value is whole.
    if (py::isinstance<py::bool_>(threads) || !PyIndex_Check(threads.ptr())) {
        throw py::type_error("threads must be an int or None, not " +
                             py::str(py::type::handle_of(threads)).cast<std::string>());
    }
    // PyNumber_Index returns a new reference, so it is stolen rather than borrowed; borrowing
    // would leak it.
    const auto index = py::reinterpret_steal<py::object>(PyNumber_Index(threads.ptr()));
    if (!index) {
        throw py::error_already_set();
    }
    int overflow = 0;
    // A value beyond long long sets overflow and raises no Python error: 2**70 gives overflow 1
    // and count -1. 2**31 fits long long, so it takes the INT_MAX test to stop it before the cast.
    const long long count = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0 || count < 1 || count > INT_MAX) {
        throw py::value_error("threads must be at least 1 (or None for the default), got " +
                              py::str(index).cast<std::string>());
    }
    return static_cast<int>(count);
}

// Frame numbers counted from 0, and -1 for a frame the path never visits (the kernel's 0).
py::array_t<py::ssize_t> zeroBased(const std::int16_t* path, py::ssize_t count)
{
    py::array_t<py::ssize_t> result(count);
    py::ssize_t* data = result.mutable_data();
    for (py::ssize_t i = 0; i < count; ++i) {
        // Widening comes before the subtraction, and the kernel's 0 needs no branch: 5 becomes 4,
        // 0 becomes -1.
        data[i] = static_cast<py::ssize_t>(path[i]) - 1;
    }
    return result;
}

}  // namespace

py::tuple pathfit(py::handle s1, py::handle s2, py::object threads)
{
    const py::array first = columnMajor(s1, "s1");
    const py::array second = columnMajor(s2, "s2");
    requireDims(first, 2, "s1", "(K features, N frames)");
    requireDims(second, 2, "s2", "(K features, M frames)");
    if (first.shape(0) != second.shape(0)) {
        throw py::value_error("Two input arrays are not the same height");
    }
    const py::ssize_t n = first.shape(1);
    const py::ssize_t m = second.shape(1);
    const auto validFrames = [](py::ssize_t frames) {
        return frames >= 2 && frames <= mexsig::kMaxFrames;
    };
    // Passing this test also makes the later casts of n and m to int lossless.
    if (!validFrames(n) || !validFrames(m)) {
        throw py::value_error("s1 and s2 must each have 2 to " +
                              std::to_string(mexsig::kMaxFrames) + " frames (columns)");
    }
    if (first.shape(0) > INT_MAX) {
        throw py::value_error("s1 has more than " + std::to_string(INT_MAX) + " elements");
    }
    const int features = static_cast<int>(first.shape(0));
    // This calls into Python, so it must come before the GIL is released; a wrong shape is
    // therefore reported ahead of a bad thread count.
    const int count = threadCount(threads);

    std::int16_t* path1 = nullptr;
    std::int16_t* path2 = nullptr;
    double error = 0.0;
    {
        py::gil_scoped_release unlocked;
        error = timeWarpThreads(dataOf(first), static_cast<int>(n), dataOf(second),
                                static_cast<int>(m), features, &path1, &path2, count);
    }
    // The kernel hands out malloc blocks, or none when an allocation failed.
    const std::unique_ptr<std::int16_t, void (*)(void*)> owned1(path1, std::free);
    const std::unique_ptr<std::int16_t, void (*)(void*)> owned2(path2, std::free);
    // Both owners exist before this test, so if only one block was allocated it is still freed by
    // the throw, and free accepts the null one.
    if (path1 == nullptr || path2 == nullptr) {
        const std::string text = "pathfit alignment ran out of memory for " + std::to_string(n) +
                                 " x " + std::to_string(m) + " frames.";
        PyErr_SetString(PyExc_MemoryError, text.c_str());
        // The exception object picks up the Python error set just above, so the two statements
        // belong together.
        throw py::error_already_set();
    }
    const py::array_t<py::ssize_t> p1 = zeroBased(path1, n);
    const py::array_t<py::ssize_t> p2 = zeroBased(path2, m);
    return py::make_tuple(error, p1, p2);
}

}  // namespace binding
}  // namespace mexsig
