/*
 * Follows one SQL statement token by token and collects its query blocks with their table sources,
 * CTEs and output columns. consume() takes the token indexes in rising order from 0, and finish()
 * flushes what is still open at the end. levels_ is a stack with one Level for the statement and
 * one per open subquery; other parentheses merely raise a level's depth. A Level holds the running
 * state, such as the clause and the half-read reference, and points to the Block that receives the
 * results.
 */
#include "TolvanCore/db/completion/SQLContextParser.h"

#include <string_view>
#include <unordered_set>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

using Kind = SQLTokenKind;

const std::unordered_set<std::string_view>& reservedWords() {
    static const std::unordered_set<std::string_view> words = {
        "select", "from",      "where",     "and",     "or",           "not",      "in",      "is",        "null",
        "true",   "false",     "as",        "on",      "using",        "join",     "left",    "right",     "inner",
        "outer",  "full",      "cross",     "natural", "lateral",      "only",     "group",   "order",     "by",
        "having", "limit",     "offset",    "fetch",   "for",          "window",   "union",   "intersect", "except",
        "all",    "distinct",  "set",       "values",  "returning",    "into",     "update",  "delete",    "insert",
        "with",   "recursive", "case",      "when",    "then",         "else",     "end",     "asc",       "desc",
        "nulls",  "first",     "last",      "between", "like",         "ilike",    "similar", "exists",    "any",
        "some",   "over",      "partition", "filter",  "materialized", "interval", "cast",    "default",
    };
    return words;
}

bool isNameToken(const SQLToken& t) { return t.kind == Kind::Word || t.kind == Kind::Quoted; }

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    auto asciiLower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    bool ascii = true;
    for (unsigned char c : a) ascii = ascii && c < 128;
    for (unsigned char c : b) ascii = ascii && c < 128;
    // Byte-wise lowering covers ASCII alone. Other text goes through lowercased(), and does so
    // before the size test, since a change of case can change the UTF-8 length.
    if (!ascii) return lowercased(std::string_view(a)) == lowercased(std::string_view(b));
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(static_cast<unsigned char>(a[i])) != asciiLower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Closes a subquery in its parent's item. The range is empty at 0 and tells nothing about where
// the parenthesis lies.
const SQLToken& closingParenthesis() {
    static const SQLToken token{Kind::Symbol, SQLRange{0, 0}, std::u16string_view(u")"), true};
    return token;
}

}  // namespace

bool SQLContextParser::isReserved(std::string_view lowerWord) { return reservedWords().contains(lowerWord); }

// Unwinds the parent chain in a loop, since letting each shared_ptr destroy the next would recurse
// once per nesting level. A parent held by nobody else gives up its own parent before it dies; the
// walk stops at a block that is still shared.
SQLContextParser::Block::~Block() {
    std::shared_ptr<Block> up = std::move(parent);
    while (up && up.use_count() == 1) {
        std::shared_ptr<Block> next = std::move(up->parent);
        up.reset();
        up = std::move(next);
    }
}

// Named items come first and stars after them, whatever their order in the select list: "select
// u.*, 1 as n from users u" gives n and then the columns of users. Stars are expanded this late
// because FROM follows the select list.
std::vector<std::string> SQLContextParser::Block::outputColumns() const {
    std::vector<std::string> out = names;
    for (const auto& star : stars) {
        for (const Source& source : sources) {
            if (star && !(source.name == *star || (source.alias && *source.alias == *star))) continue;
            if (source.table) {
                for (const DBColumn& column : source.table->columns) out.push_back(column.name);
            } else {
                out.insert(out.end(), source.columns.begin(), source.columns.end());
            }
        }
    }
    return out;
}

SQLContextParser::SQLContextParser(const std::vector<SQLToken>& tokens, const DBSchema& schema)
    : tokens_(tokens), schema_(schema) {
    auto root = std::make_shared<Block>();
    blocks_[-1] = root;
    Level level;
    level.block = root;
    // first keeps pointing at the opening branch when UNION replaces block; closeLevel() takes the
    // output columns from it.
    level.first = root;
    levels_.push_back(std::move(level));
}

