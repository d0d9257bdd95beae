/*
 * Plays the host inside the test process: call() resets one global state, points it at a local
 * Outcome, runs the entry, then audits the result slots and the matrices still live. Meanwhile the
 * extern "C" functions that the entry calls record text, creations, destructions and misuse
 * through that same state. An error raised by the entry travels back to call() as a C++ exception.
 * Because the state is a single global, calls must not nest or overlap between threads. The
 * creation limit is kept outside it and so carries over from call to call.
 */
#include "standin.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <utility>

struct mxArray_tag {
    std::size_t m = 0;
    std::size_t n = 0;
    std::vector<double> data;
    standin::Kind kind = standin::Kind::Double;
    bool complex = false;
    bool sparse = false;
};

namespace {

// A type of its own, so that call() can tell an error raised through mexErrMsgTxt from any other
// exception leaving the entry.
struct Ended {
    std::string text;
};

struct CallState {
    bool inCall = false;
    std::string functionName = "plugin";
    standin::Outcome* outcome = nullptr;
    std::set<mxArray*> live;                       // created during the call and not destroyed
    std::vector<std::unique_ptr<mxArray>> owned;   // every matrix created, kept until the call ends
    std::set<const mxArray*> arguments;
};

CallState state;
std::size_t creationLimit = std::numeric_limits<std::size_t>::max();

void fault(const std::string& what)
{
    // Outside a call there is no Outcome to write to, and the report is dropped.
    if (state.outcome != nullptr) {
        state.outcome->faults.push_back(what);
    }
}

// Compares addresses without reading through the pointer, so a stray pointer can be tested too. A
// destroyed matrix still counts as known, because owned keeps it until the call ends.
bool isKnown(const mxArray* array)
{
    if (state.arguments.count(array) != 0) {
        return true;
    }
    return std::any_of(state.owned.begin(), state.owned.end(),
                       [array](const std::unique_ptr<mxArray>& p) { return p.get() == array; });
}

}  // namespace

extern "C" {

int mexPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) {
        // The extra byte is for the terminator: printing 42 with %d gives length 2, and vsnprintf
        // may write 3 bytes, the last onto the string's own null.
        std::vsnprintf(&text[0], text.size() + 1, format, again);
    }
    va_end(again);
    if (state.outcome != nullptr) {
        state.outcome->printed += text;
    }
    return length;
}

void mexErrMsgTxt(const char* text)
{
    // Throwing means that no statement after the call runs in the gateway, so it has to destroy
    // its matrices before raising.
    throw Ended{text};
}

const char* mexFunctionName(void)
{
    return state.functionName.c_str();
}

std::size_t mxGetM(const mxArray* array)
{
    if (!isKnown(array)) {
        fault("mxGetM on an unknown matrix");
        return 0;
    }
    return array->m;
}

std::size_t mxGetN(const mxArray* array)
{
    if (!isKnown(array)) {
        fault("mxGetN on an unknown matrix");
        return 0;
    }
    return array->n;
}

double* mxGetPr(const mxArray* array)
{
    if (!isKnown(array)) {
        fault("mxGetPr on an unknown matrix");
        return nullptr;
    }
    if (array->kind != standin::Kind::Double || array->sparse) {
        fault("mxGetPr on a matrix that holds no full double data");
    }
    // The fault is recorded but a usable pointer is still returned, since the storage outlives the
    // destruction.
    if (state.arguments.count(array) == 0 && state.live.count(const_cast<mxArray*>(array)) == 0) {
        fault("mxGetPr on a destroyed matrix");
    }
    return const_cast<double*>(array->data.data());
}

mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag)
{
    if (flag != mxREAL) {
        fault("a complex result was created");
    }
    // The count includes matrices destroyed since, so destroying one does not make room for
    // another. With a limit of 1, the first request sees 0 >= 1 and succeeds; the second sees 1 >=
    // 1 and gets null.
    if (state.outcome == nullptr || state.outcome->created >= creationLimit) {
        return nullptr;
    }
    auto array = std::make_unique<mxArray>();
    array->m = m;
    array->n = n;
    array->data.assign(m * n, 0.0);
    mxArray* raw = array.get();
    state.owned.push_back(std::move(array));
    state.live.insert(raw);
    ++state.outcome->created;
    return raw;
}

void mxDestroyArray(mxArray* array)
{
    // Only the live entry goes; the storage stays in owned. A second destroy therefore erases
    // nothing and is reported, instead of freeing memory twice.
    if (state.live.erase(array) == 0) {
        fault(state.arguments.count(array) != 0 ? "an argument was destroyed"
                                                : "a matrix was destroyed twice or never created");
        return;
    }
    ++state.outcome->destroyed;
}

