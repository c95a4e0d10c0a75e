/*
 * Turns a caret position into a ranked list of proposals. complete reads the text into an
 * SQLContext, has candidatesFor collect what could stand at the caret, and rank drops what doesn't
 * match the typed word, sorts the rest and removes duplicates. completeFilter takes the same path
 * after putting a made-up select in front of the bare condition, then moves the range back to the
 * caller's text. Ranges and carets count UTF-16 units, while matching works on characters of UTF-8
 * keys.
 */
#include "TolvanCore/db/completion/SQLCompletion.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "TolvanCore/db/completion/SQLCompletionCandidates.h"
#include "TolvanCore/db/completion/SQLContext.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {

namespace {

using completion::Candidate;
using EntryKind = SQLCompletion::Entry::Kind;
using ExpectKind = SQLContext::Expect::Kind;
using Family = SQLDialect::Family;
using Characters = std::vector<std::string_view>;

// User-perceived characters (grapheme clusters) of UTF-8 text.
Characters charactersOf(std::string_view text) {
    // The result holds views into text, so the string behind it must outlive them.
    Characters out;
    // Pure ASCII skips ICU and takes each byte as a character.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        for (std::size_t i = 0; i < text.size(); ++i) out.push_back(text.substr(i, 1));
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Created once per thread and reused, since an iterator carries its own text and position. The
    // initializer runs only on a thread's first call, so later calls see status untouched and need
    // the null check below to notice that creation failed.
    thread_local std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (!iterator || U_FAILURE(status)) {
        for (std::size_t i = 0; i < text.size(); ++i) out.push_back(text.substr(i, 1));
        return out;
    }
    // Also puts the reused iterator back at the start.
    iterator->setText(unicode);
    // Walk UTF-16 boundaries and the matching UTF-8 offsets together.
    std::size_t byte = 0;
    int32_t unit = 0;
    for (int32_t next = iterator->next(); next != icu::BreakIterator::DONE; next = iterator->next()) {
        std::size_t end = byte;
        // ICU reports boundaries in UTF-16 units, but the views need bytes, so each code point
        // advances both counts: é adds 1 unit and 2 bytes, U+1F600 adds 2 units and 4 bytes.
        while (unit < next) {
            const UChar32 c = unicode.char32At(unit);
            unit += U16_LENGTH(c);
            end += static_cast<std::size_t>(U8_LENGTH(c));
        }
        out.push_back(text.substr(byte, end - byte));
        byte = end;
    }
    return out;
}

bool startsWithCharacters(const Characters& text, const Characters& prefix) {
    // Compares whole characters: a typed e doesn't match a key that starts with e and a combining
    // accent, as those two form one character.
    return prefix.size() <= text.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

std::vector<std::string_view> wordsOf(std::string_view key) {
    std::vector<std::string_view> words;
    std::size_t from = 0;
    // Runs one step past the end so that the last word is closed too. Separators in a row give no
    // empty words: a__b yields a and b.
    for (std::size_t i = 0; i <= key.size(); ++i) {
        if (i == key.size() || key[i] == '_' || key[i] == ' ' || key[i] == '.') {
            if (i > from) words.push_back(key.substr(from, i - from));
            from = i + 1;
        }
    }
    return words;
}

// 4 equal, 3 prefix, 2 a later word's prefix or the initials, 1 contained,
// 0 no match.
int matchOf(const std::string& typed, const Characters& typedChars, const std::string& key) {
    // With nothing typed every candidate matches equally, which leaves the order to recency and
    // fit.
    if (typed.empty()) return 1;
    if (key == typed) return 4;
    const Characters keyChars = charactersOf(key);
    if (startsWithCharacters(keyChars, typedChars)) return 3;
    const auto words = wordsOf(key);
    // Starts at the second word, as the prefix test above deals with the start of the key. Typing
    // name finds user_name here.
    for (std::size_t w = 1; w < words.size(); ++w)
        if (startsWithCharacters(charactersOf(words[w]), typedChars)) return 2;
    if (typedChars.size() >= 2 && words.size() >= typedChars.size()) {
        std::size_t found = 0;
        // Initials must come in order, but words may be passed over: ci matches
        // customer_address_id through customer and id.
        for (const auto word : words) {
            if (found == typedChars.size()) break;
            const Characters wc = charactersOf(word);
            if (!wc.empty() && wc.front() == typedChars[found]) ++found;
        }
        if (found == typedChars.size()) return 2;
    }
    // A single character would be contained in too many keys, so m doesn't find name, while am
    // does.
    if (typedChars.size() >= 2) {
        // Contained as a run of whole characters.
        for (std::size_t start = 0; start + typedChars.size() <= keyChars.size(); ++start)
            if (std::equal(typedChars.begin(), typedChars.end(), keyChars.begin() + static_cast<std::ptrdiff_t>(start)))
                return 1;
    }
    return 0;
}

// A matching candidate with its sort values worked out once, before sorting. The pointer leads
// into the vector given to rank, which must stay unchanged while these exist.
struct Scored {
    const Candidate* candidate;
    int match;
    int recent;
    std::size_t index;
    std::size_t length;  // characters of the text
};

// Compares the typed word with the keys as they stand, so context.partial has to be in lower case
// like them. An early return still carries the range, with no entries.
SQLCompletion::Result rank(const std::vector<Candidate>& candidates, const SQLContext& context,
                           const std::vector<std::string>& recentNames) {
    SQLCompletion::Result result;
    result.range = context.range;
    const std::string& typed = context.partial;
    const Characters typedChars = charactersOf(typed);
    const SQLContext::Expect& expect = context.expect;
    // At these places the next word may be an alias the user is making up, so proposals wait for a
    // second character.
    if (((expect.kind == ExpectKind::AfterTable && expect.aliasable) ||
         (expect.kind == ExpectKind::AfterExpression && context.clause == SQLContext::Clause::Select)) &&
        typedChars.size() <= 1)
        return result;

    std::unordered_map<std::string, int> recentIndex;
    for (std::size_t i = 0; i < recentNames.size(); ++i)
        recentIndex.emplace(lowercased(std::string_view(recentNames[i])), static_cast<int>(i));

    std::vector<Scored> scored;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        const int match = matchOf(typed, typedChars, c.key);
        if (match == 0) continue;
        // Comparing the inserted text as well matters for the missing from: its key is orders but
        // it inserts "from orders", so a fully typed table name doesn't end the list.
        if (!typed.empty() && match == 4 && (c.entry.kind == EntryKind::Keyword || c.entry.kind == EntryKind::Op) &&
            lowercased(std::string_view(c.entry.insert)) == typed)
            return result;  // the word is already complete
        const auto found = recentIndex.find(lowercased(std::string_view(c.entry.text)));
        // The first recent name gets 100, the second 99, and from the hundredth on each gets 1, so
        // even an old one ranks above a name that isn't recent.
        const int recent = found == recentIndex.end() ? 0 : 100 - std::min(found->second, 99);
        scored.push_back({&c, match, recent, i, charactersOf(c.entry.text).size()});
    }
    const bool typing = !typed.empty();
    const auto isNamed = [](EntryKind k) { return k == EntryKind::Column || k == EntryKind::Table; };
    std::sort(scored.begin(), scored.end(), [&](const Scored& a, const Scored& b) {
        // Match quality outweighs recency, and recency outweighs fit: a recent column that merely
        // contains the typed word stays below an unused one that starts with it.
        if (a.match != b.match) return a.match > b.match;
        if (a.recent != b.recent) return a.recent > b.recent;
        if (a.candidate->fit != b.candidate->fit) return a.candidate->fit > b.candidate->fit;
        // Typing us puts users before user_sessions, as less is left to type.
        if (typing && isNamed(a.candidate->entry.kind) && isNamed(b.candidate->entry.kind) && a.length != b.length)
            return a.length < b.length;
        // std::sort isn't stable, so the order of collection has to be compared explicitly.
        return a.index < b.index;
    });
    std::unordered_set<std::string> taken;
    for (const Scored& s : scored) {
        if (result.entries.size() == SQLCompletion::kMaxEntries) break;
        // Runs after sorting so that the best of several equal insertions survives: an id column
        // found in two joined tables is listed once, and duplicates don't use up the limit.
        if (!taken.insert(lowercased(std::string_view(s.candidate->entry.insert))).second) continue;
        result.entries.push_back(s.candidate->entry);
    }
    return result;
}

// The parameters take arguments before brackets, while the struct holds brackets first. A third
// argument of false therefore means empty brackets, as for now(), and a fourth of false means no
// brackets, as for current_date.
SQLCompletion::Function fn(const char* name, const char* detail, bool arguments = true, bool brackets = true) {
    return {name, detail, brackets, arguments};
}

std::vector<SQLCompletion::Function> common() {
    // clang-format off
    return {fn("count", "aggregate"),   fn("sum", "aggregate"),      fn("avg", "aggregate"),
            fn("min", "aggregate"),     fn("max", "aggregate"),      fn("row_number", "window"),
            fn("rank", "window"),       fn("lag", "window"),         fn("lead", "window"),
            fn("coalesce", "function"), fn("nullif", "function"),    fn("lower", "text"),
            fn("upper", "text"),        fn("length", "text"),        fn("trim", "text"),
            fn("replace", "text"),      fn("round", "math"),         fn("abs", "math"),
            fn("current_date", "date", false, false), fn("current_timestamp", "date", false, false)};
    // clang-format on
}

// The common functions come first, which decides between a common and a dialect function that rank
// alike otherwise.
std::vector<SQLCompletion::Function> withCommon(std::vector<SQLCompletion::Function> own) {
    std::vector<SQLCompletion::Function> all = common();
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

// A quote inside the name is doubled, so a`b in backticks becomes `a``b`.
std::u16string quoted(std::string_view name, char16_t quote) {
    std::u16string out(1, quote);
    for (char16_t u : utf16FromUtf8(name)) {
        out.push_back(u);
        if (u == quote) out.push_back(u);
    }
    out.push_back(quote);
    return out;
}

}  // namespace

SQLCompletion::Entry SQLCompletion::Entry::make(std::string text, Kind kind, std::string detail, std::string owner) {
    Entry e;
    // Has to copy text before the next line moves it away.
    e.insert = text;
    e.text = std::move(text);
    e.kind = kind;
    e.detail = std::move(detail);
    e.owner = std::move(owner);
    return e;
}

// Each list is built on the first call and lives until the program ends, so the returned reference
// stays valid. MariaDB shares the MySQL list.
const std::vector<SQLCompletion::Function>& SQLCompletion::functions(SQLDialect::Family family) {
    static const std::vector<Function> postgres = withCommon({
        fn("string_agg", "aggregate"),
        fn("array_agg", "aggregate"),
        fn("json_agg", "aggregate"),
        fn("jsonb_agg", "aggregate"),
        fn("bool_or", "aggregate"),
        fn("bool_and", "aggregate"),
        fn("greatest", "function"),
        fn("least", "function"),
        fn("substring", "text"),
        fn("concat", "text"),
        fn("split_part", "text"),
        fn("to_char", "format"),
        fn("date_trunc", "date"),
        fn("date_part", "date"),
        fn("extract", "date"),
        fn("age", "date"),
        fn("to_timestamp", "date"),
        fn("now", "date", false),
        fn("generate_series", "set"),
        fn("jsonb_extract_path_text", "json"),
        fn("jsonb_array_length", "json"),
    });
    static const std::vector<Function> sqlite = withCommon({
        fn("group_concat", "aggregate"),
        fn("total", "aggregate"),
        fn("ifnull", "function"),
        fn("iif", "function"),
        fn("typeof", "function"),
        fn("substr", "text"),
        fn("instr", "text"),
        fn("printf", "format"),
        fn("date", "date"),
        fn("datetime", "date"),
        fn("strftime", "date"),
        fn("julianday", "date"),
        fn("unixepoch", "date"),
        fn("json_extract", "json"),
        fn("json_array_length", "json"),
        fn("json_group_array", "aggregate"),
        fn("last_insert_rowid", "function", false),
        fn("changes", "function", false),
    });
    static const std::vector<Function> mysql = withCommon({
        fn("group_concat", "aggregate"),
        fn("json_arrayagg", "aggregate"),
        fn("ifnull", "function"),
        fn("if", "function"),
        fn("greatest", "function"),
        fn("least", "function"),
        fn("substring", "text"),
        fn("concat", "text"),
        fn("concat_ws", "text"),
        fn("substring_index", "text"),
        fn("date_format", "format"),
        fn("date_add", "date"),
        fn("date_sub", "date"),
        fn("datediff", "date"),
        fn("extract", "date"),
        fn("from_unixtime", "date"),
        fn("unix_timestamp", "date"),
        fn("now", "date", false),
        fn("json_extract", "json"),
        fn("json_unquote", "json"),
        fn("json_length", "json"),
        fn("last_insert_id", "function", false),
        fn("found_rows", "function", false),
    });
    switch (family) {
        case Family::Postgres: return postgres;
        case Family::Sqlite: return sqlite;
        case Family::Mysql:
        case Family::Mariadb: return mysql;
    }
    return postgres;
}

SQLCompletion::Result SQLCompletion::complete(std::u16string_view text, std::size_t caret, const DBSchema& schema,
                                              const std::vector<std::string>& recent, std::optional<SQLRange> statement,
                                              std::optional<SQLDialect::Family> dialect) {
    // The range is used only if it lies within the text and holds the caret, both ends included;
    // otherwise the whole text is analysed. A range that already covers everything needs no cut.
    if (statement && statement->end() <= text.size() && statement->location <= caret && caret <= statement->end() &&
        !(statement->location == 0 && statement->length >= text.size())) {
        // Passing no statement keeps this to one level of recursion.
        Result result = complete(text.substr(statement->location, statement->length), caret - statement->location,
                                 schema, recent, std::nullopt, dialect);
        // The inner call counts from the statement's start. In "select 1; sel" with the statement
        // at 10, the word sel is found at 0 and reported at 10.
        result.range.location += statement->location;
        return result;
    }
    const SQLContext context(text, caret, schema,
                             dialect ? std::optional<SQLDialect>(SQLDialect{*dialect}) : std::nullopt);
    Result result = rank(completion::candidatesFor(context, schema, false), context, recent);
    // With nothing typed, a place for a table counts even if no table is known. The other case
    // recognises a join condition by the detail that expression gives it in the candidates code,
    // so both strings must stay the same.
    result.eager =
        context.partial.empty() && (context.expect.kind == ExpectKind::Table ||
                                    (!result.entries.empty() && result.entries.front().detail == "foreign key"));
    return result;
}

SQLCompletion::Result SQLCompletion::completeFilter(std::u16string_view text, std::size_t caret, const DBTable& table,
                                                    const std::vector<std::string>& recent,
                                                    SQLDialect::Family dialect) {
    std::u16string rest = lowercased(text);
    // An all-blank text makes the search return npos, which min turns into erasing everything.
    rest.erase(0, std::min(rest.find_first_not_of(u' '), rest.size()));
    // Asks for a space after the word or nothing at all, so a column named where_id isn't taken
    // for the keyword.
    const bool hasWhere = rest.rfind(u"where ", 0) == 0 || rest == u"where";

    const char16_t quote = (dialect == Family::Mysql || dialect == Family::Mariadb) ? u'`' : u'"';
    std::u16string prefix = u"select * from " + quoted(table.schema, quote) + u"." + quoted(table.name, quote) + u" ";
    if (!hasWhere) prefix += u"where ";
    // Appends the text as given, not the trimmed copy, so offsets in the query differ from the
    // caller's by exactly the prefix length.
    const std::u16string query = prefix + std::u16string(text);

    DBSchema schema;
    // The schema holds this one table, so nothing from other tables can be proposed.
    schema.tables = {table};
    const SQLContext context(query, std::min(caret, text.size()) + prefix.size(), schema, SQLDialect{dialect});
    Result result = rank(completion::candidatesFor(context, schema, true), context, recent);
    // For public.users in double quotes the prefix is 37 units long, so a word found at 37 is
    // reported at 0. A range that starts inside the prefix becomes 0, as the unsigned subtraction
    // would wrap.
    result.range.location = result.range.location >= prefix.size() ? result.range.location - prefix.size() : 0;
    result.eager = false;
    return result;
}

}  // namespace tolvan
