#pragma once
// What a write preview ran, kept between the preview and its apply: a query
// preview's statement, parameters and row count, or a grid save's statements.
// A preview can be applied once, within 10 minutes, on the connection it was
// made on; at most 100 are kept, and none survives a restart. The 10 minutes
// count on the monotonic clock: a wall clock stepped a day either way neither
// keeps a preview a day nor drops it at once.
// A plain value with no lock: its owner keeps it behind a mutex.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/WritePreview.h"
#include "TolvanCore/write/WriteStatement.h"

namespace tolvan {

class PreviewMemo {
public:
    struct Entry {
        std::string connection;
        std::optional<std::string> sql;                         // a query preview's statement
        std::vector<std::optional<std::string>> params;         // its parameters; empty for a grid save
        std::optional<std::int64_t> rows;                       // the preview's command-tag count
        std::optional<std::vector<WriteStatement>> statements;  // a grid save's statements
        bool operator==(const Entry&) const = default;
    };

    static constexpr std::int64_t kLifetimeMs = 600'000;
    static constexpr std::size_t kCapacity = 100;

    using Instant = BootClock::time_point;

    // Drops entries 10 minutes old or older at `at`, evicts the oldest when
    // 100 remain, keeps the entry under a new id and answers the preview,
    // which expires 10 minutes after the wall time `now`.
    WritePreview remember(Entry entry, bool wrote, Timestamp now, Instant at);
    // Removes the entry whatever follows (a preview is used up even by a
    // failed apply) and answers it when it is younger than 10 minutes and of
    // this connection. Throws DaemonError needs "preview_gone" otherwise.
    Entry take(const Uuid& id, const std::string& connection, Instant at);

    std::size_t size() const { return entries_.size(); }

private:
    struct Kept {
        Entry entry;
        Instant at;
    };
    std::unordered_map<Uuid, Kept> entries_;
};

}  // namespace tolvan
