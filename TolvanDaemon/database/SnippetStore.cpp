/*
 * Keeps the snippet list in memory, rewrites the whole file on each change, and turns {{name}}
 * placeholders into bind markers or quoted names. A change takes mutex_, arms a rollback, edits
 * the list, writes the file and only then keeps the edit, so a failed write undoes it. Rendering
 * does not touch the list: it finds the placeholders, tokenizes the same text and uses the tokens
 * to decide what each placeholder stands for. Saving calls the renderer without values, as a
 * check, before it takes the lock.
 */
#include "TolvanDaemon/database/SnippetStore.h"

#include <algorithm>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/sql/SQLLexer.h"
#include "TolvanCore/text/Placeholder.h"
#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/base/CorruptFile.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/base/StateRollback.h"

namespace tolvan {
namespace {

// Far above any list of snippets a person keeps.
constexpr std::size_t kMaxFileBytes = 64u << 20;

bool isSnippetSlug(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

bool isNameKeyword(const SQLToken8& token) {
    for (const char* word : {"from", "join", "into", "update", "table", "by"})
        if (token.isKeyword(word)) return true;
    return false;
}

// Whether a name (not a value) stands at the placeholder [start, start + length):
// right before a dot, right after a dot, or after a keyword that takes a table.
bool isNamePosition(std::size_t start, std::size_t length, const std::vector<SQLToken8>& tokens, std::string_view sql) {
    if (start + length < sql.size() && sql[start + length] == '.') return true;
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        if (it->end() > start || it->kind == SQLTokenKind::Comment) continue;
        if (it->kind == SQLTokenKind::Symbol) return it->text == ".";
        if (it->kind == SQLTokenKind::Word) return isNameKeyword(*it);
        return false;
    }
    return false;
}

// The token that the position lies strictly inside, if any.
const SQLToken8* tokenAround(std::size_t position, const std::vector<SQLToken8>& tokens) {
    // Needs the tokens in order of location: this finds the first one starting after the position,
    // so the one before it is the only candidate.
    const auto it = std::upper_bound(tokens.begin(), tokens.end(), position,
                                     [](std::size_t p, const SQLToken8& t) { return p < t.range.location; });
    if (it == tokens.begin()) return nullptr;
    const SQLToken8& token = *std::prev(it);
    // With a token over [10, 20), position 15 is inside but 10 is not, so a token that begins at
    // the placeholder does not count as around it.
    return token.range.location < position && position < token.end() ? &token : nullptr;
}

// Quotes each dot-separated part on its own, so public.orders becomes two identifiers joined by a
// dot, not one identifier with a dot in it.
std::string quotedName(std::string_view value, const std::string& name, SQLDialect dialect) {
    const std::string needsName = "{{" + name + "}} needs a name, e.g. orders or public.orders";
    if (value.empty()) throw DaemonError::invalid(needsName);
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t dot = value.find('.', from);
        const std::string_view part = value.substr(from, dot == std::string_view::npos ? dot : dot - from);
        // After a trailing dot `from` equals the size, which substr allows, so `orders.` ends here
        // with an empty part, as `.orders` and `a..b` do.
        if (part.empty()) throw DaemonError::invalid(needsName);
        if (!out.empty()) out.push_back('.');
        out += dialect.quoteIdentifier(part);
        if (dot == std::string_view::npos) break;
        from = dot + 1;
    }
    return out;
}

}  // namespace

SnippetStore::SnippetStore(std::filesystem::path folder, LogSink log) : file_(folder / "snippets.json") {
    ensureDirectory(folder);
    // Snippets are the user's own work: a damaged file must neither stop the
    // box nor be written over, and the snippets that still read stay.
    const StateFile state(file_, "a list of snippets", kMaxFileBytes, std::move(log));
    auto loaded = state.load<std::vector<Snippet>>(
        [](const std::string& bytes, bool& whole) {
            std::vector<Snippet> out;
            whole = forEachReadableElement(
                bytes, [&](const Json& element) { out.push_back(decodeJsonValue<Snippet>(element)); });
            return out;
        },
        [](const std::vector<Snippet>& kept) { return keptReadable("snippets", kept.size()); });
    std::scoped_lock lock(mutex_);
    snippets_ = std::move(loaded.value);
    // An intact file is left alone; a new one is written only when the damaged one was moved aside
    // and something could be kept from it.
    if (loaded.movedTo && !snippets_.empty()) {
        try {
            writeLocked();
        } catch (const std::exception&) {
            // The snippets stay in memory; the next save writes them.
        }
    }
}

