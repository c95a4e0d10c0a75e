/*
 * Turns SQL text and a caret into a SQLContext. The constructor lexes the text, gives up when the
 * caret lies in a literal, cuts out the statement around it and runs SQLContextParser twice. The
 * run over the tokens before the typed word tells the clause and level at the caret; the run over
 * the whole statement supplies the sources, so a FROM after the caret counts too. expectation()
 * then maps that level and the last tokens to what may follow, leaving the general cases to
 * clauseRules().
 */
#include "TolvanCore/db/completion/SQLContext.h"

#include <string_view>
#include <unordered_set>

#include "TolvanCore/db/completion/SQLContextParser.h"
#include "TolvanCore/sql/SQLLexer.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

using Kind = SQLTokenKind;
using Expect = SQLContext::Expect;
using Clause = SQLContext::Clause;

// Keywords after which an operand is due. A reserved word missing here, such as "null" or "end",
// counts in wordRules() as a finished expression.
const std::unordered_set<std::string_view>& expressionWords() {
    static const std::unordered_set<std::string_view> words = {
        "select", "distinct", "where",  "on",     "and",    "or",      "not",     "when",  "then",
        "else",   "case",     "having", "by",     "in",     "between", "like",    "ilike", "returning",
        "all",    "any",      "some",   "exists", "values", "set",     "similar", "to",
    };
    return words;
}

bool startsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// For "from users " refParts still holds "users", so an alias may follow. For "from users u " the
// alias has been stored and aliasTarget cleared, so the result is not aliasable.
Expect tableList(const SQLContextParser::Level& level) {
    if (!level.refParts.empty() || level.aliasTarget) return Expect::afterTable(level.refJoined, true);
    if (!level.block->sources.empty()) return Expect::afterTable(level.refJoined, false);
    return Expect::make(Expect::Kind::Nothing);
}

Expect symbolRules(const SQLContextParser::Level& level, const SQLToken& last, const SQLToken* prev) {
    if (last.isSymbol("*")) {
        // The token before tells a column star from a multiplication: "select *" and "u.*" are
        // stars, while "price *" still needs its right operand.
        const bool allColumns = !prev || prev->isKeyword("select") || prev->isKeyword("distinct") ||
                                prev->isSymbol(",") || prev->isSymbol("(") || prev->isSymbol(".");
        if (!allColumns) return Expect::make(Expect::Kind::Expression);
        if (level.clause == Clause::Select && level.depth == 0) return Expect::make(Expect::Kind::AfterStar);
        return Expect::afterExpression(false);
    }
    if (last.isSymbol(")")) return Expect::afterExpression(false);
    return Expect::make(Expect::Kind::Expression);
}

Expect wordRules(const SQLToken& last) {
    switch (last.kind) {
        case Kind::Quoted: return Expect::afterExpression(true);
        case Kind::String:
        case Kind::Number:
        case Kind::Param: return Expect::afterExpression(false);
        default: break;
    }
    const std::string lower = last.lower();
    if (expressionWords().contains(lower)) return Expect::make(Expect::Kind::Expression);
    return Expect::afterExpression(!SQLContextParser::isReserved(lower));
}

Expect clauseRules(const SQLContextParser::Level& level, const SQLToken& last, const SQLToken* prev) {
    const bool lastIsSymbol = last.kind == Kind::Symbol;
    switch (level.clause) {
        case Clause::None:
        case Clause::With:
        case Clause::Limit:
        case Clause::Other: return Expect::make(Expect::Kind::Nothing);
        case Clause::From:
        case Clause::Update: return tableList(level);
        case Clause::Into:
            if (level.depth > 0) return Expect::make(Expect::Kind::InsertColumns);
            return tableList(level);
        case Clause::Set:
            // The start of an assignment asks for its target. In "set a = " the last token is "=",
            // so control leaves the switch and symbolRules() asks for an expression.
            if (level.depth == 0 && (last.isKeyword("set") || last.isSymbol(",")))
                return Expect::make(Expect::Kind::Assignment);
            break;
        default: break;
    }
    return lastIsSymbol ? symbolRules(level, last, prev) : wordRules(last);
}

// The decision of `expect` from the level at the caret and the tokens before
// the partial word.
Expect expectation(const SQLContextParser::Level& level, const std::vector<SQLToken>& tokens) {
    if (tokens.empty()) return Expect::make(Expect::Kind::Statement);
    const SQLToken& last = tokens.back();
    const SQLToken* prev = tokens.size() >= 2 ? &tokens[tokens.size() - 2] : nullptr;
    if (last.kind == Kind::Symbol) {
        if (last.isSymbol(".") && prev && (prev->kind == Kind::Word || prev->kind == Kind::Quoted)) {
            // In "from public." the parser holds one part and waits for the next, so the name is a
            // schema. In "where u." no reference is open, and members of u are due.
            if (level.refParts.size() == 1 && level.refAwaitsPart) return Expect::tableIn(prev->name());
            return Expect::member(prev->name());
        }
        if (last.isSymbol("::")) return Expect::make(Expect::Kind::Type);
        // Must precede the clause rules: in "from a, " the block already has a source, so
        // tableList() would answer with what follows a table.
        if (level.expectRef) return Expect::make(Expect::Kind::Table);
        return clauseRules(level, last, prev);
    }
    if (level.expectRef) return Expect::make(Expect::Kind::Table);
    if (last.kind == Kind::Word) {
        const std::string w = last.lower();
        if (w == "group" || w == "order" || w == "partition") return Expect::keywordList({"by"});
        if (w == "left" || w == "right" || w == "full") return Expect::keywordList({"join", "outer join"});
        if (w == "inner" || w == "cross" || w == "natural" || w == "outer") return Expect::keywordList({"join"});
        if (w == "is") return Expect::keywordList({"null", "not null", "true", "false", "distinct from"});
        if (w == "not" && prev && prev->isKeyword("is"))
            return Expect::keywordList({"null", "true", "false", "distinct from"});
        if (w == "nulls") return Expect::keywordList({"first", "last"});
        if (w == "union" || w == "intersect" || w == "except") return Expect::keywordList({"all", "select"});
        if (w == "as") return Expect::make(Expect::Kind::Nothing);
    }
    return clauseRules(level, last, prev);
}

