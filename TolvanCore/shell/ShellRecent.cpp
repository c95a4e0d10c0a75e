#include "TolvanCore/shell/ShellRecent.h"

#include <algorithm>
#include <set>
#include <utility>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kShellRecentFields = [](auto& v, auto& field) { field("byOwner", v.byOwner); };

bool sameCommand(const ShellRecentEntry& a, const ShellRecentEntry& b) {
    return a.command == b.command && a.root == b.root && a.dir.value_or("") == b.dir.value_or("") &&
           a.service == b.service;
}

}  // namespace

std::string rootOwner(std::string_view rootId) {
    const std::size_t at = rootId.find("--");
    return std::string(at == std::string_view::npos ? rootId : rootId.substr(0, at));
}

void ShellRecent::add(ShellRecentEntry entry) {
    std::vector<ShellRecentEntry>& list = byOwner[rootOwner(entry.root)];
    std::erase_if(list, [&](const ShellRecentEntry& old) { return sameCommand(old, entry); });
    list.insert(list.begin(), std::move(entry));
    if (list.size() > kLimit) list.resize(kLimit);
}

std::vector<ShellRecentEntry> ShellRecent::entries(const std::vector<std::string>& roots) const {
    std::set<std::string> owners;
    std::vector<ShellRecentEntry> joined;
    for (const std::string& root : roots) {
        std::string owner = rootOwner(root);
        if (!owners.insert(owner).second) continue;
        if (const auto it = byOwner.find(owner); it != byOwner.end())
            joined.insert(joined.end(), it->second.begin(), it->second.end());
    }
    std::stable_sort(joined.begin(), joined.end(), [](const ShellRecentEntry& a, const ShellRecentEntry& b) {
        return a.at.millisSinceEpoch > b.at.millisSinceEpoch;
    });
    std::vector<ShellRecentEntry> answer;
    std::set<std::string_view> seen;
    for (const ShellRecentEntry& entry : joined) {
        if (answer.size() == kLimit) break;
        if (seen.insert(entry.command).second) answer.push_back(entry);
    }
    return answer;
}

void to_json(nlohmann::json& j, const ShellRecent& v) { encodeRecord(j, v, kShellRecentFields); }
void from_json(const nlohmann::json& j, ShellRecent& v) { decodeRecord(j, v, kShellRecentFields, "ShellRecent"); }

}  // namespace tolvan
