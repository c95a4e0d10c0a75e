#pragma once
// Turns the staged edits of an editable grid into the statements of one save
// (DELETEs, then UPDATEs, then INSERTs), and builds the read-back query that
// shows what MySQL and MariaDB stored. Every identifier is quoted for the
// target's dialect and every cell or key value is a bind value; user text
// never enters the statement text. Pure; any thread.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/write/WriteStatement.h"

namespace tolvan {

struct EditTarget;
struct GridEdits;

struct TableWrite {
    using Row = std::vector<std::optional<std::string>>;  // in grid column order; none is SQL NULL
    // The loaded values of an existing row, or null when the row is not in
    // memory. The pointer is read before the next call.
    using RowSource = std::function<const Row*(std::int64_t row)>;
    // True when the grid holds only a shortened copy of the cell.
    using ClipCheck = std::function<bool(std::int64_t row, std::int64_t column)>;

    // Why the edits cannot be saved, as the sentence shown to the user.
    struct Refused {
        std::string reason;
        bool operator==(const Refused&) const = default;
    };

    // How to read written rows back on engines without RETURNING.
    struct Refetch {
        std::optional<std::string> sql;  // none when no written row can be found by key
        std::vector<std::optional<std::string>> params;
        std::map<std::int64_t, std::vector<std::string>> updated;  // row number to its key after the write
        std::map<std::size_t, std::vector<std::string>> inserted;  // new-row index to its typed key
        std::vector<std::size_t> unkeyed;                          // new rows whose key the database fills

        // Nothing on postgres and sqlite (they answer through RETURNING) and for an empty key.
        static std::optional<Refetch> make(const EditTarget& target, const GridEdits& edits, const RowSource& row);
        // The first row whose key columns hold exactly these values.
        static const Row* row(const std::vector<std::string>& withKey, const std::vector<Row>& in,
                              const EditTarget& target);

        bool operator==(const Refetch&) const = default;
    };

    // All deletions (rows ascending), all updates (rows ascending, deleted rows
    // left out), then all insertions; the first refusal stops the build.
    static std::expected<std::vector<WriteStatement>, Refused> statements(const EditTarget& target,
                                                                          const GridEdits& edits, const RowSource& row,
                                                                          const ClipCheck& isClipped);
};

}  // namespace tolvan
