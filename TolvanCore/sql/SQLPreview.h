#pragma once
// Rewrites a write statement so that a preview run answers the rows it
// touches. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

struct SQLPreview {
    // An INSERT, UPDATE or DELETE without a RETURNING word, cut after its last
    // token (trailing semicolons, comments and white space dropped) and
    // followed by a line break and "RETURNING *". Nothing for any other
    // statement, for one that already answers rows, and for a statement whose
    // first word is WITH (its rows are not ours to add to).
    static std::optional<std::string> returningClause(std::string_view sql);
};

}  // namespace tolvan
