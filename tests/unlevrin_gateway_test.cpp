/*
 * Runs the shared gateway cases for "unlevrin" against reference::unlevrinRun.
 */
#include "levrin_reference.hpp"
#include "levringate_cases.hpp"

namespace {

MEXSIG_LEVRIN_GATEWAY_TESTS(UnlevrinGateway, "unlevrin", reference::unlevrinRun)

}  // namespace
