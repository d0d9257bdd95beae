// The module's functions, one translation unit each (biqchain.cpp, gaincontrol.cpp, pathfit.cpp).
#pragma once

#include <pybind11/pybind11.h>

namespace mexsig {
namespace binding {

namespace py = pybind11;

py::tuple biqchain(py::handle x, py::handle coeffs, py::object state, py::object out,
                   py::object stateOut);
py::tuple levrin(py::handle x, py::handle coeffs, py::object state, py::object out,
                 py::object stateOut);
py::tuple unlevrin(py::handle x, py::handle coeffs, py::object state, py::object out,
                   py::object stateOut);
py::tuple pathfit(py::handle s1, py::handle s2, py::object threads);

}  // namespace binding
}  // namespace mexsig
