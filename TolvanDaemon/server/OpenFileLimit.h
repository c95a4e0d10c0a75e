#pragma once
// The process's limit of open files. Many systems start programs with a soft
// limit of 1,024, far below what the box may hold at once (connections,
// files, pipes), while the hard limit allows much more.

#include <cstdint>

namespace tolvan {

// Raises the soft limit of open files to the hard limit and answers the soft
// limit in force afterwards (0 when it cannot be read). Call before any
// thread starts, so that every thread's descriptor use sees it.
std::uint64_t raiseOpenFileLimit();

}  // namespace tolvan