void SQLContextParser::consume(std::size_t i) {
    const SQLToken& T = tokens_[i];

    // After a dot even a keyword counts as a name part. A token that doesn't continue the name
    // closes the reference and is then handled below in its own right, as "where" is in "from
    // users where".
    if (!current().refParts.empty()) {
        Level& L = current();
        if (T.isSymbol(".") && !L.refAwaitsPart) {
            L.refAwaitsPart = true;
            return;
        }
        if (isNameToken(T) && L.refAwaitsPart) {
            L.refParts.push_back(T.name());
            L.refAwaitsPart = false;
            return;
        }
        finishReference();
    }

    if (T.isSymbol("(")) {
        if (i + 1 < tokens_.size() && tokens_[i + 1].kind == Kind::Word) {
            const SQLToken& next = tokens_[i + 1];
            if (next.isKeyword("select") || next.isKeyword("with") || next.isKeyword("values")) {
                openLevel(i);
                return;
            }
        }
        Level& L = current();
        // In "with t (a, b) as" this parenthesis starts the column list; setting cteColumns makes
        // the code below gather a and b.
        if (L.clause == Clause::With && L.cteName) L.cteColumns = std::vector<std::string>{};
        ++L.depth;
        L.item.push_back(T);
        return;
    }

    if (T.isSymbol(")")) {
        Level& L = current();
        // Depth is used up first, so a parenthesis at depth 0 ends the subquery. In the outermost
        // level it has no partner and is ignored.
        if (L.depth >= 1) {
            --L.depth;
            L.item.push_back(T);
            return;
        }
        if (levels_.size() < 2) return;
        finishReference();
        finishItem();
        closeLevel();
        return;
    }

    {
        Level& L = current();
        if (L.clause == Clause::With && L.depth > 0) {
            if (!L.cteColumns) L.item.push_back(T);
            else if (isNameToken(T)) L.cteColumns->push_back(T.name());
            return;
        }
        // Inside plain parentheses no word starts a clause: the "from" in "extract(year from d)"
        // joins the item and the clause stays as it is.
        if (L.depth > 0) {
            L.item.push_back(T);
            return;
        }
    }
    if (T.kind == Kind::Word && clauseKeyword(T, i)) return;

    Level& L = current();
    switch (L.clause) {
        case Clause::None: return;
        case Clause::With:
            if (!isNameToken(T) || L.cteName) return;
            if (T.kind == Kind::Word) {
                const std::string lower = T.lower();
                if (lower == "as" || lower == "recursive" || lower == "materialized" || lower == "not") return;
            }
            L.cteName = T.name();
            return;
        case Clause::Select:
            if (T.isSymbol(",")) finishItem();
            else L.item.push_back(T);
            return;
        case Clause::From:
        case Clause::Update:
        case Clause::Into:
            if (T.isSymbol(",")) {
                L.expectRef = true;
                L.refJoined = false;
                L.aliasTarget.reset();
                return;
            }
            if (L.expectRef) {
                if (T.isKeyword("lateral") || T.isKeyword("only")) return;
                if (isNameToken(T)) {
                    L.expectRef = false;
                    L.refParts = {T.name()};
                } else {
                    L.aliasTarget.reset();
                }
                return;
            }
            if (L.aliasTarget) {
                // A reserved word can't be an unquoted alias: in "from users left join" the word
                // "left" ends the wait, while "as" keeps it open for the name.
                if (T.kind == Kind::Word && isReserved(T.lower())) {
                    if (!T.isKeyword("as")) L.aliasTarget.reset();
                    return;
                }
                if (isNameToken(T)) {
                    if (*L.aliasTarget < L.block->sources.size()) L.block->sources[*L.aliasTarget].alias = T.name();
                }
                L.aliasTarget.reset();
            }
            return;
        default: return;
    }
}

