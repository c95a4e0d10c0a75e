/*
 * Keeps a list of recently opened things sorted and bounded, and converts its entries to and from
 * JSON. Opening something goes through bump, which replaces the earlier entry with the same id and
 * hands the list to trimmed for ordering and cutting.
 */
#include "TolvanCore/workspace/RecentItem.h"

#include <algorithm>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<RecentItem::Kind> kRecentItemKindNames[] = {
    {RecentItem::Kind::Table, "table"},         {RecentItem::Kind::Sql, "sql"},
    {RecentItem::Kind::Diff, "diff"},           {RecentItem::Kind::File, "file"},
    {RecentItem::Kind::Workspace, "workspace"},
};

constexpr auto kRecentItemFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("kind", v.kind);
    field("title", v.title);
    field("subtitle", v.subtitle, kDefaulted);
    field("payload", v.payload, kDefaulted);
    field("openedAt", v.openedAt);
    field("pinned", v.pinned, kDefaulted);
};

}  // namespace

std::vector<RecentItem> RecentItem::trimmed(std::vector<RecentItem> items, std::size_t limit) {
    // Stability matters for equal times: bump puts its item first, and it stays ahead of entries
    // opened at the same instant.
    std::stable_sort(items.begin(), items.end(),
                     [](const RecentItem& a, const RecentItem& b) { return a.openedAt > b.openedAt; });
    std::vector<RecentItem> out;
    out.reserve(items.size());
    // Pinned entries are copied out first and do not use up the limit.
    for (const auto& item : items)
        if (item.pinned) out.push_back(item);
    std::size_t unpinned = 0;
    // With limit 2 and times 9, 8 (pinned), 7, 6 the result is 8, 9, 7. A limit of 0 leaves just
    // the pinned entries.
    for (auto& item : items) {
        if (item.pinned || unpinned >= limit) continue;
        out.push_back(std::move(item));
        ++unpinned;
    }
    return out;
}

std::vector<RecentItem> RecentItem::bump(RecentItem item, const std::vector<RecentItem>& items, std::size_t limit) {
    const auto earlier = std::find_if(items.begin(), items.end(), [&](const RecentItem& e) { return e.id == item.id; });
    // The earlier entry's pin overrides the flag passed in, so reopening neither pins nor unpins;
    // a new id keeps its own flag.
    if (earlier != items.end()) item.pinned = earlier->pinned;
    std::vector<RecentItem> candidates;
    candidates.reserve(items.size() + 1);
    candidates.push_back(item);
    for (const auto& entry : items)
        if (entry.id != item.id) candidates.push_back(entry);
    return trimmed(std::move(candidates), limit);
}

void to_json(nlohmann::json& j, RecentItem::Kind v) { encodeEnum(j, v, kRecentItemKindNames); }
void from_json(const nlohmann::json& j, RecentItem::Kind& v) { decodeEnum(j, v, kRecentItemKindNames); }
void to_json(nlohmann::json& j, const RecentItem& v) { encodeRecord(j, v, kRecentItemFields); }
void from_json(const nlohmann::json& j, RecentItem& v) { decodeRecord(j, v, kRecentItemFields, "RecentItem"); }

}  // namespace tolvan
