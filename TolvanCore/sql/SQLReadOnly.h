#pragma once
// Whether a statement only reads, judged from its words, so that a caller
// offers to run it again as a read only when the box would take it as one.
// Conservative: anything it cannot tell is taken as a write. Pure; any thread.

#include <string_view>

#include "TolvanCore/sql/SQLDialect.h"

namespace tolvan {

struct SQLReadOnly {
    // True when the first word (after leading comments, semicolons and
    // opening parentheses) is SELECT, WITH, VALUES, TABLE, SHOW, EXPLAIN,
    // DESCRIBE or DESC, and no word of the text, quoted names, strings and
    // comments aside, is INSERT, UPDATE, DELETE, MERGE or INTO: a WITH that
    // writes in a part of its own, a SELECT ... INTO, a SELECT ... FOR UPDATE,
    // an EXPLAIN ANALYZE of a write and a RETURNING write all count as writes.
    static bool reads(std::string_view sql, SQLDialect dialect);
};

}  // namespace tolvan
