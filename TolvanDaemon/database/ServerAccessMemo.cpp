/*
 * Keeps each connection's rights with the time they were read and answers them only while that
 * read is recent enough.
 */
#include "TolvanDaemon/database/ServerAccessMemo.h"

#include <utility>

namespace tolvan {

std::optional<std::vector<std::string>> ServerAccessMemo::fresh(const std::string& connection, TimePoint now) const {
    auto found = known.find(connection);
    // The bound is exclusive: rights read exactly 30 s ago are stale.
    if (found == known.end() || now - found->second.at >= kFreshFor) return std::nullopt;
    return found->second.rights;
}

void ServerAccessMemo::store(const std::string& connection, std::vector<std::string> rights, TimePoint now) {
    known.insert_or_assign(connection, Known{std::move(rights), now});
}

void ServerAccessMemo::drop(const std::string& connection) { known.erase(connection); }

}  // namespace tolvan