bool mxIsChar(const mxArray* array)
{
    return array->kind == standin::Kind::Char;
}

bool mxIsDouble(const mxArray* array)
{
    return array->kind == standin::Kind::Double;
}

bool mxIsComplex(const mxArray* array)
{
    return array->complex;
}

bool mxIsSparse(const mxArray* array)
{
    return array->sparse;
}

}  // extern "C"

namespace standin {

Arg::Arg(std::size_t m, std::size_t n, std::vector<double> values) : array_(new mxArray)
{
    array_->m = m;
    array_->n = n;
    array_->data = std::move(values);
    // Keeps the data at m * n elements: missing values become zero and surplus ones are cut, so
    // Arg(4, 3) holds twelve zeros.
    array_->data.resize(m * n, 0.0);
}

Arg::Arg(Kind kind, std::size_t m, std::size_t n, bool complex, bool sparse) : Arg(m, n)
{
    array_->kind = kind;
    array_->complex = complex;
    array_->sparse = sparse;
}

Arg::~Arg()
{
    delete array_;
}

std::vector<double> Arg::values() const
{
    return array_->data;
}

std::vector<std::unique_ptr<Arg>> nonDoubleArgs(std::size_t m, std::size_t n)
{
    std::vector<std::unique_ptr<Arg>> args;
    for (Kind kind : {Kind::Single, Kind::Int32, Kind::Logical, Kind::Cell, Kind::FunctionHandle}) {
        args.push_back(std::make_unique<Arg>(kind, m, n));
    }
    args.push_back(std::make_unique<Arg>(Kind::Double, m, n, true));
    args.push_back(std::make_unique<Arg>(Kind::Double, m, n, false, true));
    return args;
}

Outcome call(Entry entry, int nlhs, const std::vector<const Arg*>& args, const char* functionName)
{
    Outcome outcome;
    state = CallState{};
    state.inCall = true;
    state.functionName = functionName;
    state.outcome = &outcome;

    std::vector<const mxArray*> prhs;
    for (const Arg* arg : args) {
        prhs.push_back(arg->get());
        state.arguments.insert(arg->get());
    }
    // The host gives max(nlhs, 1) slots; the guards behind them show writes past the end.
    const std::size_t slots = static_cast<std::size_t>(std::max(nlhs, 1));
    const std::size_t guards = 4;
    mxArray guardMark;
    // With nlhs = 2 this makes 6 entries: slots 0 and 1, cleared to null below, and guards 2 to 5,
    // which must still hold the mark's address afterwards.
    std::vector<mxArray*> plhs(slots + guards, &guardMark);
    std::fill(plhs.begin(), plhs.begin() + static_cast<std::ptrdiff_t>(slots), nullptr);

    try {
        entry(nlhs, plhs.data(), static_cast<int>(prhs.size()), prhs.data());
    } catch (const Ended& ended) {
        outcome.raised = true;
        outcome.error = ended.text;
    } catch (...) {
        // Swallowed here so that the audit below still runs; raised stays false.
        fault("a C++ exception crossed mexFunction");
    }

    for (std::size_t k = slots; k < plhs.size(); ++k) {
        if (plhs[k] != &guardMark) {
            fault("result slot " + std::to_string(k) + " written, beyond the slots given");
        }
    }
    for (std::size_t k = 0; k < slots; ++k) {
        mxArray* result = plhs[k];
        outcome.slotSet.push_back(result != nullptr);
        if (result == nullptr) {
            // An unset slot still gets an empty Result, so results and slotSet share their
            // indices.
            outcome.results.emplace_back();
            continue;
        }
        if (outcome.raised) {
            fault("a result slot was set by a call that raised an error");
        }
        // Taking the matrix out of live marks it as handed back. A matrix stored in two slots is
        // thus reported at the second one, as are an argument and a destroyed matrix.
        if (state.live.erase(result) == 0) {
            fault("result slot " + std::to_string(k) + " holds a matrix the call did not create");
            outcome.results.emplace_back();
            continue;
        }
        ++outcome.handed;
        outcome.results.push_back(Result{result->m, result->n, result->data});
    }
    if (!state.live.empty()) {
        fault(std::to_string(state.live.size()) + " created matrices neither handed back nor destroyed");
    }
    // Frees every matrix of this call, which is why values were copied out above, and drops the
    // pointer to the local outcome before it goes away.
    state = CallState{};
    return outcome;
}

void limitCreations(std::size_t count)
{
    creationLimit = count;
}

void unlimitCreations()
{
    creationLimit = std::numeric_limits<std::size_t>::max();
}

}  // namespace standin
