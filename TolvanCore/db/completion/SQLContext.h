#pragma once
// What SQL completion needs to know about a caret in SQL text: whether
// anything may be proposed there, the word being typed, the clause in force,
// what may come next, and which table sources and CTEs are visible. One pure
// analysis per call; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/sql/SQLDialect.h"
#include "TolvanCore/sql/SQLRange.h"

namespace tolvan {

struct SQLContext {
    // `From` also stands for JOIN positions; `Other` for USING, WINDOW, FOR,
    // INSERT and DELETE; `Limit` for LIMIT, OFFSET and FETCH.
    enum class Clause : std::uint8_t {
        None,
        With,
        Select,
        From,
        On,
        Where,
        GroupBy,
        OrderBy,
        Having,
        Limit,
        Update,
        Set,
        Into,
        Values,
        Returning,
        Other,
    };

    // What may be typed at the caret. Payload fields are only meaningful for
    // their kind and stay empty otherwise, so values compare field by field.
    struct Expect {
        enum class Kind : std::uint8_t {
            TableIn,          // schema: a table of that schema
            AfterTable,       // joined, aliasable
            Member,           // of: a member of what that name denotes
            AfterExpression,  // column
            Keywords,         // keywords: only these fit
            Nothing,
            Statement,
            Table,
            Expression,
            AfterStar,
            Type,
            Assignment,
            InsertColumns,
        };

        Kind kind = Kind::Nothing;
        std::string schema;
        bool joined = false;
        bool aliasable = false;
        std::string of;
        bool column = false;
        std::vector<std::string> keywords;

        static Expect make(Kind kind) { return Expect{kind}; }
        static Expect tableIn(std::string schema) { return Expect{Kind::TableIn, std::move(schema)}; }
        static Expect afterTable(bool joined, bool aliasable) {
            return Expect{Kind::AfterTable, {}, joined, aliasable};
        }
        static Expect member(std::string of) { return Expect{Kind::Member, {}, false, false, std::move(of)}; }
        static Expect afterExpression(bool column) {
            return Expect{Kind::AfterExpression, {}, false, false, {}, column};
        }
        static Expect keywordList(std::vector<std::string> words) {
            return Expect{Kind::Keywords, {}, false, false, {}, false, std::move(words)};
        }

        bool operator==(const Expect&) const = default;
    };

    // A table source or CTE visible at the caret.
    struct Source {
        std::string name;                  // token name; "" for a derived table
        std::optional<std::string> alias;  // lower-cased unless quoted
        std::optional<DBTable> table;      // the schema table the name resolves to
        std::vector<std::string> columns;  // output columns of a CTE or derived table
        int depth = 0;                     // in scope: 0 for the caret's own block, 1 for its enclosing one, ...

        bool operator==(const Source&) const = default;
    };

    Expect expect;
    Clause clause = Clause::None;
    std::string partial;  // the part of the word under the caret before it, lower-cased
    SQLRange range;       // where `partial` lies; (caret, 0) without one
    std::vector<Source> scope;
    std::vector<Source> ctes;
    bool hasFrom = false;
    std::optional<char16_t> next;  // the code unit right after the caret
    SQLDialect dialect;

    SQLContext() = default;
    // `caret` in UTF-16 code units, clamped to the text. Without a dialect,
    // the schema's kind decides (postgres when it names none of the four).
    SQLContext(std::u16string_view text, std::size_t caret, const DBSchema& schema,
               std::optional<SQLDialect> dialect = std::nullopt);

    bool operator==(const SQLContext&) const = default;
};

}  // namespace tolvan
