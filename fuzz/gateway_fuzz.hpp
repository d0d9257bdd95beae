// One call of a gateway through the stand-in host with random counts, classes, shapes and values,
// and the rules every call obeys: no misuse of the host (leaks, double frees, writes past the
// result slots, results on a failed call) and an end in either results or the plug-in's error.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzzvalues.hpp"
#include "standin.hpp"

namespace gatewayfuzz {

inline void fail(const char* name, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", name, what.c_str());
    std::abort();
}

inline std::unique_ptr<standin::Arg> argument(FuzzedDataProvider& fdp)
{
    using standin::Kind;
    static const Kind kOther[] = {Kind::Single, Kind::Int32, Kind::Char, Kind::Logical, Kind::Cell,
                                  Kind::FunctionHandle};
    const std::size_t m = fdp.ConsumeIntegralInRange<std::size_t>(0, 6);
    const std::size_t n = fdp.ConsumeIntegralInRange<std::size_t>(0, 40);
    const unsigned kind = fdp.ConsumeIntegralInRange<unsigned>(0, 15);
    if (kind < 6) {
        return std::make_unique<standin::Arg>(kOther[kind], m, n);
    }
    if (kind < 8) {
        return std::make_unique<standin::Arg>(Kind::Double, m, n, kind == 6, kind == 7);
    }
    std::vector<double> values(m * n);
    for (double& v : values) {
        v = fuzzvalues::value(fdp);
    }
    return std::make_unique<standin::Arg>(m, n, values);
}

// `charReturns`: a character array first ends the call silently, with no result.
inline void call(const std::uint8_t* data, std::size_t size, standin::Entry entry,
                 const char* name, const std::string& error, bool charReturns, int maxResults)
{
    FuzzedDataProvider fdp(data, size);
    const int nlhs = fdp.ConsumeIntegralInRange(0, maxResults + 1);
    const int nrhs = fdp.ConsumeIntegralInRange(0, 4);
    std::vector<std::unique_ptr<standin::Arg>> owned;
    std::vector<const standin::Arg*> args;
    for (int i = 0; i < nrhs; ++i) {
        owned.push_back(argument(fdp));
        args.push_back(owned.back().get());
    }
    std::vector<std::vector<double>> before;
    for (const standin::Arg* arg : args) {
        before.push_back(arg->values());
    }

    const standin::Outcome o = standin::call(entry, nlhs, args, name);
    if (!o.faults.empty()) {
        fail(name, o.faults.front());
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::vector<double> after = args[i]->values();
        for (std::size_t k = 0; k < after.size(); ++k) {
            if (!fuzzvalues::sameBits(after[k], before[i][k])) {
                fail(name, "argument " + std::to_string(i + 1) + " was written");
            }
        }
    }
    if (o.raised) {
        if (o.error != error || o.printed.empty()) {
            fail(name, "raised \"" + o.error + "\" after printing \"" + o.printed + "\"");
        }
        return;
    }
    if (charReturns && o.slotSet.size() > 0 && !o.slotSet[0] && o.printed.empty()) {
        return;
    }
    if (!o.printed.empty() || o.slotSet.empty() || !o.slotSet[0]) {
        fail(name, "a call that raised nothing printed \"" + o.printed + "\" or gave no result");
    }
}

}  // namespace gatewayfuzz
