#pragma once
// One entry of a project's list of recently opened things, and the two pure
// operations that keep such a list in shape.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct RecentItem {
    // Strict on the wire: an unknown kind fails the entry and its list.
    enum class Kind { Table, Sql, Diff, File, Workspace };

    std::string id;
    Kind kind = Kind::Table;
    std::string title;
    std::string subtitle;                        // absent on the wire reads as ""
    std::map<std::string, std::string> payload;  // absent reads as {}
    Timestamp openedAt;
    bool pinned = false;  // absent reads as false

    // Newest first (stable), every pinned entry, then the first `limit` unpinned ones.
    static std::vector<RecentItem> trimmed(std::vector<RecentItem> items, std::size_t limit);
    // `item` put first, inheriting the pin of an earlier entry with its id;
    // every other entry with that id dropped; then trimmed.
    static std::vector<RecentItem> bump(RecentItem item, const std::vector<RecentItem>& items, std::size_t limit);

    bool operator==(const RecentItem&) const = default;
};

void to_json(nlohmann::json& j, RecentItem::Kind v);
void from_json(const nlohmann::json& j, RecentItem::Kind& v);
void to_json(nlohmann::json& j, const RecentItem& v);
void from_json(const nlohmann::json& j, RecentItem& v);

}  // namespace tolvan
