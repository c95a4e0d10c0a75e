#include "TolvanDaemon/process/AllocatorLimits.h"

#include <malloc.h>

namespace tolvan {
namespace {

// Large enough that a source file's text or tree rarely needs a mapping of
// its own; small enough that what an arena keeps stays small.
constexpr int kOwnMappingFrom = 1 << 20;
// glibc's own default, set again: a large block freed before the limits were
// set has raised it already, and fixing the mapping size does not lower it.
constexpr int kTrimFrom = 128 << 10;

}  // namespace

void setAllocatorLimits() {
    // Setting the size turns off glibc's raising of it and of the trim
    // threshold, which then stays at its default.
    ::mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    ::mallopt(M_TRIM_THRESHOLD, kTrimFrom);
    // The per-thread caches still keep the few most recent small blocks of
    // each size; only the unbounded lists behind them go.
    ::mallopt(M_MXFAST, 0);
}

}  // namespace tolvan
