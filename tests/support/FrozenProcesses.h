#pragma once
// A server that froze, as a test makes one: a process and every process
// under it stopped with SIGSTOP. They go on (SIGCONT) when the object ends or
// at thaw(), whatever the test did in between, so a failed check never leaves
// a stopped server behind. The constructor returns once every thread of them
// has stopped, not merely been told to.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace tolvan::testing {

// A process's or thread's state letter and parent, from its /proc stat file.
struct ProcessState {
    char state = 0;
    pid_t parent = 0;
};
// None once the process is gone, also when it ended between the opening of
// the file and its reading.
std::optional<ProcessState> processState(const std::filesystem::path& stat);

class FrozenProcesses {
public:
    explicit FrozenProcesses(pid_t root);
    ~FrozenProcesses();
    FrozenProcesses(const FrozenProcesses&) = delete;
    FrozenProcesses& operator=(const FrozenProcesses&) = delete;

    void thaw();
    // How many processes were stopped.
    std::size_t count() const { return stopped_.size(); }

private:
    std::vector<pid_t> stopped_;
};

}  // namespace tolvan::testing