void SQLContextParser::openLevel(std::size_t i) {
    Level& L = current();
    Purpose purpose;
    // What the parent was waiting for decides the purpose, which closeLevel() acts on. The CTE
    // name is moved out and reset so that the next one in the WITH list can be read.
    if (L.clause == Clause::With && L.cteName) {
        purpose.kind = Purpose::Kind::Cte;
        purpose.cteName = std::move(*L.cteName);
        purpose.cteColumns = std::move(L.cteColumns);
        L.cteName.reset();
        L.cteColumns.reset();
    } else if (L.expectRef) {
        purpose.kind = Purpose::Kind::Derived;
        L.expectRef = false;
    } else {
        purpose.kind = Purpose::Kind::Expression;
        // closeLevel() adds the matching ")", so the parent's item ends in a symbol and a scalar
        // subquery without an alias yields no column name.
        L.item.push_back(tokens_[i]);
    }
    auto block = std::make_shared<Block>();
    block->id = static_cast<int>(i);
    block->parent = L.block;
    blocks_[block->id] = block;
    Level level;
    level.block = block;
    level.first = block;
    level.purpose = std::move(purpose);
    levels_.push_back(std::move(level));
}

// Returns true if the word opened a clause; false leaves it to consume() as an ordinary word. Some
// words depend on the clause in force: "on" in "select distinct on" and "update" in "for update"
// are declined.
bool SQLContextParser::clauseKeyword(const SQLToken& T, std::size_t i) {
    const std::string w = T.lower();
    const Clause clause = current().clause;
    if (w == "with") {
        if (clause != Clause::None) return false;
        switchClause(Clause::With);
    } else if (w == "select") {
        switchClause(Clause::Select);
    } else if (w == "from") {
        if (clause == Clause::From) return false;
        switchClause(Clause::From);
        current().expectRef = true;
        current().refJoined = false;
        current().block->hasFrom = true;
    } else if (w == "join") {
        switchClause(Clause::From);
        current().expectRef = true;
        current().refJoined = true;
    } else if (w == "on") {
        if (clause != Clause::From) return false;
        switchClause(Clause::On);
    } else if (w == "using") {
        if (clause != Clause::From) return false;
        switchClause(Clause::Other);
    } else if (w == "where") {
        switchClause(Clause::Where);
    } else if (w == "group") {
        switchClause(Clause::GroupBy);
    } else if (w == "order") {
        switchClause(Clause::OrderBy);
    } else if (w == "having") {
        switchClause(Clause::Having);
    } else if (w == "limit" || w == "offset" || w == "fetch") {
        switchClause(Clause::Limit);
    } else if (w == "window" || w == "for") {
        switchClause(Clause::Other);
    } else if (w == "returning") {
        switchClause(Clause::Returning);
    } else if (w == "values") {
        if (clause == Clause::Select) return false;
        switchClause(Clause::Values);
    } else if (w == "insert" || w == "delete") {
        switchClause(Clause::Other);
    } else if (w == "update") {
        if (clause != Clause::None && clause != Clause::With) return false;
        switchClause(Clause::Update);
        current().expectRef = true;
    } else if (w == "set") {
        if (clause != Clause::Update) return false;
        switchClause(Clause::Set);
    } else if (w == "into") {
        switchClause(Clause::Into);
        current().expectRef = true;
    } else if (w == "union" || w == "intersect" || w == "except") {
        // This flushes the old branch before its block is replaced. The new block is a sibling
        // with the same parent, so it doesn't see the first branch's tables, while the copied ctes
        // keep the WITH names visible.
        switchClause(Clause::None);
        Level& L = current();
        auto block = std::make_shared<Block>();
        block->id = static_cast<int>(i);
        block->parent = L.block->parent;
        block->ctes = L.block->ctes;
        blocks_[block->id] = block;
        L.block = block;
    } else {
        return false;
    }
    return true;
}

void SQLContextParser::switchClause(Clause clause) {
    // Both calls must come before the clause changes, because finishItem() records names while the
    // clause is still Select. In "select a from" it is the word "from" that stores a.
    finishReference();
    finishItem();
    Level& L = current();
    L.clause = clause;
    L.expectRef = false;
    L.aliasTarget.reset();
}

