#pragma once
// The recent-items entries a window records when a card opens: their ids,
// titles, subtitles and payloads, and the texts of a diff range. Pure; any
// thread.

#include <string>
#include <string_view>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/workspace/RecentItem.h"

namespace tolvan::ui::RecentEntries {

// `connectionName` is the loaded connection's name, else its id.
RecentItem table(const std::string& connectionId, const std::string& connectionName, const std::string& schema,
                 const std::string& name, Timestamp now);
// None when the statement is blank.
std::optional<RecentItem> query(const std::string& connectionId, const std::string& connectionName,
                                std::string_view statement, Timestamp now);
// `repoName` is the repository's name, else the checkout id.
RecentItem diff(const std::string& checkout, const std::string& repoName, const std::string& from,
                const std::string& to, Timestamp now);
RecentItem file(const std::string& rootId, const std::string& path, Timestamp now);

// "commit abc12345" for a single commit, else the to side's name
// ("working tree", "staged", or the ref itself).
std::string diffTitle(const std::string& from, const std::string& to);
// "<to> → <from>" with the same names.
std::string diffRangeText(const std::string& from, const std::string& to);

}  // namespace tolvan::ui::RecentEntries
