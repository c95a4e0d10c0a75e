#include "TolvanDaemon/files/SearchTurns.h"

namespace tolvan {

SearchTurns::Turn SearchTurns::take(const std::string& root) {
    std::scoped_lock lock(mutex_);
    Running& running = running_[root];
    running.stop.request_stop();
    running = Running{++next_, std::stop_source{}};
    return Turn(*this, root, running.number, running.stop.get_token());
}

void SearchTurns::end(const std::string& root, std::uint64_t number) {
    std::scoped_lock lock(mutex_);
    // A newer turn of the root stays until it ends itself.
    if (const auto it = running_.find(root); it != running_.end() && it->second.number == number) running_.erase(it);
}

}  // namespace tolvan
