#pragma once
// A real git server on loopback for tests that need a remote that is not a
// folder of this computer's disk: every connection accepted on a port of
// its own is served by its own `git daemon --inetd`, with the bare
// repositories under `base` exported and pushes to them on. The port is
// bound before the server is used, so no other test can take it between.
// Stops accepting, ends the servers still running and reaps them all when
// destroyed.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tolvan::testing {

class GitDaemon {
public:
    explicit GitDaemon(std::filesystem::path base);
    ~GitDaemon();
    GitDaemon(const GitDaemon&) = delete;
    GitDaemon& operator=(const GitDaemon&) = delete;

    // The git:// address of the repository `name` under the base.
    std::string url(const std::string& name) const;

private:
    void serve();

    std::filesystem::path base_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};  // written to when the server stops
    std::uint16_t port_ = 0;
    std::mutex mutex_;
    // guarded by mutex_
    std::vector<pid_t> servers_;
    std::thread thread_;
};

}  // namespace tolvan::testing
