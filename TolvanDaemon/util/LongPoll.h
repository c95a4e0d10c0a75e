#pragma once
// How a route or service waits for a change without holding a thread past
// shutdown: on a condition variable, until the condition holds, the deadline
// passes or the request's stop token fires (server stop, client gone).
//
//   std::unique_lock lock(mutex_);
//   const bool changed = waitForChange(changed_, lock, ctx.stopToken(), 25s,
//                                      [&] { return generation_ != seen; });
//
// A long poll over HTTP holds no thread at all while it waits: its service
// answers one look at a time (a PollLook), and the route holds the request
// between looks (heldAnswer), as the box's own callers block between them
// (waitForLook).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

#include "TolvanDaemon/http/ChangeNotice.h"
#include "TolvanDaemon/http/RequestContext.h"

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

// One look of a long poll: its answer, or none yet and when to look again:
// at `until` at the latest, sooner at the first change of `notice` past
// `seen` (none: only the time). A look answers once its deadline has passed
// or its stop token has fired, so looking again always ends.
template <class T>
struct PollLook {
    std::optional<T> answer;
    std::chrono::steady_clock::time_point until{};
    const ChangeNotice* notice = nullptr;  // the service's, or kept by `owner`
    std::uint64_t seen = 0;
    // What holds `notice` when that could go while someone waits on it (a
    // run ended or forgotten meanwhile): kept with the look, so the notice
    // lasts as long as any wait on it.
    std::shared_ptr<const void> owner;
};

// For a route: the answer of the first look that has one, the request held
// between looks without a thread (RequestContext::holdUntil).
template <class Look>
auto heldAnswer(RequestContext& context, Look look) {
    for (;;) {
        auto next = look();
        if (next.answer) return std::move(*next.answer);
        context.holdUntil(next.until, next.notice, next.seen);
    }
}

// For a caller in the box's own process: the same, blocking between looks.
template <class Look>
auto waitForLook(Look look, std::stop_token stop) {
    for (;;) {
        auto next = look();
        if (next.answer) return std::move(*next.answer);
        if (next.notice) {
            next.notice->wait(next.seen, next.until, stop);
        } else {
            std::mutex mutex;
            std::condition_variable_any never;
            std::unique_lock lock(mutex);
            never.wait_until(lock, stop, next.until, [] { return false; });
        }
    }
}

}  // namespace tolvan
