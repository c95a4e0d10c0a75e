/*
 * Builds the rule sets the scanner reads: one per language from its HighlightRow, and one per SQL
 * family from the word lists here. A row may hand over to another row entirely or only borrow its
 * words. Both routes start from the same base and end in `finished`, which derives the table of
 * start units from the completed markers and string forms. The results are kept in function-local
 * statics and handed out by reference.
 */
#include "TolvanCore/highlight/SyntaxRules.h"

#include <array>
#include <string_view>

#include "TolvanCore/highlight/HighlightRow.h"

namespace tolvan {

namespace {

constexpr std::string_view kCommonSql =
    "select, from, where, and, or, not, in, is, null, as, order, by, group, limit, offset, join, left, right, "
    "inner, outer, full, cross, on, using, having, insert, into, update, set, delete, values, with, recursive, "
    "case, when, then, else, end, distinct, desc, asc, interval, union, all, exists, between, like, ilike, true, "
    "false, returning, create, table, alter, drop, index, primary, key, references, foreign, default, constraint, "
    "begin, commit, rollback, cast, over, partition, window, lateral, explain, analyze, filter, any, some, nulls, "
    "first, last, unique, check, view, materialized, returns, language, trigger";
constexpr std::string_view kPostgresSql = "ilike, returning, interval, lateral, materialized";
constexpr std::string_view kSqliteSql = "returning, pragma, glob, autoincrement, without rowid, strict";
constexpr std::string_view kMysqlSql = "straight_join, limit, unsigned, auto_increment, regexp, show, describe";

std::shared_ptr<const WordSet> setOf(const std::vector<std::string_view>& lists) {
    std::vector<std::u16string> words;
    for (std::string_view list : lists)
        for (auto& w : WordSet::splitList(list)) words.push_back(std::move(w));
    return std::make_shared<const WordSet>(words);
}

// Word sets that a builder does not fill point here, so `types` and `definers` are not null in the
// SQL rules, which never assign them.
const std::shared_ptr<const WordSet>& emptySet() {
    static const auto set = std::make_shared<const WordSet>();
    return set;
}

SyntaxRules base(std::shared_ptr<const WordSet> keywords, std::vector<std::u16string> lineComments, bool slashStar) {
    SyntaxRules r;
    r.keywords = std::move(keywords);
    r.types = emptySet();
    r.definers = emptySet();
    r.lineComments = std::move(lineComments);
    if (slashStar) r.blockComment = SyntaxRules::MarkerPair{u"/*", u"*/"};
    return r;
}

// Copies the row's markers into strings the rule set owns.
std::vector<std::u16string> markers(HighlightRow::Markers list) { return {list.begin(), list.end()}; }

// The row's single `ends` value becomes two flags, of which at most one is set; any other value
// leaves both false, so the string ends at the first `close`.
SyntaxLongString longString(const HighlightRow::StringForm& form) {
    using Ends = HighlightRow::Ends;
    return {std::u16string(form.close), form.ends == Ends::Escaping, form.ends == Ends::Doubling};
}

SyntaxRules build(SyntaxLanguage language) {
    const HighlightRow& row = HighlightRow::of(language);
    // The other row's rules replace this one completely; nothing else in this row is read. A chain
    // of such rows must end in one with an empty `rulesOf`, or the recursion would not stop. An
    // unknown name gives the rules of Plain.
    if (!row.rulesOf.empty()) return build(syntaxLanguageFromName(row.rulesOf).value_or(SyntaxLanguage::Plain));
    std::vector<std::string_view> keywords;
    std::vector<std::string_view> types;
    // Only keywords and types are borrowed, and the row's own are added to them. Markers, definers
    // and switches still come from this row, and a `wordsOf` in the other row is not followed.
    if (!row.wordsOf.empty()) {
        const HighlightRow& words =
            HighlightRow::of(syntaxLanguageFromName(row.wordsOf).value_or(SyntaxLanguage::Plain));
        keywords.assign(words.keywords.begin(), words.keywords.end());
        types.assign(words.types.begin(), words.types.end());
    }
    keywords.insert(keywords.end(), row.keywords.begin(), row.keywords.end());
    types.insert(types.end(), row.types.begin(), row.types.end());

    SyntaxRules r = base(setOf(keywords), markers(row.lineComments), row.blockComments);
    r.types = setOf(types);
    r.definers = setOf(row.definers);
    r.caseInsensitive = row.caseInsensitive;
    r.backtickStrings = row.backtickStrings;
    r.multilineStrings = row.multilineStrings;
    r.dollarVariables = row.dollarVariables;
    r.dollarBraces = row.dollarBraces;
    r.capitalTypes = row.capitalTypes;
    r.rawHashes = row.rawHashes;
    r.longBrackets = row.longBrackets;
    r.shortChars = row.shortChars;
    r.preprocessor = row.preprocessor;
    r.atoms = row.atoms;
    r.macros = row.macros;
    for (const HighlightRow::StringForm& form : row.stringForms)
        r.stringForms.push_back(SyntaxStringForm::make(std::u16string(form.open), longString(form)));
    r.lineStrings = markers(row.lineStrings);
    // Without an opener the optional stays empty, which is how the scanner can tell that the
    // language has no such comment.
    if (!row.lineStartOpen.empty())
        r.lineStartComment =
            SyntaxRules::MarkerPair{std::u16string(row.lineStartOpen), std::u16string(row.lineStartClose)};
    r.atWords = row.atWords;
    return r;
}

// Must run last, since it reads the markers and string forms; one added afterwards would have no
// start unit and the scanner would step over it.
SyntaxRules finished(SyntaxRules r) {
    auto mark = [&r](char16_t u) {
        // The table covers ASCII only; a marker starting with another unit has no entry and must
        // not index past the end.
        if (u < 128) r.startUnits[u] = true;
    };
    for (char16_t u = 0; u < 128; ++u)
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_') mark(u);
    for (char16_t u : std::u16string_view(u"\"'`#@:$-[")) mark(u);
    // front() needs at least one unit, so no row may list an empty marker.
    for (const auto& m : r.lineComments) mark(m.front());
    for (const auto& m : r.lineStrings) mark(m.front());
    for (const auto& f : r.stringForms) mark(f.first);
    if (r.blockComment) mark(r.blockComment->open.front());
    return r;
}

// SQL does not come from a HighlightRow. The family adds its words to the common ones, and Mysql
// and Mariadb also take "#" as a line comment. Every family other than Postgres and Sqlite gets
// the Mysql words.
SyntaxRules buildSql(SQLDialect::Family family) {
    using F = SQLDialect::Family;
    const bool mysqlLike = family == F::Mysql || family == F::Mariadb;
    const std::string_view extra = family == F::Postgres ? kPostgresSql : family == F::Sqlite ? kSqliteSql : kMysqlSql;
    SyntaxRules r =
        base(setOf({kCommonSql, extra}),
             mysqlLike ? std::vector<std::u16string>{u"--", u"#"} : std::vector<std::u16string>{u"--"}, true);
    // The lists are in lower case, so this is what lets "SELECT" match "select".
    r.caseInsensitive = true;
    return finished(std::move(r));
}

}  // namespace

// An opener of `@"` gives first '@' and prefixed true; `"""` gives first '"' and prefixed false.
// An empty opener gives first 0.
SyntaxStringForm SyntaxStringForm::make(std::u16string open, SyntaxLongString string) {
    SyntaxStringForm form;
    form.first = open.empty() ? 0 : open.front();
    form.prefixed =
        form.first == u'@' || (form.first >= u'A' && form.first <= u'Z') || (form.first >= u'a' && form.first <= u'z');
    // Moved only now, because `first` is read from it above.
    form.open = std::move(open);
    form.string = std::move(string);
    return form;
}

const SyntaxRules& SyntaxRules::forLanguage(SyntaxLanguage language) {
    static const auto all = [] {
        std::array<SyntaxRules, kAllSyntaxLanguages.size()> rules;
        // Stored by enum value rather than list position, so the values in kAllSyntaxLanguages
        // must stay below its size for this and the lookup below to remain in range.
        for (SyntaxLanguage l : kAllSyntaxLanguages) rules[static_cast<std::size_t>(l)] = finished(build(l));
        return rules;
    }();
    return all[static_cast<std::size_t>(language)];
}

const SyntaxRules& SyntaxRules::sql(SQLDialect::Family family) {
    // The first call builds all three sets, whichever family it asks for.
    static const SyntaxRules postgres = buildSql(SQLDialect::Family::Postgres);
    static const SyntaxRules sqlite = buildSql(SQLDialect::Family::Sqlite);
    static const SyntaxRules mysql = buildSql(SQLDialect::Family::Mysql);
    switch (family) {
        case SQLDialect::Family::Postgres: return postgres;
        case SQLDialect::Family::Sqlite: return sqlite;
        case SQLDialect::Family::Mysql:
        case SQLDialect::Family::Mariadb: return mysql;
    }
    // Reached only by a value outside the enumerators, which is given the Postgres rules.
    return postgres;
}

}  // namespace tolvan
