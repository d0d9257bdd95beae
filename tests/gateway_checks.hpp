// Checks the gateway tests share.
#pragma once

#include <gtest/gtest.h>

#include "standin.hpp"

namespace gatewayChecks {

// A successful call that created its output and its state: the state is handed back only when
// two results were asked for, and destroyed otherwise; nothing is printed or misused.
inline void expectOutputAndState(const standin::Outcome& o, int nlhs)
{
    EXPECT_FALSE(o.raised) << o.error;
    EXPECT_TRUE(o.faults.empty()) << (o.faults.empty() ? "" : o.faults.front());
    EXPECT_EQ(o.printed, "");
    EXPECT_EQ(o.created, 2u);
    EXPECT_EQ(o.handed, nlhs == 2 ? 2u : 1u);
    EXPECT_EQ(o.destroyed, nlhs == 2 ? 0u : 1u);
}

}  // namespace gatewayChecks
