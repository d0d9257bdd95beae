// Checks the gateway tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>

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

// A refused call: the plug-in's error after exactly the printed text, no result handed back,
// nothing leaked and no misuse of the host.
inline void expectRejected(const standin::Outcome& o, const std::string& error,
                           const std::string& printed)
{
    EXPECT_TRUE(o.raised);
    EXPECT_EQ(o.error, error);
    EXPECT_EQ(o.printed, printed);
    EXPECT_TRUE(o.faults.empty()) << (o.faults.empty() ? "" : o.faults.front());
    EXPECT_EQ(o.leaked(), 0u);
    EXPECT_EQ(o.handed, 0u);
}

}  // namespace gatewayChecks
