#pragma once
// How a route or service waits for a change without holding a thread past
// shutdown: on a condition variable, until the condition holds, the deadline
// passes or the request's stop token fires (server stop, client gone).
//
//   std::unique_lock lock(mutex_);
//   const bool changed = waitForChange(changed_, lock, ctx.stopToken(), 25s,
//                                      [&] { return generation_ != seen; });

#include <chrono>
#include <condition_variable>
#include <stop_token>

namespace tolvan {

// True when `ready` holds; false after the time-out or a stop request. The
// lock is held again on return either way.
template <class Lock, class Ready>
bool waitForChange(std::condition_variable_any& changed, Lock& lock, std::stop_token stop,
                   std::chrono::steady_clock::time_point deadline, Ready ready) {
    return changed.wait_until(lock, stop, deadline, std::move(ready));
}

template <class Lock, class Ready, class Rep, class Period>
bool waitForChange(std::condition_variable_any& changed, Lock& lock, std::stop_token stop,
                   std::chrono::duration<Rep, Period> timeout, Ready ready) {
    return waitForChange(changed, lock, std::move(stop), std::chrono::steady_clock::now() + timeout, std::move(ready));
}

}  // namespace tolvan