std::vector<Snippet> SnippetStore::list() const {
    std::vector<Snippet> out;
    {
        // Only the copy needs the lock; sorting the copy leaves snippets_ in saving order.
        std::scoped_lock lock(mutex_);
        out = snippets_;
    }
    std::stable_sort(out.begin(), out.end(), [](const Snippet& a, const Snippet& b) {
        return localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return out;
}

Snippet SnippetStore::snippet(const std::string& id) const {
    std::scoped_lock lock(mutex_);
    const auto it = std::find_if(snippets_.begin(), snippets_.end(), [&](const Snippet& s) { return s.id == id; });
    if (it == snippets_.end()) throw DaemonError::notFound("no snippet " + echoed(id));
    return *it;
}

Snippet SnippetStore::save(const Snippet& snippet) {
    if (!isSnippetSlug(snippet.id)) throw DaemonError::invalid("snippet id must be a slug: a-z, 0-9 and -");
    if (trimWhitespaceAndLineEnds(snippet.sql).empty()) throw DaemonError::invalid("the snippet has no sql");
    // A snippet that can never render is refused now, not when it is used.
    render(snippet.sql, std::nullopt, SQLDialect::postgres);

    std::scoped_lock lock(mutex_);
    // Built after the lock and before the edit: it is destroyed before the lock is released, so
    // without keep() the old list comes back while still guarded.
    StateRollback rollback(snippets_);
    const auto it =
        std::find_if(snippets_.begin(), snippets_.end(), [&](const Snippet& s) { return s.id == snippet.id; });
    if (it != snippets_.end()) *it = snippet;
    else snippets_.push_back(snippet);
    writeLocked();
    rollback.keep();
    return snippet;
}

void SnippetStore::deleteSnippet(const std::string& id) {
    std::scoped_lock lock(mutex_);
    StateRollback rollback(snippets_);
    if (std::erase_if(snippets_, [&](const Snippet& s) { return s.id == id; }) == 0)
        throw DaemonError::notFound("no snippet " + echoed(id));
    writeLocked();
    rollback.keep();
}

// The caller holds mutex_. Mode 0600 lets only the file's owner read and write it.
void SnippetStore::writeLocked() const { writeFileAtomically(file_, encodeJson(snippets_, true), 0600); }

RenderedSQL SnippetStore::render(std::string_view sql, const std::optional<Values>& values, SQLDialect dialect) {
    // Byte offsets throughout: every delimiter that the placeholder finder and
    // the lexer look for is ASCII, so they agree with the UTF-16 positions.
    const std::vector<Placeholder::Match> placeholders = Placeholder::matches(sql);
    // Returned before the $1 check below, so text with its own numbered parameters and no
    // placeholders passes unchanged.
    if (placeholders.empty()) return {std::string(sql), {}};

    const std::vector<SQLToken8> tokens = SQLLexer::tokenize(sql, dialect);
    // Numbers already in the text would collide with the ones given out below.
    if (std::any_of(tokens.begin(), tokens.end(), [](const SQLToken8& t) { return t.kind == SQLTokenKind::Param; }))
        throw DaemonError::invalid("use either {{name}} placeholders or $1, not both");

    // True where the marker carries its number, as in $1 and $2. Then a repeated name can share
    // one parameter: `a = {{x}} or b = {{x}}` gives `a = $1 or b = $1` with one value, while a
    // marker without a number needs the value twice.
    const bool numbered = dialect.parameterMarker(1) != dialect.parameterMarker(2);
    RenderedSQL out;
    std::map<std::string, int> numbers;
    std::size_t copied = 0;
    for (const Placeholder::Match& match : placeholders) {
        const auto start = static_cast<std::size_t>(match.range.location);
        const auto length = static_cast<std::size_t>(match.range.length);
        if (const SQLToken8* around = tokenAround(start, tokens)) {
            // `copied` does not move, so a later append carries this placeholder over with the
            // text around it.
            if (around->kind == SQLTokenKind::Comment) continue;  // stays as written, needs no value
            if (around->kind == SQLTokenKind::Quoted || around->kind == SQLTokenKind::String)
                throw DaemonError::invalid("{{" + echoed(match.name) +
                                           "}} is inside quotes. values go as parameters: write `like '%' || {{" +
                                           match.name + "}} || '%'`");
        }
        out.sql.append(sql.substr(copied, start - copied));
        copied = start + length;
        if (!values) continue;

        const auto value = values->find(match.name);
        if (value == values->end()) throw DaemonError::invalid("no value for {{" + echoed(match.name) + "}}");
        // A bind marker cannot stand for an identifier, so a name goes into the text itself,
        // quoted.
        if (match.identifier || isNamePosition(start, length, tokens, sql)) {
            out.sql += quotedName(value->second, match.name, dialect);
        } else if (!numbered) {
            out.params.emplace_back(value->second);
            out.sql += dialect.parameterMarker(static_cast<int>(out.params.size()));
        } else if (const auto known = numbers.find(match.name); known != numbers.end()) {
            out.sql += dialect.parameterMarker(known->second);
        } else {
            out.params.emplace_back(value->second);
            const int number = static_cast<int>(out.params.size());
            numbers.emplace(match.name, number);
            out.sql += dialect.parameterMarker(number);
        }
    }
    out.sql.append(sql.substr(copied));
    return out;
}

}  // namespace tolvan