void SQLContextParser::finishReference() {
    Level& L = current();
    if (L.refParts.empty()) return;
    std::vector<std::string> parts = std::move(L.refParts);
    L.refParts.clear();
    L.refAwaitsPart = false;
    Source source;
    source.name = parts.back();
    std::optional<std::string> qualifier;
    if (parts.size() >= 2) qualifier = parts[parts.size() - 2];

    bool foundCte = false;
    if (!qualifier) {
        // An unqualified name is sought among the CTEs from the inner block outwards, so a CTE
        // hides a schema table of the same name. A qualified name skips this step.
        for (const Block* b = L.block.get(); b && !foundCte; b = b->parent.get()) {
            for (const Source& cte : b->ctes) {
                if (cte.name == source.name) {
                    source.columns = cte.columns;
                    foundCte = true;
                    break;
                }
            }
        }
    }
    if (!foundCte) {
        for (const DBTable& table : schema_.tables) {
            if (equalIgnoringCase(table.name, source.name) &&
                (!qualifier || equalIgnoringCase(table.schema, *qualifier))) {
                source.table = table;
                break;
            }
        }
    }
    // A name that matched nothing is still recorded, without table or columns. aliasTarget is an
    // index, so it stays right when sources grows.
    L.block->sources.push_back(std::move(source));
    L.aliasTarget = L.block->sources.size() - 1;
}

void SQLContextParser::finishItem() {
    Level& L = current();
    if (L.clause == Clause::Select && !L.item.empty()) {
        // The last token names the column: "u.name" gives name, "count(x) as total" gives total,
        // and "count(x)" ends in a symbol and gives none.
        const SQLToken& last = L.item.back();
        if (last.kind == Kind::Quoted) {
            L.block->names.push_back(last.name());
        } else if (last.kind == Kind::Word) {
            if (!isReserved(last.lower())) L.block->names.push_back(last.name());
        } else if (last.isSymbol("*")) {
            const std::size_t n = L.item.size();
            // A lone star stands for every source. "u.*" makes three tokens, and the one before
            // the dot, u, is kept as the qualifier.
            if (n == 1) {
                L.block->stars.emplace_back(std::nullopt);
            } else if (n >= 3 && L.item[n - 2].isSymbol(".")) {
                L.block->stars.emplace_back(L.item[n - 3].name());
            }
        }
    }
    L.item.clear();
}

// Hands a finished subquery to its parent. The level is popped first so that current() is the
// parent, which means at least two levels must exist.
void SQLContextParser::closeLevel() {
    Level closing = std::move(levels_.back());
    levels_.pop_back();
    Level& P = current();
    switch (closing.purpose.kind) {
        case Purpose::Kind::Statement: break;
        case Purpose::Kind::Expression: P.item.push_back(closingParenthesis()); break;
        case Purpose::Kind::Derived: {
            Source source;
            source.columns = closing.first->outputColumns();
            // The name stays empty; an alias that follows, as in "from (select id from t) s", is
            // filled in through aliasTarget.
            P.block->sources.push_back(std::move(source));
            P.aliasTarget = P.block->sources.size() - 1;
            break;
        }
        case Purpose::Kind::Cte: {
            Source source;
            source.name = closing.purpose.cteName;
            if (closing.purpose.cteColumns && !closing.purpose.cteColumns->empty())
                source.columns = *closing.purpose.cteColumns;
            else source.columns = closing.first->outputColumns();
            P.block->ctes.push_back(std::move(source));
            break;
        }
    }
}

// Closes subqueries that are still open, innermost first, so that a parent sees the columns of its
// derived tables. After each close the parent is current and may hold an unfinished item of its
// own, hence the repeated flush.
void SQLContextParser::finish() {
    finishReference();
    finishItem();
    while (levels_.size() >= 2) {
        closeLevel();
        finishReference();
        finishItem();
    }
}

}  // namespace tolvan
