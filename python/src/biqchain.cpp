// biqchain on numpy arrays: the cascade kernel, each kernel in a translation unit of its own so
// that the kernels' file-local helpers never meet.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <optional>
#include <string>

#include "../../src/kernels/cascade.hpp"
#include "arrays.hpp"
#include "bindings.hpp"

namespace mexsig {
namespace binding {

// Checks the arguments, prepares the two destinations and runs the cascade kernel on them with the
// GIL released. The shape tests come before the destinations are built, so a bad x, coeffs or
// state raises before any result exists. The kernel takes one state pointer pair that it reads and
// overwrites, so the starting state has to be in the state destination before it runs; the caller
// then gets the advanced values.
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
        // With C = 0 the kernel is skipped, but both finish calls still run.
        if (channels > 0) {
            const double* a = dataOf(k);
            const auto c = static_cast<std::size_t>(channels);
            double* s = final.data();
            // Column-major storage makes each coefficient a contiguous run of c values: with C =
            // 3, b1 of section 2 is at a[3*3 + 2] = a[11].
            mexsig::cascadeRun(dataOf(input), static_cast<std::size_t>(samples), c, a, a + c,
                               a + 2 * c, a + 3 * c, a + 4 * c, s, s + c, output.data());
        }
        // finish runs without the GIL, so it must not touch Python objects; result() waits until
        // the lock is held again.
        output.finish();
        final.finish();
    }
    return py::make_tuple(output.result(), final.result());
}

}  // namespace binding
}  // namespace mexsig
