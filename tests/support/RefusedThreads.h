#pragma once
// Runs a call on a thread of its own on which the kernel refuses every new
// thread: a clone of a thread fails with EAGAIN, as it does when the system
// has no memory for a stack or the process reached its thread limit, while
// processes still start. Only that thread is filtered, and the filter ends
// with it, so the rest of the test program is untouched.

#include <functional>

namespace tolvan::testing {

// Runs `body` as described and waits for it; rethrows what it threw. False
// when the filter could not be installed (no seccomp), and `body` has not run.
bool runWithThreadsRefused(const std::function<void()>& body);

}  // namespace tolvan::testing
