/*
 * Holds previews under random ids until they are taken, outlive their lifetime or are pushed out
 * by newer ones; each id can be taken once.
 */
#include "TolvanDaemon/database/PreviewMemo.h"

#include <algorithm>
#include <iterator>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {

namespace {
constexpr std::chrono::milliseconds kLifetime{PreviewMemo::kLifetimeMs};
}  // namespace

WritePreview PreviewMemo::remember(Entry entry, bool wrote, Timestamp now, Instant at) {
    // Expired entries go first, so a live one is evicted only when live ones alone fill the memo.
    std::erase_if(entries_, [at](const auto& item) { return at - item.second.at >= kLifetime; });
    if (entries_.size() >= kCapacity) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                       [](const auto& a, const auto& b) { return a.second.at < b.second.at; });
        entries_.erase(oldest);
    }
    Uuid id = Uuid::random();
    while (entries_.contains(id)) id = Uuid::random();
    // Read before the move below empties entry.
    const std::optional<std::int64_t> rows = entry.rows;
    entries_.emplace(id, Kept{std::move(entry), at});
    // The caller's expiry comes from now, while take() measures age from at.
    return WritePreview{
        .id = id, .wrote = wrote, .rows = rows, .expires = Timestamp{now.millisSinceEpoch + kLifetimeMs}};
}

PreviewMemo::Entry PreviewMemo::take(const Uuid& id, const std::string& connection, Instant at) {
    // Extracting removes the entry before the checks, so a take that comes late or names another
    // connection uses the preview up too.
    auto node = entries_.extract(id);
    if (!node.empty()) {
        const Kept& kept = node.mapped();
        if (at - kept.at < kLifetime && kept.entry.connection == connection) return std::move(node.mapped().entry);
    }
    throw DaemonError::needs(std::string(previewGoneCode),
                             "that preview is gone (10 min, or the box restarted): preview it again");
}

}  // namespace tolvan
