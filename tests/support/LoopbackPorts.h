#pragma once
// Ports on the loopback interface for servers that tests start.
//
// A port found free is free only until someone else binds it: a test running
// beside this one, or a client whose outgoing connection the kernel gave that
// local port. So the ports handed out here come from below the kernel's range
// for outgoing connections, each is held by a lock file in a folder of the
// system's temporary folder for as long as its reservation lives, so no two
// test processes on this machine are handed the same one, and a server start
// that still finds its port taken starts again on another.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace tolvan::testing {

// A loopback port held for its owner: while it lives no other reservation on
// this machine, in this process or another, gets the same port. Released
// when destroyed or when the process ends, however it ends.
class LoopbackPortReservation {
public:
    // Reserves a port nobody listens on; port() is 0 when none could be had.
    LoopbackPortReservation();
    ~LoopbackPortReservation();
    LoopbackPortReservation(LoopbackPortReservation&& other) noexcept;
    LoopbackPortReservation& operator=(LoopbackPortReservation&& other) noexcept;
    LoopbackPortReservation(const LoopbackPortReservation&) = delete;
    LoopbackPortReservation& operator=(const LoopbackPortReservation&) = delete;

    std::uint16_t port() const { return port_; }

private:
    std::uint16_t port_ = 0;
    int lock_ = -1;
};

// A port nobody listens on right now, reserved for the rest of the process's
// life (0 when none could be had).
std::uint16_t unusedLoopbackPort();
// Whether something accepts connections on the port.
bool loopbackAccepts(std::uint16_t port);

// What one start of a server on a port came to.
enum class ServerStart { Started, PortTaken };

// Starts a server on a reserved port: `start` starts it on the port it is
// given and says whether it runs or found the port taken by someone else
// (other failures it throws). A taken port gives another, at most kAttempts
// starts in all and none begun after `deadline` (on the steady clock) has
// passed; then it throws std::runtime_error naming the ports tried. The
// reservation it answers is the running server's: keep it while it runs.
inline constexpr int kServerStartAttempts = 8;
LoopbackPortReservation startOnReservedPort(const std::function<ServerStart(std::uint16_t)>& start,
                                            std::chrono::steady_clock::duration deadline = std::chrono::minutes(2));

// Called with each port startOnReservedPort picks, before the server starts
// on it, so a test of this support can take the port first. Empty by default.
void setPortPickedHook(std::function<void(std::uint16_t)> hook);

// While it lives, the first port a server start picks is taken by a listener
// on 127.0.0.1 of the test's own before the server gets to it, as another
// program might take it; it records every port picked.
class FirstPickTaken {
public:
    FirstPickTaken();
    ~FirstPickTaken();
    FirstPickTaken(const FirstPickTaken&) = delete;
    FirstPickTaken& operator=(const FirstPickTaken&) = delete;

    const std::vector<std::uint16_t>& picks() const { return picks_; }

private:
    int listener_ = -1;
    std::vector<std::uint16_t> picks_;
};

}  // namespace tolvan::testing
