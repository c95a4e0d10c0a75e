#include "TolvanCore/files/FileFinder.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

using FileFinder::Candidate;

TEST(FileFinderCandidate, PreparesNameStemMaskAndWordStarts) {
    const Candidate c{"src/FileIndex2.txt"};
    EXPECT_EQ(c.lower, "src/fileindex2.txt");
    EXPECT_EQ(c.nameStart, 4u);
    EXPECT_EQ(c.stemEnd, 14u);
    EXPECT_EQ(c.mask, FileFinder::mask("src/fileindex2.txt"));
    std::vector<std::size_t> starts;
    for (std::size_t k = 0; k < c.starts.size(); ++k)
        if (c.starts[k]) starts.push_back(k);
    // s, F, I, 2 and the t after the ".".
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, 4, 8, 13, 15}));

    const Candidate dotfile{".gitignore"};
    EXPECT_EQ(dotfile.nameStart, 0u);
    EXPECT_EQ(dotfile.stemEnd, 0u);  // an empty stem

    // Lower-casing İ lengthens the path: only its first byte starts a word.
    const Candidate longer{"\xC4\xB0ndex/FooBar.txt"};
    EXPECT_EQ(longer.lower.size(), longer.path.size() + 1);
    EXPECT_EQ(std::count(longer.starts.begin(), longer.starts.end(), 1), 1);
    EXPECT_EQ(longer.starts[0], 1);
}

// Plain ASCII paths are prepared in one pass; it must give what the general
// steps give.
TEST(FileFinderCandidate, PreparesAsciiPathsAsTheGeneralStepsDo) {
    for (const char* path : {"", "a", "A", "src/FileIndex2.txt", "_x-y.z/Q9q", "ABC123def/GHI", "9lives/x86_64",
                             "a b/C D/.Env", "x//y..z", "Makefile", "src/HTTPServer2Test.cpp"}) {
        SCOPED_TRACE(path);
        const Candidate c{path};
        const std::string lower = lowercased(path);
        EXPECT_EQ(c.lower, lower);
        EXPECT_EQ(c.mask, FileFinder::mask(lower));
        EXPECT_EQ(c.starts, FileFinder::wordStarts(path, lower.size()));
        EXPECT_EQ(c.nameStart, FileFinder::nameStartOf(lower));
        EXPECT_EQ(c.stemEnd, FileFinder::stemEndOf(lower, c.nameStart));
    }
}

