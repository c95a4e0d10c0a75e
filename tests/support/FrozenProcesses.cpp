#include "tests/support/FrozenProcesses.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace tolvan::testing {
namespace {

bool isNumber(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The state letter and the parent of a /proc stat file (the fields after the
// name, which may hold blanks and parentheses of its own); no state when the
// file is gone.
std::optional<std::pair<char, pid_t>> stateAndParent(const std::filesystem::path& stat) {
    std::ifstream file(stat);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    if (!(rest >> state >> parent) || state.empty()) return std::nullopt;
    return std::pair{state[0], parent};
}

// Every process's parent.
std::multimap<pid_t, pid_t> childrenByParent() {
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (!isNumber(name)) continue;
        if (auto read = stateAndParent(entry.path() / "stat"))
            children.emplace(read->second, static_cast<pid_t>(std::stol(name)));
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
        const auto read = stateAndParent(entry.path() / "stat");
        if (read && read->first != 'T' && read->first != 't' && read->first != 'Z' && read->first != 'X') return false;
    }
    return true;
}

// How long a process may take to stop on a loaded machine before the test
// gives up on it rather than hang.
constexpr std::chrono::seconds kStopLimit{20};

}  // namespace

FrozenProcesses::FrozenProcesses(pid_t root) {
    // The parent first, and its children listed only once it has stopped,
    // so it starts no child that escapes.
    if (root <= 0 || ::kill(root, SIGSTOP) != 0) return;
    stopped_.push_back(root);
    const auto until = std::chrono::steady_clock::now() + kStopLimit;
    for (std::size_t i = 0; i < stopped_.size(); ++i) {
        while (!everyThreadStopped(stopped_[i])) {
            if (std::chrono::steady_clock::now() >= until) {
                const pid_t late = stopped_[i];
                thaw();
                throw std::runtime_error("process " + std::to_string(late) + " did not stop");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto children = childrenByParent();
        const auto [from, to] = children.equal_range(stopped_[i]);
        for (auto it = from; it != to; ++it)
            if (::kill(it->second, SIGSTOP) == 0) stopped_.push_back(it->second);
    }
}

FrozenProcesses::~FrozenProcesses() { thaw(); }

void FrozenProcesses::thaw() {
    for (const pid_t pid : stopped_) ::kill(pid, SIGCONT);
    stopped_.clear();
}

}  // namespace tolvan::testing
