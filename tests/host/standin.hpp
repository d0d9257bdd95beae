// Test side of the stand-in host: build argument matrices, call a gateway the way the host does,
// and see what it printed, raised, created, destroyed and handed back.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "mex.h"

namespace standin {

enum class Kind { Double, Single, Int32, Char, Logical, Cell, FunctionHandle };

// An argument owned by the test; the gateway may only read it.
class Arg {
public:
    Arg(std::size_t m, std::size_t n, std::vector<double> values = {});
    Arg(Kind kind, std::size_t m, std::size_t n, bool complex = false, bool sparse = false);
    ~Arg();
    Arg(const Arg&) = delete;
    Arg& operator=(const Arg&) = delete;
    const mxArray* get() const { return array_; }
    std::vector<double> values() const;

private:
    mxArray* array_;
};

// One argument of each kind that is not a real, full double matrix, all m x n (so that only the
// class is wrong): single, int32, logical, cell, a function handle, complex and sparse.
std::vector<std::unique_ptr<Arg>> nonDoubleArgs(std::size_t m, std::size_t n);

struct Result {
    std::size_t m = 0;
    std::size_t n = 0;
    std::vector<double> values;
};

struct Outcome {
    bool raised = false;        // the call ended through mexErrMsgTxt
    std::string error;          // its text
    std::string printed;        // everything mexPrintf printed, in order
    std::vector<bool> slotSet;  // which result slots (0 .. max(nlhs, 1) - 1) were stored
    std::vector<Result> results;
    std::size_t created = 0;    // matrices the gateway created during the call
    std::size_t destroyed = 0;  // ... and destroyed
    std::size_t handed = 0;     // ... and stored in a result slot
    std::vector<std::string> faults;  // misuse of the host: double frees, writes past nlhs, leaks

    std::size_t leaked() const { return created - destroyed - handed; }
};

using Entry = void (*)(int, mxArray*[], int, const mxArray*[]);

// Calls the entry as the host does. Results are copied out and released; faults lists every
// misuse seen, including matrices neither handed back nor destroyed.
Outcome call(Entry entry, int nlhs, const std::vector<const Arg*>& args,
             const char* functionName = "plugin");

// From the next call on, the host creates at most `count` matrices per call and then none.
void limitCreations(std::size_t count);
void unlimitCreations();

}  // namespace standin
