/*
 * Shuts a socket down from a delayed task unless the owner disarms first. Owner and task share one
 * State, whose mutex settles which of them comes first: disarming closes the duplicate and sets it
 * to -1, and a task that runs later finds that and does nothing. Extending cancels the task and
 * schedules another.
 */
#include "TolvanDaemon/database/SocketDeadline.h"

#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

namespace tolvan {

struct SocketDeadline::State {
    std::mutex mutex;
    // guarded by mutex
    int socket = -1;  // the duplicate; -1 once disarmed
    bool passed = false;
};

SocketDeadline::SocketDeadline(int socket, std::chrono::milliseconds after)
    : state_(std::make_shared<State>()), deadline_(Clock::now() + after) {
    // Shutting down the duplicate acts on the same underlying connection. If dup fails the result
    // is -1, and no task is scheduled.
    state_->socket = socket >= 0 ? ::dup(socket) : -1;
    if (state_->socket >= 0) schedule();
}

SocketDeadline::~SocketDeadline() { disarm(); }

void SocketDeadline::schedule() {
    // Rounded up so that the task is not asked to run before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
    // The task holds its own reference to the state, so it may outlive this object.
    timer_ = DelayedTasks::shared().after(std::max(left, std::chrono::milliseconds(0)), [state = state_] {
        std::scoped_lock lock(state->mutex);
        if (state->socket < 0) return;
        state->passed = true;
        ::shutdown(state->socket, SHUT_RDWR);
    });
}

void SocketDeadline::extend(std::chrono::milliseconds by) {
    if (by.count() <= 0) return;
    {
        std::scoped_lock lock(state_->mutex);
        if (state_->socket < 0 || state_->passed) return;
    }
    DelayedTasks::shared().cancel(timer_);
    deadline_ += by;
    schedule();
}

void SocketDeadline::disarm() {
    DelayedTasks::shared().cancel(timer_);
    std::scoped_lock lock(state_->mutex);
    if (state_->socket >= 0) ::close(state_->socket);
    state_->socket = -1;
}

bool SocketDeadline::passed() const {
    std::scoped_lock lock(state_->mutex);
    return state_->passed;
}

DBError SocketDeadline::noAnswer(std::chrono::milliseconds limit, std::chrono::milliseconds grace) {
    return DBError{std::nullopt, "the server did not answer within the time limit of " + secondsText(limit) + " and " +
                                     secondsText(grace) + " more, so the connection was closed"};
}

std::string SocketDeadline::secondsText(std::chrono::milliseconds duration) {
    const long long millis = std::max<long long>(duration.count(), 0);
    std::string text = std::to_string(millis / 1000);
    if (const long long fraction = millis % 1000; fraction != 0) {
        // The added 1000 keeps leading zeros: a fraction of 50 gives 1050, then 050, then 05, so
        // 1050 ms reads 1.05 s.
        std::string digits = std::to_string(1000 + fraction).substr(1);
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text + " s";
}

}  // namespace tolvan
