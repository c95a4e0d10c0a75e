/*
 * Runs work on a thread of its own inside runGuarded(), which turns what the body throws into a
 * log line.
 */
#include "TolvanDaemon/base/DetachedThread.h"

#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "TolvanCore/text/ExceptionMessage.h"
#include "TolvanDaemon/base/LogSink.h"

namespace tolvan {

void runGuarded(std::string_view what, const std::function<void()>& body) noexcept {
    try {
        body();
    } catch (...) {
        // Making the line can throw too, which would end the process in a noexcept function.
        try {
            standardErrorSink()("tolvand: " + std::string(what) +
                                " failed: " + exceptionMessage(std::current_exception()));
        } catch (...) {}
    }
}

bool startDetached(std::string_view what, std::function<void()> body) noexcept {
    try {
        // `what` is copied, since the caller's text may be gone before the thread reads it.
        std::thread([what = std::string(what), body = std::move(body)] { runGuarded(what, body); }).detach();
        return true;
    } catch (...) {
        // EAGAIN from pthread_create, or no memory for the closure.
        return false;
    }
}

}  // namespace tolvan
