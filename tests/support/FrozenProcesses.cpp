#include "tests/support/FrozenProcesses.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace tolvan::testing {

std::optional<ProcessState> processState(const std::filesystem::path& stat) {
    // Read with read(2), not a stream: a stream's buffer throws when the
    // read fails, as it does with ESRCH for a process that ended after the
    // file was opened.
    const int fd = ::open(stat.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ::close(fd);
            if (got < 0) return std::nullopt;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    // The fields after the name, which may hold blanks and parentheses of
    // its own.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    if (!(rest >> state >> parent) || state.empty()) return std::nullopt;
    return ProcessState{state[0], parent};
}

namespace {

bool isNumber(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Every process's parent.
std::multimap<pid_t, pid_t> childrenByParent() {
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (!isNumber(name)) continue;
        if (auto read = processState(entry.path() / "stat"))
            children.emplace(read->parent, static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

// Whether every thread of the process has stopped (or is gone): kill()
// returns once one thread was told, and the others stop only when that one
// runs, so until then a thread of a busy or unlucky process still answers.
bool everyThreadStopped(pid_t pid) {
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
        if (!isNumber(entry.path().filename().string())) continue;
        const auto read = processState(entry.path() / "stat");
        if (read && read->state != 'T' && read->state != 't' && read->state != 'Z' && read->state != 'X') return false;
    }
    return true;
}

// How long a process may take to stop on a loaded machine before the test
// gives up on it rather than hang.
constexpr std::chrono::seconds kStopLimit{20};

}  // namespace

FrozenProcesses::FrozenProcesses(pid_t root) {
    if (root <= 0 || ::kill(root, SIGSTOP) != 0) return;
    stopped_.push_back(root);
    const auto until = std::chrono::steady_clock::now() + kStopLimit;
    // One level of the tree at a time, and the children of a level listed
    // (one read of /proc for the whole level) only once every process of it
    // has stopped, so none starts a child that escapes.
    for (std::size_t level = 0; level < stopped_.size();) {
        const std::size_t end = stopped_.size();
        for (std::size_t i = level; i < end; ++i) {
            while (!everyThreadStopped(stopped_[i])) {
                if (std::chrono::steady_clock::now() >= until) {
                    const pid_t late = stopped_[i];
                    thaw();
                    throw std::runtime_error("process " + std::to_string(late) + " did not stop");
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        const auto children = childrenByParent();
        for (std::size_t i = level; i < end; ++i) {
            const auto [from, to] = children.equal_range(stopped_[i]);
            for (auto it = from; it != to; ++it)
                if (::kill(it->second, SIGSTOP) == 0) stopped_.push_back(it->second);
        }
        level = end;
    }
}

FrozenProcesses::~FrozenProcesses() { thaw(); }

void FrozenProcesses::thaw() {
    for (const pid_t pid : stopped_) ::kill(pid, SIGCONT);
    stopped_.clear();
}

}  // namespace tolvan::testing
