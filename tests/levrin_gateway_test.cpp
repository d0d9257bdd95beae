/*
 * Runs the shared gateway checks on levrin against its reference pass.
 */
#include "levrin_reference.hpp"
#include "levringate_cases.hpp"

namespace {

MEXSIG_LEVRIN_GATEWAY_TESTS(LevrinGateway, "levrin", reference::levrinRun)

}  // namespace