// Whether the caret stands where nothing may be proposed: inside a string,
// quoted name, comment or number, or at the end of one still open.
bool caretInsideLiteral(const std::vector<SQLToken>& tokens, std::size_t caret) {
    for (const SQLToken& t : tokens) {
        const bool textual = t.kind == Kind::Quoted || t.kind == Kind::String || t.kind == Kind::Comment;
        if (textual && t.range.location < caret && caret < t.end()) return true;
        // At its very end a closed string or quoted name no longer holds the caret, but an
        // unclosed one does, and so does a line comment, since typing there extends it.
        if (textual && t.end() == caret &&
            (!t.closed || startsWith(t.text, u"--") || (t.kind == Kind::Comment && startsWith(t.text, u"#"))))
            return true;
        // A number holds the caret at its end as well, where a further digit would extend it.
        if (t.kind == Kind::Number && t.range.location < caret && caret <= t.end()) return true;
    }
    return false;
}

}  // namespace

SQLContext::SQLContext(std::u16string_view text, std::size_t caret, const DBSchema& schema,
                       std::optional<SQLDialect> givenDialect) {
    dialect = givenDialect ? *givenDialect : SQLDialect{schema.dialect()};
    if (caret > text.size()) caret = text.size();
    if (caret < text.size()) next = text[caret];
    range = SQLRange{caret, 0};
    expect = Expect::make(Expect::Kind::Nothing);

    std::vector<SQLToken> all = SQLLexer::tokenize(text, dialect);
    if (caretInsideLiteral(all, caret)) return;

    std::vector<SQLToken> tokens;
    tokens.reserve(all.size());
    for (const SQLToken& t : all)
        if (t.kind != Kind::Comment) tokens.push_back(t);

    // The statement under the caret: after the last ";" that ends at or
    // before it, up to the next ";".
    std::size_t from = 0;
    // A caret right after ";" belongs to the next statement; one right before it still belongs to
    // the statement it ends.
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].isSymbol(";") && tokens[i].end() <= caret) from = i + 1;
    std::size_t to = from;
    while (to < tokens.size() && !tokens[to].isSymbol(";")) ++to;
    std::vector<SQLToken> statement(tokens.begin() + static_cast<std::ptrdiff_t>(from),
                                    tokens.begin() + static_cast<std::ptrdiff_t>(to));

    for (const SQLToken& t : statement) {
        // For "select na from t" with the caret at 9, range becomes (7, 2) and partial "na". With
        // the caret at 8 they would be (7, 1) and "n".
        if (t.kind == Kind::Word && t.range.location < caret && caret <= t.end()) {
            range = SQLRange{t.range.location, caret - t.range.location};
            partial = utf8FromUtf16(lowercased(text.substr(range.location, range.length)));
            break;
        }
    }

    std::vector<SQLToken> prefix;
    for (const SQLToken& t : statement) {
        if (t.range.location >= range.location) break;
        prefix.push_back(t);
    }

    SQLContextParser full(statement, schema);
    for (std::size_t i = 0; i < statement.size(); ++i) full.consume(i);
    full.finish();

    // finish() is not called on this run: expectation() needs the reference or alias still open at
    // the caret, which finish() would close.
    SQLContextParser before(prefix, schema);
    for (std::size_t i = 0; i < prefix.size(); ++i) before.consume(i);
    const SQLContextParser::Level& level = before.current();

    const SQLContextParser::Block* block = level.block.get();
    // Block ids are token indexes and prefix is a leading part of statement, so an id names the
    // same block in both runs. The finished one also has the sources written after the caret.
    // Without a match the prefix run's block stays in use.
    if (const auto it = full.blocks().find(block->id); it != full.blocks().end()) block = it->second.get();

    int depth = 0;
    // Walks outwards, so nearer sources come first. In a subquery inside WHERE its own tables get
    // depth 0 and the outer query's get 1.
    for (const SQLContextParser::Block* b = block; b; b = b->parent.get(), ++depth) {
        for (Source source : b->sources) {
            source.depth = depth;
            scope.push_back(std::move(source));
        }
        ctes.insert(ctes.end(), b->ctes.begin(), b->ctes.end());
    }
    hasFrom = block->hasFrom;
    clause = level.clause;
    expect = expectation(level, prefix);
}

}  // namespace tolvan
