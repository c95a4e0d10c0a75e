#pragma once
// Proposals at the caret of a SQL text: tables and columns of the schema,
// keywords that fit the clause, operators, functions and types of the dialect,
// and join conditions from foreign keys, ranked best first. Pure functions
// with no state or cache; any thread. Offsets are UTF-16 units.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/sql/SQLRange.h"

namespace tolvan {

struct SQLCompletion {
    struct Entry {
        enum class Kind { Column, Table, Keyword, Op, Function, Type };

        std::string text;  // shown and matched
        Kind kind = Kind::Keyword;
        std::string detail;  // a column's type, a table's row estimate, a category or a note
        std::string owner;   // the table of a column, the schema of a table
        std::string insert;  // what acceptance inserts
        int caretBack = 0;   // units the caret steps back after inserting (0 or 1)

        // An entry that inserts its own text.
        static Entry make(std::string text, Kind kind, std::string detail = {}, std::string owner = {});
        bool operator==(const Entry&) const = default;
    };

    struct Result {
        SQLRange range;              // replaced on acceptance: the typed word up to the caret
        std::vector<Entry> entries;  // best first, at most 50
        bool eager = false;          // worth opening although nothing is typed
        bool operator==(const Result&) const = default;
    };

    struct Function {
        std::string name;
        std::string detail;  // its category
        bool brackets = true;
        bool arguments = true;
    };

    static constexpr std::size_t kMaxEntries = 50;

    // `statement`: the range of the statement under the caret, when the editor
    // knows it; only that statement is analysed then.
    static Result complete(std::u16string_view text, std::size_t caret, const DBSchema& schema,
                           const std::vector<std::string>& recent, std::optional<SQLRange> statement = std::nullopt,
                           std::optional<SQLDialect::Family> dialect = std::nullopt);

    // A bare filter condition of `table`, completed as if it stood after WHERE.
    static Result completeFilter(std::u16string_view text, std::size_t caret, const DBTable& table,
                                 const std::vector<std::string>& recent, SQLDialect::Family dialect);

    // The built-in functions of a dialect: the common list, then the dialect's own.
    static const std::vector<Function>& functions(SQLDialect::Family family);
};

}  // namespace tolvan

template <>
struct std::hash<tolvan::SQLCompletion::Entry> {
    std::size_t operator()(const tolvan::SQLCompletion::Entry& e) const noexcept {
        return std::hash<std::string>()(e.text) ^ (std::hash<std::string>()(e.insert) << 1) ^
               (std::hash<std::string>()(e.owner) << 2) ^ (std::hash<std::string>()(e.detail) << 3) ^
               (static_cast<std::size_t>(e.kind) << 4) ^ static_cast<std::size_t>(e.caretBack);
    }
};
