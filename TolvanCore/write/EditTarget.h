#pragma once
// The one table an editable grid writes to, and the decision whether a grid
// may be edited at all: its columns must be columns of one ordinary table of
// the loaded schema, and a key of that table must lie among them. Pure
// functions; any thread.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/query/QueryResult.h"
#include "TolvanCore/sql/SQLDialect.h"

namespace tolvan {

struct DBSchema;
struct DBTable;

struct EditTarget {
    // Why a grid cannot be edited, as the sentence shown to the user.
    struct NotEditable {
        std::string reason;
        bool operator==(const NotEditable&) const = default;
    };

    std::string schema;
    std::string table;
    std::vector<std::string> columns;  // the grid's columns by their names in the table, in grid order
    std::vector<std::string> types;    // as the result or page reported them, same order
    std::vector<std::size_t> key;      // positions in `columns`, in key order; never empty in a made target
    SQLDialect dialect;

    // A query result's target: its columns traced back through their source
    // table and column numbers. No schema or no family: as described below.
    static std::expected<EditTarget, NotEditable> make(const DBSchema* schema, std::optional<SQLDialect::Family> family,
                                                       const std::vector<QueryResult::Column>& columns);
    // A browsed table's target, the grid's columns named as the table names them.
    static std::expected<EditTarget, NotEditable> make(const DBTable& table,
                                                       const std::vector<QueryResult::Column>& columns,
                                                       SQLDialect::Family family);
    // The primary key, else the first unique, non-partial index over not-null
    // columns; nothing when the table has neither.
    static std::optional<std::vector<std::string>> keyColumns(const DBTable& table);

    bool operator==(const EditTarget&) const = default;
};

}  // namespace tolvan

template <>
struct std::hash<tolvan::EditTarget> {
    std::size_t operator()(const tolvan::EditTarget& t) const noexcept;
};
