// The Python module mexsig._mexsig: the four plug-ins' kernels on numpy arrays. Arguments are
// checked in the plug-ins' order with their texts; each kernel runs with the GIL released, on
// arrays the call alone owns or was handed, so calls from many threads never share state.
#include <pybind11/pybind11.h>

#include "bindings.hpp"
#include "docstrings.hpp"

namespace py = pybind11;

PYBIND11_MODULE(_mexsig, module)
{
    using namespace py::literals;
    // Each docstring opens with its numpy-style signature; pybind11's would show handle types.
    py::options options;
    options.disable_function_signatures();
    namespace b = mexsig::binding;
    module.doc() = b::kModuleDoc;
    module.def("biqchain", &b::biqchain, "x"_a, "coeffs"_a, "state"_a = py::none(), py::kw_only(),
               "out"_a = py::none(), "state_out"_a = py::none(), b::kBiqchainDoc);
    module.def("levrin", &b::levrin, "x"_a, "coeffs"_a, "state"_a = py::none(), py::kw_only(),
               "out"_a = py::none(), "state_out"_a = py::none(), b::kLevrinDoc);
    module.def("unlevrin", &b::unlevrin, "x"_a, "coeffs"_a, "state"_a = py::none(), py::kw_only(),
               "out"_a = py::none(), "state_out"_a = py::none(), b::kUnlevrinDoc);
    module.def("pathfit", &b::pathfit, "s1"_a, "s2"_a, py::kw_only(), "threads"_a = py::none(),
               b::kPathfitDoc);
}
