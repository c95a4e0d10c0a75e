/*
 * Checks the name search over a SymbolTable in three ways: fixed examples of ranking, a name that
 * lost its symbols, and random tables compared with a slow reference search. Tables are filled
 * through update, where a second call for a path replaces that file's symbols and nullopt removes
 * the file. The random test compares whole hit lists, so order counts as much as content.
 */
#include "TolvanSymbols/index/SymbolSearch.h"

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "TolvanCore/files/FileFinder.h"
#include "TolvanSymbols/index/SymbolTable.h"

namespace tolvan {
namespace {

SourceSymbol symbolOf(std::string name, SymbolKind kind, std::int64_t line) {
    return {std::move(name), kind, line, 0, std::nullopt, "sig", std::nullopt};
}

TEST(SymbolSearch, TiesAreTakenWholeThenOrderedByKindPathLine) {
    SymbolTable table;
    table.update(
        "b.toy",
        SymbolFile{0, 0, {symbolOf("parse", SymbolKind::Method, 4), symbolOf("Parse", SymbolKind::Class, 9)}, {}, ""});
    table.update(
        "a.toy",
        SymbolFile{
            0, 0, {symbolOf("Parse", SymbolKind::Class, 20), symbolOf("parser", SymbolKind::Function, 1)}, {}, ""});

    // One name key "parse" holds three symbols; limit 1 keeps the best of them.
    auto hits = SymbolSearch::search(table, "parse", 1, "web");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].path, "a.toy");
    EXPECT_EQ(hits[0].kind, SymbolKind::Class);
    EXPECT_EQ(hits[0].root, "web");

    hits = SymbolSearch::search(table, "PARSE", 10, "web");
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{hits[0].path, hits[1].path, hits[2].path, hits[3].path}),
              (std::vector<std::string>{"a.toy", "b.toy", "b.toy", "a.toy"}));
    EXPECT_EQ(hits[2].kind, SymbolKind::Method);
    EXPECT_EQ(hits[3].name, "parser");  // a longer name scores lower

    EXPECT_TRUE(SymbolSearch::search(table, "", 10, "web").empty());
    EXPECT_TRUE(SymbolSearch::search(table, "parse", 0, "web").empty());
}

TEST(SymbolSearch, DeadNamesNeverAnswer) {
    SymbolTable table;
    table.update("a.toy", SymbolFile{0, 0, {symbolOf("gone", SymbolKind::Function, 1)}, {}, ""});
    table.update("a.toy", SymbolFile{0, 0, {symbolOf("other", SymbolKind::Function, 1)}, {}, ""});
    // The replaced name must still hold a key here, or the empty answer below would prove nothing
    // about skipping dead keys.
    ASSERT_EQ(table.deadKeys, 1);
    EXPECT_TRUE(SymbolSearch::search(table, "gone", 10, "r").empty());
}

// The search written as plainly as it can be: every live name scored with a
// file-finder candidate of its own, all names sorted, names taken until the
// limit is filled and every name tied with the last, then the symbols sorted.
std::vector<SymbolHit> plainSearch(const SymbolTable& table, std::string_view query, std::int64_t limit) {
    const FileFinder::Query prepared = FileFinder::prepareQuery(query);
    // Rejecting a limit of zero or less also keeps the casts to size_t below from turning a
    // negative limit into a huge one.
    if (prepared.bytes.empty() || limit <= 0) return {};
    std::vector<std::pair<std::int64_t, std::string>> names;
    for (const NameKey& key : table.keys) {
        if (!table.named(key.path())) continue;
        if (const auto score = FileFinder::score(prepared, FileFinder::Candidate(std::string(key.path()))))
            names.emplace_back(*score, std::string(key.path()));
    }
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<std::pair<std::int64_t, SymbolRef>> entries;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The limit counts symbols, not names, and a name tied with the one before is still taken,
        // since it may hold a better kind or path. With limit 1, two names of equal score both go
        // in. At i = 0 entries is empty and limit is at least 1, so names[i - 1] is not read.
        if (entries.size() >= static_cast<std::size_t>(limit) && names[i].first != names[i - 1].first) break;
        for (const SymbolRef& ref : *table.named(names[i].second)) entries.emplace_back(names[i].first, ref);
    }
    const auto kindOrder = [](SymbolKind k) {
        // isType is asked first, so SymbolKind::Type ranks 1 only if isType does not hold for it.
        return isType(k) ? 0 : k == SymbolKind::Function || k == SymbolKind::Type ? 1 : k == SymbolKind::Method ? 2 : 3;
    };
    std::sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        if (kindOrder(a.second.kind()) != kindOrder(b.second.kind()))
            return kindOrder(a.second.kind()) < kindOrder(b.second.kind());
        if (a.second.path() != b.second.path()) return a.second.path() < b.second.path();
        return a.second.line() < b.second.line();
    });
    // Cutting has to wait for the sort, because the loop above may overshoot the limit with ties
    // in no final order.
    if (entries.size() > static_cast<std::size_t>(limit)) entries.resize(static_cast<std::size_t>(limit));
    std::vector<SymbolHit> hits;
    for (const auto& [score, ref] : entries) hits.push_back(SymbolHit::make("r", ref.path(), ref.symbol()));
    return hits;
}

TEST(SymbolSearch, AnswersAsScoringEveryNameWouldWithDeadNamesAndOddTexts) {
    const char* const pieces[] = {"parse", "Load",      "render", "Über",  "straße", "İndex", "ΣΊΣΥΦΟΣ", "x.y",
                                  "a/b",   "operator/", "Cache",  "queue", "_",      "-",     "2",       "io"};
    const SymbolKind kinds[] = {SymbolKind::Class, SymbolKind::Function, SymbolKind::Method,
                                SymbolKind::Type,  SymbolKind::Constant, SymbolKind::Enum};
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 rng(11);
    const auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const auto fileOf = [&](int symbols) {
        SymbolFile file{0, 0, {}, {}, ""};
        for (int s = 0; s < symbols; ++s) {
            std::string name = pieces[pick(std::size(pieces))];
            for (std::size_t more = pick(3); more > 0; --more) name += pieces[pick(std::size(pieces))];
            file.symbols.push_back(
                symbolOf(name, kinds[pick(std::size(kinds))], static_cast<std::int64_t>(pick(4)) + 1));
        }
        return file;
    };
    SymbolTable table;
    // Files f0 to f14 are written twice, which replaces their first symbols and can leave dead
    // names; 45 files remain.
    for (int f = 0; f < 60; ++f) table.update("src/f" + std::to_string(f % 45) + ".toy", fileOf(12));
    // Removes f0, f4 and so on up to f36, leaving 35 files.
    for (int f = 0; f < 10; ++f) table.update("src/f" + std::to_string(f * 4) + ".toy", std::nullopt);
    ASSERT_GT(table.deadKeys, 0);

    const char* const queries[] = {"p", "pars", "PaRsE", "rndr", "ld",        "a/b", "/parse", "parse/", "über",
                                   "σ", "x.y",  "op/",   "zzzz", "load_pars", "io2", "İ",      "b/",     "-"};
    for (const char* query : queries)
        for (const std::int64_t limit : {1, 3, 20, 500}) {
            SCOPED_TRACE(std::string(query) + " limit " + std::to_string(limit));
            // The 35 files hold 420 symbols, so limit 500 cuts nothing while the small limits
            // exercise the cut among ties.
            EXPECT_EQ(SymbolSearch::search(table, query, limit, "r"), plainSearch(table, query, limit));
        }
}

}  // namespace
}  // namespace tolvan
