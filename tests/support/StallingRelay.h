#pragma once
// A loopback TCP relay in front of a real server that can go silent, as a
// network that went away or a frozen machine does: while stalled it forwards
// nothing either way, answers nothing and closes nothing, and connections
// made meanwhile are taken by the kernel and then left unanswered. resume()
// lets everything flow again. holdNewConnections() holds only the connections
// made from then on: the relay takes them and connects them to the server
// only at passNewConnections(), each then relayed (or stalled) like the
// others. One thread moves the bytes; the relay and its connections end with
// the object.

#include <memory>
#include <string>

namespace tolvan::testing {

class StallingRelay {
public:
    StallingRelay(const std::string& host, int port);
    ~StallingRelay();
    StallingRelay(const StallingRelay&) = delete;
    StallingRelay& operator=(const StallingRelay&) = delete;

    // The relay's own loopback port, to connect to in place of the server's.
    int port() const;
    void stall();
    void resume();
    void holdNewConnections();
    void passNewConnections();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvan::testing
