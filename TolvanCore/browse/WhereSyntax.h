#pragma once
// The table card's filter bar: a small WHERE-like language of simple
// conditions joined by "and" (no OR, no parentheses around conditions, no
// functions), read into Filter values and written back as text, and the same
// filters as SQL conditions with bound values for statements the program
// writes itself. Pure functions; any thread.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/sql/SQLDialect.h"

namespace tolvan {

struct WhereSyntax {
    // Why the bar's text cannot be read, as the message the bar shows.
    struct Failure {
        std::string description;
        bool operator==(const Failure&) const = default;
    };

    // The filters of the typed text, in the order of its conditions.
    static std::expected<std::vector<Filter>, Failure> parse(std::string_view text);

    // The filters as the bar shows them: the conditions joined by " and ".
    // This is display text; SQL that runs uses `sql`.
    static std::string text(const std::vector<Filter>& filters);

    // The filters as SQL conditions joined by " and ": columns quoted for the
    // dialect, every value bound (appended to `params`, whose markers continue
    // from the values already there), so no value ever enters the statement
    // text. An operator that needs a value and has none binds the empty text;
    // `in` without values is the condition false. Never fails.
    static std::string sql(const std::vector<Filter>& filters, const SQLDialect& dialect,
                           std::vector<std::optional<std::string>>& params);

    // The same conditions as text that stands alone, each value written as
    // the dialect's string literal (quotes doubled, so a value never ends
    // its literal): for SQL handed to the user's editor, which carries no
    // parameters. Never fails.
    static std::string literalSQL(const std::vector<Filter>& filters, const SQLDialect& dialect);
};

}  // namespace tolvan
