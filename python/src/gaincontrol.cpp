// levrin and unlevrin on numpy arrays: the gain-control passes, forward and reverse.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <optional>
#include <string>

#include "../../src/kernels/gaincontrol.hpp"
#include "arrays.hpp"
#include "bindings.hpp"

namespace mexsig {
namespace binding {

namespace {

// One body serves both directions of the gain control: it validates the arrays, prepares output
// and state destinations, and runs the kernel with the GIL released. The flag kInverse picks the
// kernel's direction at compile time, while name only feeds the error text, so the two wrappers
// must pass a matching pair. The kernel gets a single state pointer, which is why the starting
// state is put into its destination first.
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
    // This test precedes those on coeffs, so an x of shape (0, 5) reports empty input even when
    // coeffs is wrong too.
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
            // The space after the second x belongs to the text: a 2 by 4 state ends it with "Got
            // 2x 4."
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
    // The input is listed because out may be x itself, and coeffs because the kernel reads them
    // while it writes.
    output.computeAsideIfOverlapping({&input, &k});
    final.computeAsideIfOverlapping({&input, &k});

    startState(final, given);
    {
        py::gil_scoped_release unlocked;
        const auto c = static_cast<std::size_t>(channels);
        // The lane choice depends on the channel count alone, not on samples or stages.
        mexsig::gainRun<kInverse>(dataOf(input), output.data(), final.data(), dataOf(k), c,
                                  static_cast<std::size_t>(samples),
                                  static_cast<std::size_t>(stages), mexsig::fastestGainLanes(c));
        output.finish();
        final.finish();
    }
    return py::make_tuple(output.result(), final.result());
}

}  // namespace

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

}  // namespace binding
}  // namespace mexsig
