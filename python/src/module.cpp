// The Python module mexsig._mexsig: the four plug-ins' kernels on numpy arrays. Arguments are
// checked in the plug-ins' order with their texts; each kernel runs with the GIL released, on
// arrays the call alone owns or was handed, so calls from many threads never share state.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "../../src/kernels/cascade.hpp"
#include "../../src/kernels/dtw.hpp"
#include "../../src/kernels/gaincontrol.hpp"
#include "arrays.hpp"
#include "docstrings.hpp"

namespace py = pybind11;
using mexsig::binding::columnMajor;
using mexsig::binding::dataOf;
using mexsig::binding::Destination;
using mexsig::binding::overlaps;
using mexsig::binding::requireDims;

namespace {

std::string sizeText(py::ssize_t rows, py::ssize_t cols)
{
    return std::to_string(rows) + "x" + std::to_string(cols);
}

// The given state copied into the state result, which may be the very same array: the kernel
// then continues the signal in place. Without one the run starts from rest.
void startState(Destination& state, const std::optional<py::array>& given)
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

void requireSeparate(const Destination& out, const Destination& stateOut)
{
    if (overlaps(out.result(), stateOut.result())) {
        throw py::value_error("out and state_out must not share memory");
    }
}

py::tuple biqchain(py::handle x, py::handle coeffs, py::object state, py::object out,
                   py::object stateOut)
{
    const py::array input = columnMajor(x, "x");
    const py::array k = columnMajor(coeffs, "coeffs");
    std::optional<py::array> given;
    if (!state.is_none()) {
        given = columnMajor(state, "state");
    }

    requireDims(input, 1, "x", "(N samples)");
    const py::ssize_t samples = input.shape(0);
    if (samples == 0) {
        throw py::value_error("Input array is empty");
    }
    requireDims(k, 2, "coeffs", "(C sections, 5)");
    if (k.shape(1) != 5) {
        throw py::value_error("Coefficient Matrix Must have 5 Columns: Coeffs=[A0 A1 A2 B1 B2]");
    }
    const py::ssize_t channels = k.shape(0);
    if (given) {
        requireDims(*given, 2, "state", "(C sections, 2)");
        if (given->shape(0) != channels || given->shape(1) != 2) {
            throw py::value_error("MEX file biqchain got a bad state input. Should be size " +
                                  sizeText(channels, 2) + ".");
        }
    }
    Destination output(out, channels, samples, "out");
    Destination final(stateOut, channels, 2, "state_out");
    requireSeparate(output, final);
    output.computeAsideIfOverlapping({&input, &k});
    final.computeAsideIfOverlapping({&input, &k});

    startState(final, given);
    {
        py::gil_scoped_release unlocked;
        if (channels > 0) {
            const double* a = dataOf(k);
            const auto c = static_cast<std::size_t>(channels);
            double* s = final.data();
            mexsig::cascadeRun(dataOf(input), static_cast<std::size_t>(samples), c, a, a + c,
                               a + 2 * c, a + 3 * c, a + 4 * c, s, s + c, output.data());
        }
        output.finish();
        final.finish();
    }
    return py::make_tuple(output.result(), final.result());
}

template <bool kInverse>
py::tuple gainControl(const char* name, py::handle x, py::handle coeffs, py::object state,
                      py::object out, py::object stateOut)
{
    const py::array input = columnMajor(x, "x");
    const py::array k = columnMajor(coeffs, "coeffs");
    std::optional<py::array> given;
    if (!state.is_none()) {
        given = columnMajor(state, "state");
    }

    requireDims(input, 2, "x", "(C channels, N samples)");
    const py::ssize_t channels = input.shape(0);
    const py::ssize_t samples = input.shape(1);
    if (channels == 0 || samples == 0) {
        throw py::value_error("Input array is empty");
    }
    requireDims(k, 2, "coeffs", "(2, S stages)");
    if (k.shape(0) != 2) {
        throw py::value_error("Coefficient Matrix must have 2 rows: Coeffs=[target;epsilon]");
    }
    const py::ssize_t stages = k.shape(1);
    // Both passes always run one stage: without a column there is nothing to run.
    if (stages == 0) {
        throw py::value_error(
            "Coeffs must have at least one column, one [target;epsilon] per stage");
    }
    if (given) {
        requireDims(*given, 2, "state", "(C channels, S stages)");
        if (given->shape(0) != channels || given->shape(1) != stages) {
            throw py::value_error("MEX file " + std::string(name) +
                                  " got a bad state input. Should be size " +
                                  sizeText(channels, stages) + ".\n Got " +
                                  std::to_string(given->shape(0)) + "x " +
                                  std::to_string(given->shape(1)) + ".");
        }
    }
    Destination output(out, channels, samples, "out");
    Destination final(stateOut, channels, stages, "state_out");
    requireSeparate(output, final);
    output.computeAsideIfOverlapping({&input, &k});
    final.computeAsideIfOverlapping({&input, &k});

    startState(final, given);
    {
        py::gil_scoped_release unlocked;
        const auto c = static_cast<std::size_t>(channels);
        mexsig::gainRun<kInverse>(dataOf(input), output.data(), final.data(), dataOf(k), c,
                                  static_cast<std::size_t>(samples),
                                  static_cast<std::size_t>(stages), mexsig::fastestGainLanes(c));
        output.finish();
        final.finish();
    }
    return py::make_tuple(output.result(), final.result());
}

py::tuple levrin(py::handle x, py::handle coeffs, py::object state, py::object out,
                 py::object stateOut)
{
    return gainControl<false>("levrin", x, coeffs, state, out, stateOut);
}

py::tuple unlevrin(py::handle x, py::handle coeffs, py::object state, py::object out,
                   py::object stateOut)
{
    return gainControl<true>("unlevrin", x, coeffs, state, out, stateOut);
}

// The alignment with a cap on its threads where the kernel has threads (dtwthreads.hpp beside
// it); the one-thread kernel otherwise, which gives the same results.
double warp(const double* s1, int n, const double* s2, int m, int k, std::int16_t** p1,
            std::int16_t** p2, int threads)
{
#if __has_include("../../src/kernels/dtwthreads.hpp")
    return mexsig::timeWarpThreads(s1, n, s2, m, k, p1, p2, threads);
#else
    (void)threads;
    return mexsig::timeWarp(s1, n, s2, m, k, p1, p2);
#endif
}

// None is the kernel's default rule (0); otherwise any integer (an int, a numpy integer) of at
// least 1. bool is refused although Python counts it an int.
int threadCount(const py::object& threads)
{
    if (threads.is_none()) {
        return 0;
    }
    if (py::isinstance<py::bool_>(threads) || !PyIndex_Check(threads.ptr())) {
        throw py::type_error("threads must be an int or None, not " +
                             py::str(py::type::handle_of(threads)).cast<std::string>());
    }
    const auto index = py::reinterpret_steal<py::object>(PyNumber_Index(threads.ptr()));
    if (!index) {
        throw py::error_already_set();
    }
    int overflow = 0;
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
        data[i] = static_cast<py::ssize_t>(path[i]) - 1;
    }
    return result;
}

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
    if (!validFrames(n) || !validFrames(m)) {
        throw py::value_error("s1 and s2 must each have 2 to " +
                              std::to_string(mexsig::kMaxFrames) + " frames (columns)");
    }
    if (first.shape(0) > INT_MAX) {
        throw py::value_error("s1 has more than " + std::to_string(INT_MAX) + " elements");
    }
    const int features = static_cast<int>(first.shape(0));
    const int count = threadCount(threads);

    std::int16_t* path1 = nullptr;
    std::int16_t* path2 = nullptr;
    double error = 0.0;
    {
        py::gil_scoped_release unlocked;
        error = warp(dataOf(first), static_cast<int>(n), dataOf(second), static_cast<int>(m),
                     features, &path1, &path2, count);
    }
    // The kernel hands out malloc blocks, or none when an allocation failed.
    const std::unique_ptr<std::int16_t, void (*)(void*)> owned1(path1, std::free);
    const std::unique_ptr<std::int16_t, void (*)(void*)> owned2(path2, std::free);
    if (path1 == nullptr || path2 == nullptr) {
        const std::string text = "pathfit alignment ran out of memory for " + std::to_string(n) +
                                 " x " + std::to_string(m) + " frames.";
        PyErr_SetString(PyExc_MemoryError, text.c_str());
        throw py::error_already_set();
    }
    const py::array_t<py::ssize_t> p1 = zeroBased(path1, n);
    const py::array_t<py::ssize_t> p2 = zeroBased(path2, m);
    return py::make_tuple(error, p1, p2);
}

}  // namespace

PYBIND11_MODULE(_mexsig, module)
{
    using namespace py::literals;
    // Each docstring opens with its numpy-style signature; pybind11's would show handle types.
    py::options options;
    options.disable_function_signatures();
    module.doc() = mexsig::binding::kModuleDoc;
    module.def("biqchain", &biqchain, "x"_a, "coeffs"_a, "state"_a = py::none(), py::kw_only(),
               "out"_a = py::none(), "state_out"_a = py::none(), mexsig::binding::kBiqchainDoc);
    module.def("levrin", &levrin, "x"_a, "coeffs"_a, "state"_a = py::none(), py::kw_only(),
               "out"_a = py::none(), "state_out"_a = py::none(), mexsig::binding::kLevrinDoc);
    module.def("unlevrin", &unlevrin, "x"_a, "coeffs"_a, "state"_a = py::none(), py::kw_only(),
               "out"_a = py::none(), "state_out"_a = py::none(), mexsig::binding::kUnlevrinDoc);
    module.def("pathfit", &pathfit, "s1"_a, "s2"_a, py::kw_only(), "threads"_a = py::none(),
               mexsig::binding::kPathfitDoc);
}
