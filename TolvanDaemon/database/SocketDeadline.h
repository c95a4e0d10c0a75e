#pragma once
// A deadline on one connection's socket, so a server that stops answering
// (a network that went away, a frozen server) cannot hold a call on that
// socket longer than the caller allows, whatever the kernel's own time-outs
// are. When the deadline passes before it is disarmed, the socket is shut
// down both ways: a read, write or poll that blocks on it returns at once as
// a lost connection, and the caller sees passed(). It shuts down its own
// duplicate of the descriptor, so a number the library closed meanwhile (and
// the process reused) is never touched.
//
// Thread rule: the owner arms, extends and disarms on the thread that uses
// the connection; the shut-down runs on the delayed-task thread.

#include <chrono>
#include <memory>
#include <string>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/util/DelayedTasks.h"

namespace tolvan {

class SocketDeadline {
public:
    using Clock = std::chrono::steady_clock;

    // How long past a statement's time limit the box waits for the server's
    // answer before it gives the connection up.
    static constexpr std::chrono::milliseconds kGrace{1250};

    // Armed: the socket is shut down `after` from now. A socket below 0
    // (no connection) is never shut down.
    SocketDeadline(int socket, std::chrono::milliseconds after);
    ~SocketDeadline();
    SocketDeadline(const SocketDeadline&) = delete;
    SocketDeadline& operator=(const SocketDeadline&) = delete;

    // Moves the deadline later by `by`, unless it has passed already.
    void extend(std::chrono::milliseconds by);
    // The deadline no longer applies; safe to call more than once.
    void disarm();
    // Whether the deadline passed and the socket was shut down.
    bool passed() const;

    // The error of a server that did not answer within its time limit and
    // the grace: no sqlstate, as the connection is gone.
    static DBError noAnswer(std::chrono::milliseconds limit, std::chrono::milliseconds grace = kGrace);
    // A duration as the box writes it in messages: "1 s", "0.25 s".
    static std::string secondsText(std::chrono::milliseconds duration);

private:
    struct State;
    void schedule();

    std::shared_ptr<State> state_;
    Clock::time_point deadline_;
    DelayedTasks::Id timer_ = 0;
};

}  // namespace tolvan