TEST(FileFinder, ScoresByTier) {
    const struct {
        const char* query;
        const char* path;
        std::optional<std::int64_t> score;
    } cases[] = {
        {"main", "src/main.txt", 7'000'000 - 12},                // the stem equals the query
        {"main.txt", "src/main.txt", 7'000'000 - 12},            // the name equals it
        {"MAIN", "src/main.txt", 7'000'000 - 12},                // case does not matter
        {"gitignore", ".gitignore", 5'000'000 - 10},             // an empty stem: the name contains it
        {"fi", "src/FileIndex.txt", 6'000'000 - 17},             // a prefix of the name
        {"fin", "src/FileIndex.txt", 4'000'000 + 99'000 - 17},   // fuzzy in the name, one jump
        {"fidx", "src/FileIndex.txt", 1'000'000 + 19'000 - 17},  // d follows no word start: loose
        {"src/", "src/main.txt", 3'000'000 - 12},                // ends in "/": whole, a run of the path
        {"sfi", "src/FileIndex.txt", 2'000'000 + 119'000 - 17},  // fuzzy over the path, ends in the name
        {"sm", "src/main/x.txt", 2'000'000 + 99'000 - 14},       // fuzzy over the path, ends in a folder
        {"ac", "abc", 1'000'000 + 10'000 - 3},
        {"app/main", "src/app/main.txt", 7'000'000 + 300'000 - 16},        // the last folder equals the folder part
        {"app/main", "app2/main.md", 7'000'000 + 200'000 - 12},            // the last folder contains it
        {"src/app/main", "x/src/app/main.txt", 7'000'000 + 300'000 - 18},  // the folder path ends with it
        {"rc/ap/main", "src/app/main.txt", 7'000'000 + 100'000 - 16},      // the folder path contains it
        {"sa/main", "src/app/main.txt", 7'000'000 + 50'000 - 16},          // fuzzy in the folder path
        {"s/ba", "s/b/a", 2'000'000 + 119'000 - 5},                        // the name part fails: scored whole
        {"/main", "main.txt", 7'000'000 - 8},                              // an empty folder part: the name decides
        {"/main", "src/main.txt", 7'000'000 - 12},
        {"fb", "Index/FooBar.txt", 4'000'000 + 99'000 - 16},
        {"fb", "\xC4\xB0ndex/FooBar.txt", 1'000'000 + 10'000 - 18},  // no word starts after İ: loose only
        {"foo", "\xC4\xB0ndex/FooBar.txt", 6'000'000 - 18},          // runs still match
        {"xyz", "src/main.txt", std::nullopt},
        {"", "src/main.txt", std::nullopt},
        {"mian", "src/main.txt", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " in " + c.path);
        EXPECT_EQ(FileFinder::score(c.query, c.path), c.score);
    }
}

TEST(FileFinder, LongPathsLoseAtMost999) {
    const std::string path = std::string(1500, 'a') + "/main.txt";
    EXPECT_EQ(FileFinder::score("main", path), 7'000'000 - 999);
}

TEST(FileFinder, QueryMaskLeavesSlashOut) {
    // "/" and "o" share a mask bit; a query mask holding it would turn away
    // every path without an "o" or a "/".
    EXPECT_EQ(FileFinder::prepareQuery("/main").mask, FileFinder::mask("main"));
    EXPECT_EQ(FileFinder::prepareQuery("src/app/main").mask, FileFinder::mask("srcappmain"));
    const std::vector<std::string> paths = {"main.txt", "lib/main.rs", "readme.md"};
    EXPECT_EQ(FileFinder::findFiles("/main", paths, 10), (std::vector<std::string>{"main.txt", "lib/main.rs"}));
    // A byte outside a candidate's mask rejects it.
    EXPECT_FALSE(FileFinder::score(FileFinder::prepareQuery("mainq"), Candidate{"main.txt"}));
}

TEST(FileFinder, RanksBestFirstThenByPath) {
    const std::vector<std::string> paths = {
        "app2/main.md", "src/app/main.txt", "b/main.txt", "a/main.txt", "docs/domain.md", "zzz.txt",
    };
    EXPECT_EQ(FileFinder::findFiles("app/main", paths, 10),
              (std::vector<std::string>{"src/app/main.txt", "app2/main.md"}));
    // a/main.txt and b/main.txt score the same: ascending path order.
    EXPECT_EQ(
        FileFinder::findFiles("main", paths, 10),
        (std::vector<std::string>{"a/main.txt", "b/main.txt", "app2/main.md", "src/app/main.txt", "docs/domain.md"}));
    EXPECT_EQ(FileFinder::findFiles("main", paths, 2), (std::vector<std::string>{"a/main.txt", "b/main.txt"}));
    EXPECT_TRUE(FileFinder::findFiles("main", paths, 0).empty());
    EXPECT_TRUE(FileFinder::findFiles("main", paths, -3).empty());
    EXPECT_TRUE(FileFinder::findFiles("", paths, 10).empty());
}

TEST(FileFinder, TiesCompareCanonicalForms) {
    // Equal scores and lengths. By bytes the decomposed "e" + accent comes
    // first; in canonical form both begin with "é", and "a" sorts before "z".
    const std::string decomposed = "e\xCC\x81z/x.txt";
    const std::string precomposed =
        "\xC3\xA9"
        "ab/x.txt";
    ASSERT_EQ(decomposed.size(), precomposed.size());
    EXPECT_EQ(FileFinder::findFiles("x.txt", std::vector<std::string>{decomposed, precomposed}, 10),
              (std::vector<std::string>{precomposed, decomposed}));
}

TEST(FileFinder, Highlights) {
    using P = std::vector<std::uint32_t>;
    const struct {
        const char* query;
        const char* path;
        P positions;
    } cases[] = {
        {"main", "src/main.txt", {4, 5, 6, 7}},
        {"fin", "src/FileIndex.txt", {4, 8, 9}},
        {"src", "src/main.txt", {0, 1, 2}},             // a run before the name
        {"sfi", "src/FileIndex.txt", {0, 4, 5}},        // fuzzy from the start
        {"fidx", "src/FileIndex.txt", {4, 8, 10, 15}},  // greedy from the end
        {"app/main", "src/app/main.txt", {4, 5, 6, 8, 9, 10, 11}},
        {"sa/main", "src/app/main.txt", {0, 4, 8, 9, 10, 11}},  // folder part by its own highlights
        {"/main", "main.txt", {0, 1, 2, 3}},
        {"qq", "src/main.txt", {}},
        {"", "src/main.txt", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " in " + c.path);
        EXPECT_EQ(FileFinder::highlights(c.query, c.path), c.positions);
    }
}

TEST(FileFinder, FuzzyMatchPrefersAdjacentBytesAndCountsJumps) {
    const Candidate c{"src/FileIndex.txt"};
    const auto match = FileFinder::fuzzyMatch("fin", c.lower, c.starts, c.nameStart);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->cost, 1);
    EXPECT_EQ(match->positions, (std::vector<std::uint32_t>{4, 8, 9}));
    // Must begin at a word start.
    EXPECT_FALSE(FileFinder::fuzzyMatch("ile", c.lower, c.starts, 0));
    EXPECT_FALSE(FileFinder::fuzzyMatch("", c.lower, c.starts, 0));
}

// Scoring counts the jumps by sets of positions on texts of up to 128 bytes
// and by tables beyond; both must give the least cost the full tables give,
// at every length around the word sizes.
TEST(FileFinder, FuzzyCostAloneIsTheFuzzyMatchsCost) {
    std::mt19937 rng(11);
    int matched = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::size_t n = 1 + rng() % 150;
        std::string text(n, 'a');
        std::vector<std::uint8_t> starts(n);
        for (std::size_t j = 0; j < n; ++j) {
            text[j] = "abc"[rng() % 3];
            starts[j] = rng() % 3 == 0;
        }
        std::string part(1 + rng() % 8, 'a');
        for (char& b : part) b = "abc"[rng() % 3];
        const std::size_t from = rng() % 4 == 0 ? rng() % n : 0;
        SCOPED_TRACE(part + " in " + text + " from " + std::to_string(from));
        const auto match = FileFinder::fuzzyMatch(part, text, starts, from);
        const auto cost = FileFinder::fuzzyMatchCost(part, text, starts, from);
        ASSERT_EQ(cost.has_value(), match.has_value());
        if (match) {
            EXPECT_EQ(*cost, match->cost);
            ++matched;
        }
    }
    EXPECT_GT(matched, 1000);
}

// The tiers of a query without "/" as plain searches over the path: scoring
// answers them from sets of positions on paths of up to 128 bytes and by
// passes over the text beyond, and must give what these give.
std::optional<std::int64_t> plainScore(const std::string& query, const std::string& path) {
    const Candidate c{path};
    const std::string_view lower = c.lower;
    const std::string_view name = c.name();
    const std::int64_t length = std::min<std::int64_t>(static_cast<std::int64_t>(lower.size()), 999);
    const auto scored = [&](std::int64_t tier, std::int64_t bonus) { return tier + bonus * 1000 - length; };
    if (query.empty()) return std::nullopt;
    if (name == query || (c.stemEnd < lower.size() && lower.substr(c.nameStart, c.stemEnd - c.nameStart) == query))
        return scored(7'000'000, 0);
    if (name.starts_with(query)) return scored(6'000'000, 0);
    if (name.find(query) != std::string_view::npos) return scored(5'000'000, 0);
    if (const auto match = FileFinder::fuzzyMatch(query, lower, c.starts, c.nameStart))
        return scored(4'000'000, 100 - match->cost);
    if (c.nameStart > 0) {
        if (lower.find(query) != std::string_view::npos) return scored(3'000'000, 0);
        if (const auto match = FileFinder::fuzzyMatch(query, lower, c.starts, 0))
            return scored(2'000'000, 100 - match->cost + (match->positions.back() >= c.nameStart ? 20 : 0));
    }
    std::size_t matched = 0;
    std::int64_t total = 0;
    std::size_t previous = std::string::npos;
    for (std::size_t p = 0; p < lower.size() && matched < query.size(); ++p) {
        if (lower[p] != query[matched]) continue;
        ++matched;
        if (p == 0) {
            total = c.nameStart == 0 ? 7 : 5;
        } else {
            total += 1 + (std::string_view(" -./_").find(lower[p - 1]) != std::string_view::npos ? 4 : 0) +
                     (previous != std::string::npos && p == previous + 1 ? 3 : 0) + (p >= c.nameStart ? 2 : 0);
        }
        previous = p;
    }
    if (matched < query.size()) return std::nullopt;
    return scored(1'000'000, total);
}

TEST(FileFinder, ScoresAsPlainSearchesOverThePathDo) {
    std::mt19937 rng(5);
    static const char* const kPieces[] = {"a", "b", "ab", "A", "B",        "/",       "_",
                                          ".", "-", " ",  "1", "\xC3\xA9", "\xC4\xB0"};
    int scoredCount = 0;
    for (int round = 0; round < 20000; ++round) {
        // Lengths on both sides of 64 and 128 bytes.
        const std::size_t pieces = std::array<std::size_t, 4>{6, 40, 70, 110}[rng() % 4] + rng() % 20;
        std::string path;
        for (std::size_t k = 0; k < pieces; ++k) path += kPieces[rng() % std::size(kPieces)];
        std::string query;
        for (std::size_t k = 1 + rng() % 5; k > 0; --k) query += "ab.-_1 "[rng() % (round % 3 == 0 ? 7 : 2)];
        SCOPED_TRACE("'" + query + "' in '" + path + "'");
        const auto expected = plainScore(query, path);
        ASSERT_EQ(FileFinder::score(query, path), expected);
        scoredCount += expected.has_value();
    }
    EXPECT_GT(scoredCount, 5000);
}

// A long list is scored in parts on several threads: whatever their count,
// the answer is the one a single pass gives, ties and all.
TEST(FileFinder, RankingInPartsGivesWhatOnePassGives) {
    std::vector<Candidate> candidates;
    for (int i = 0; i < 5 * static_cast<int>(FileFinder::kPartSize); ++i) {
        const std::string folder = i % 3 == 0 ? "src/app" : (i % 3 == 1 ? "lib/core" : "test/app_core");
        candidates.emplace_back(folder + std::to_string(i % 97) + "/file_" + std::to_string(i % 1013) + ".ts");
    }
    for (const char* query : {"app", "core/file", "fl12", "test 5", "zzz", "src/app3/file_10.ts"}) {
        SCOPED_TRACE(query);
        const auto one = FileFinder::findFiles(query, candidates, 200, 1);
        for (unsigned workers : {2u, 5u, 8u}) EXPECT_EQ(FileFinder::findFiles(query, candidates, 200, workers), one);
        EXPECT_EQ(FileFinder::findFiles(query, candidates, 200), one);
    }
}

// A ranking skips the costly tiers of a candidate that cannot beat the
// `limit` answers it already holds. Over random trees full of ties, split
// queries and non-ASCII names, it must give what scoring every candidate and
// sorting them all gives.
TEST(FileFinder, RankingThatSkipsHopelessCandidatesGivesTheFullRanking) {
    std::mt19937 rng(7);
    const auto pick = [&](const auto& list) { return std::string(list[rng() % std::size(list)]); };
    static const char* const kFolders[] = {"src",       "app",      "a",    "ab",   "lib/core", "\xC3\xA9t\xC3\xA9",
                                           "\xC4\xB0x", "test_app", "Main", "s-rc", "x.y",      "\xCE\xA3\xCE\x91"};
    static const char* const kWords[] = {"main", "Main",       "app",      "App", "a",    "ab",  "Test", "core",
                                         "m",    "ma\xC3\x9F", "\xC3\xA9", "in",  "Ctrl", "x_y", "ai"};
    static const char* const kEnds[] = {"", ".ts", ".c", ".md", ".main"};
    std::set<std::string> unique;
    while (unique.size() < 3 * FileFinder::kPartSize + 123) {
        std::string path;
        for (int d = static_cast<int>(rng() % 4); d > 0; --d) path += pick(kFolders) + "/";
        for (int w = 1 + static_cast<int>(rng() % 2); w > 0; --w) path += pick(kWords);
        unique.insert(path + pick(kEnds));
    }
    std::vector<Candidate> candidates(unique.begin(), unique.end());
    std::shuffle(candidates.begin(), candidates.end(), rng);
    std::vector<std::string> canonical;
    for (const Candidate& c : candidates) canonical.push_back(canonicalForm(c.path));

    std::vector<std::string> queries = {"main", "/main",    "app/main",       "a/b",   "src/",       "ma",   "mn", "am",
                                        "tst",  "\xC3\xA9", "\xC4\xB0x/main", "s/a/m", "core/ai.ts", "ctrl", "xy", "a"};
    for (int k = 0; k < 40; ++k) {
        // Pieces of real paths: runs, skips and whole paths, some split.
        const std::string& path = candidates[rng() % candidates.size()].path;
        const std::size_t at = rng() % path.size();
        std::string query;
        for (std::size_t i = at; i < path.size() && query.size() < 3 + static_cast<std::size_t>(k % 9);
             i += 1 + rng() % 3) {
            // Whole characters only.
            while (i < path.size() && (static_cast<unsigned char>(path[i]) & 0xC0) == 0x80) ++i;
            for (std::size_t j = i; j < path.size() && (j == i || (static_cast<unsigned char>(path[j]) & 0xC0) == 0x80);
                 ++j)
                query += path[j];
        }
        queries.push_back(k % 10 == 0 ? path : query);
    }
    for (const std::string& text : queries) {
        const FileFinder::Query query = FileFinder::prepareQuery(text);
        std::vector<std::pair<std::int64_t, std::size_t>> all;
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (const auto s = FileFinder::score(query, candidates[i])) all.emplace_back(*s, i);
        std::sort(all.begin(), all.end(), [&](const auto& x, const auto& y) {
            return x.first != y.first ? x.first > y.first : canonical[x.second] < canonical[y.second];
        });
        for (const std::int64_t limit : {1, 3, 40, 700}) {
            SCOPED_TRACE(text + " limit " + std::to_string(limit));
            std::vector<std::string> expected;
            for (std::size_t i = 0; i < all.size() && static_cast<std::int64_t>(i) < limit; ++i)
                expected.push_back(candidates[all[i].second].path);
            for (const unsigned workers : {1u, 3u})
                EXPECT_EQ(FileFinder::findFiles(text, candidates, limit, workers), expected);
        }
    }
}

}  // namespace
}  // namespace tolvan
