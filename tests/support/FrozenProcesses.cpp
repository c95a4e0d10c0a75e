#include "tests/support/FrozenProcesses.h"

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace tolvan::testing {
namespace {

// Every process's parent, from /proc/<pid>/stat (the field after the name,
// which may hold blanks and parentheses of its own).
std::multimap<pid_t, pid_t> childrenByParent() {
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::ifstream file(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent) children.emplace(parent, static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

}  // namespace

FrozenProcesses::FrozenProcesses(pid_t root) {
    // The parent first, so it starts no child that escapes.
    if (root <= 0 || ::kill(root, SIGSTOP) != 0) return;
    stopped_.push_back(root);
    const auto children = childrenByParent();
    for (std::size_t i = 0; i < stopped_.size(); ++i) {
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
