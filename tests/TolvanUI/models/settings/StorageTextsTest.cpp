/*
 * Pins the wording, grouping and bar geometry that StorageTexts derives from reports built by
 * hand, with no real index or disk behind them. The helpers usage and project make the smallest
 * useful inputs, and the case tables run under SCOPED_TRACE so that a failure names its row.
 * Expected sizes inside longer sentences go through the same bytesText as the code under test, so
 * the size format itself is checked in the bytes test and the sentences stay independent of it.
 * The two tests that write locale-dependent numbers out literally pin the default locale first
 * with StorageTextsLocale.
 */
#include "TolvanUI/models/settings/StorageTexts.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui::testing {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

// Sets the default locale for one test and puts the earlier one back.
struct StorageTextsLocale {
    // The member before is default-constructed ahead of this body, and a default QLocale takes the
    // default of that moment, so it already holds the earlier locale when setDefault replaces it.
    // Capturing it after the call would put the wrong locale back.
    explicit StorageTextsLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~StorageTextsLocale() { QLocale::setDefault(before); }
    QLocale before;
};

QString bytes(std::int64_t count) { return StorageTexts::bytesText(count); }

// The root doubles as the name, so titles can be compared with the same string. Sizes, counts and
// lastUsed keep their defaults, which the summaries read as an index with nothing loaded and no
// cache.
IndexUsage usage(const std::string& root, bool open = false) {
    IndexUsage u;
    u.root = root;
    u.name = root;
    u.exists = true;
    u.open = open;
    return u;
}

// Id and name are the same string here. Groups are matched through repos and folders, so the ids
// of the roots in a report go there.
Project project(const std::string& name, std::vector<std::string> repos, std::vector<std::string> folders = {}) {
    Project p;
    p.id = name;
    p.name = name;
    p.repos = std::move(repos);
    p.folders = std::move(folders);
    return p;
}

TEST(StorageTextsBytes, ZeroIsNoneOtherCountsUseBinaryUnits) {
    const StorageTextsLocale c(QLocale::c());
    EXPECT_EQ(bytes(0), QStringLiteral("None"));
    // The traditional format divides by 1024 but writes the short signs kB and MB. 3 * kMiB / 2 is
    // 1,572,864 bytes, which is 1.5 MB with the one decimal asked for.
    EXPECT_EQ(bytes(3 * kMiB / 2), QLocale().formattedDataSize(3 * kMiB / 2, 1, QLocale::DataSizeTraditionalFormat));
    EXPECT_EQ(bytes(1024), QStringLiteral("1.0 kB"));
}

TEST(StorageTextsMemoryParts, LegendFollowsTheReport) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> process;
        std::int64_t resultsBytes;
        std::int64_t results;
        std::size_t grammars;
        std::vector<QString> values;
        std::int64_t restBytes;  // -1: no rest row
    };
    StorageReport base;
    IndexUsage indexed = usage("api");
    indexed.pathsBytes = 2 * kMiB;
    indexed.symbolsBytes = 2 * kMiB;
    base.roots = {indexed};
    // The index row adds paths and symbols over the roots, here 2 + 2 = 4 MiB, and marks the sum
    // as an estimate.
    const QString index = QStringLiteral("≈ ") + bytes(4 * kMiB);
    // The rest is the process footprint minus index and results: 10 - 4 - 1 = 5 MiB in the second
    // row. In the third, 1 - 4 - 1 would be -4 MiB and is held at 0. The first row has 5 bytes of
    // results but a count of 0, and it is the count that makes the text "None".
    const Case cases[] = {
        {"no footprint: two rows", std::nullopt, 5, 0, 0, {index, "None"}, -1},
        {"results counted and the rest",
         10 * kMiB,
         kMiB,
         3,
         1,
         {index, bytes(kMiB) + " in 3", bytes(5 * kMiB) + " · 1 grammar loaded"},
         5 * kMiB},
        {"the rest never below zero", kMiB, kMiB, 1, 2, {index, bytes(kMiB) + " in 1", "None · 2 grammars loaded"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorageReport report = base;
        report.processBytes = c.process;
        report.resultsBytes = c.resultsBytes;
        report.results = c.results;
        // The same grammar is repeated, so the legend counts entries in the report and not
        // distinct names: two entries of "go" read as 2 grammars.
        report.grammars.assign(c.grammars, GrammarMemory{"go", 1});
        const auto parts = StorageTexts::memoryParts(report);
        // Has to stop the test on a mismatch, because the loop indexes c.values by the position in
        // parts, and parts.back() needs a row to exist.
        ASSERT_EQ(parts.size(), c.values.size());
        for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i].value, c.values[i]);
        if (c.restBytes >= 0) {
            EXPECT_EQ(parts.back().label, QStringLiteral("Grammars, parsers, the rest"));
            EXPECT_EQ(parts.back().bytes, c.restBytes);
        }
    }
}

TEST(StorageTextsSentences, FreeMemoryAndCleanUpDisk) {
    struct Case {
        const char* name;
        MemoryFreed freed;
        QString sentence;
    };
    // The last two values are the footprint before and after. From 3 MiB to 1 MiB gives 2 MiB
    // back; 100 to 100 is a measured footprint that did not drop; with one side absent nothing can
    // be compared and the sentence falls back to what was freed. Once a root or parser was freed,
    // a grammar count of 0 is still written out.
    const Case cases[] = {
        {"nothing", {}, "Nothing to free: what is in memory belongs to open projects."},
        {"one side of the footprint only",
         {{}, {}, 0, 0, 100, std::nullopt},
         "Nothing to free: what is in memory belongs to open projects."},
        {"footprint did not drop", {{}, {}, 0, 0, 100, 100}, "The footprint did not drop yet."},
        {"everything",
         {{"a", "b"}, {"go"}, 3, 0, 3 * kMiB, kMiB},
         bytes(2 * kMiB) + " given back (" + bytes(3 * kMiB) + " → " + bytes(kMiB) +
             "), 2 roots out of memory, 1 grammar and 3 parsers freed."},
        {"one root, parsers without grammars",
         {{"a"}, {}, 1, 0, std::nullopt, std::nullopt},
         "1 root out of memory, 0 grammars and 1 parser freed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StorageTexts::freedSentence(c.freed), c.sentence);
    }
    EXPECT_EQ(StorageTexts::cleanedSentence({}), QStringLiteral("Nothing to clean up."));
    EXPECT_EQ(StorageTexts::cleanedSentence({{"a"}, kMiB}),
              QStringLiteral("Deleted ") + bytes(kMiB) + QStringLiteral(" of caches from 1 root."));
    // The list of roots decides whether anything was cleaned, not the byte count: two roots with 0
    // bytes still give a full sentence, with the size written as "None".
    EXPECT_EQ(StorageTexts::cleanedSentence({{"a", "b"}, 0}), QStringLiteral("Deleted None of caches from 2 roots."));

    IndexUsage shop = usage("shop");
    EXPECT_EQ(StorageTexts::clearTitle(shop), QStringLiteral("Clear the indexes of shop?"));
    // The shortcut is passed in as text and lands in the message unchanged. The cache size reads
    // "None" because usage leaves cacheBytes at its default.
    EXPECT_EQ(StorageTexts::clearMessage(shop, QStringLiteral("Ctrl+K")),
              QStringLiteral("Its paths and symbols leave memory and its cache file (None) is deleted. The next Ctrl+K "
                             "or Go to Definition there walks and parses it again."));
}

TEST(StorageTextsRoots, SummaryAndDetails) {
    const StorageTextsLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    // A fixed time in milliseconds keeps the relative ages exact: 5 * 60,000 ms before it is 5
    // minutes ago, and 3 * 86,400,000 ms before it is 3 days ago.
    const Clock::WallTime now{std::chrono::milliseconds(1'800'000'000'000)};
    IndexUsage empty = usage("a");
    IndexUsage paths = usage("b");
    paths.paths = 1204;
    paths.pathsBytes = kMiB;
    paths.cacheBytes = 2 * kMiB;
    paths.lastUsed = Timestamp{1'800'000'000'000 - 5 * 60'000};
    // A copy of paths, so it still has 1,204 paths; the details must pick the symbol counts over
    // them. With lastUsed reset, the text ends without an age.
    IndexUsage symbols = paths;
    symbols.symbolFiles = 310;
    symbols.symbols = 18422;
    symbols.lastUsed.reset();
    IndexUsage onlyUsed = empty;
    onlyUsed.lastUsed = Timestamp{1'800'000'000'000 - 3 * 86'400'000};

    EXPECT_EQ(StorageTexts::rootSummary({empty}), QStringLiteral("Not in memory · Cache None"));
    // Several roots are summed into one line. The empty one adds nothing, which leaves 1 MiB in
    // memory and 2 MiB of cache.
    EXPECT_EQ(StorageTexts::rootSummary({paths, empty}),
              QStringLiteral("≈ ") + bytes(kMiB) + QStringLiteral(" · Cache ") + bytes(2 * kMiB));
    // Nothing loaded and no last use gives no text at all rather than an empty string, so a caller
    // can leave the line out.
    EXPECT_FALSE(StorageTexts::rootDetails(empty, now));
    EXPECT_EQ(StorageTexts::rootDetails(paths, now), QStringLiteral("1,204 paths · used 5 minutes ago"));
    // A loaded symbol table wins over the path count.
    EXPECT_EQ(StorageTexts::rootDetails(symbols, now), QStringLiteral("310 files · 18,422 symbols"));
    // With no count in front, the age starts the line and takes a capital, unlike the "used 5
    // minutes ago" above.
    EXPECT_EQ(StorageTexts::rootDetails(onlyUsed, now), QStringLiteral("Used 3 days ago"));
}

TEST(StorageTextsGroups, RootsUnderProjectsOpenFirstThenTheRest) {
    StorageReport report;
    // The order matters for the checks below: abc--x stands before web here, while the project
    // Site lists web first, and the group must follow the report.
    report.roots = {usage("abc--x"), usage("abc"), usage("web", true), usage("lone", true), usage("docs")};
    const std::vector<Project> projects = {project("Shop", {"abc"}), project("Closed", {"docs"}),
                                           project("Site", {}, {"web", "abc--x"}), project("Empty", {"nope"})};
    const auto groups = StorageTexts::projectGroups(report, projects);
    // Site moves to the front because web is open; Shop and Closed keep the order in which they
    // were passed. Empty is dropped since "nope" matches no root, and lone, held by no project,
    // makes the fourth group.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].title, QStringLiteral("Site"));
    EXPECT_TRUE(groups[0].open);
    ASSERT_EQ(groups[0].roots.size(), 2u);
    // Report order, and a checkout shared by two projects is in both.
    EXPECT_EQ(groups[0].roots[0].root, "abc--x");
    EXPECT_EQ(groups[1].title, QStringLiteral("Shop"));
    EXPECT_FALSE(groups[1].open);
    // Shop lists just "abc", yet gets "abc--x" as well: a root named after a repository plus "--"
    // and a suffix counts under that repository. Site names "abc--x" itself, so the root shows up
    // in both groups.
    ASSERT_EQ(groups[1].roots.size(), 2u);
    EXPECT_EQ(groups[2].title, QStringLiteral("Closed"));
    // The rest never carries the open mark, even with an open root.
    EXPECT_EQ(groups[3].title, StorageTexts::notInAProject());
    EXPECT_FALSE(groups[3].open);
    ASSERT_EQ(groups[3].roots.size(), 1u);
    EXPECT_EQ(groups[3].roots[0].root, "lone");

    // A root "abc" does not belong to a project holding only "abc--x".
    StorageReport base;
    base.roots = {usage("abc")};
    const auto only = StorageTexts::projectGroups(base, {project("Worktree", {"abc--x"})});
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].title, StorageTexts::notInAProject());
    // With no roots in the report there is no group for the rest either, whatever projects are
    // passed.
    EXPECT_TRUE(StorageTexts::projectGroups(StorageReport{}, projects).empty());
}

TEST(StorageTextsRules, LabelsForAnyValue) {
    struct Case {
        std::optional<std::int64_t> value;
        const char* minutes;
        const char* days;
    };
    // From 60 minutes on, the label turns to whole hours rounded down, so 90 gives "1 h" and 59
    // stays in minutes. Days are not converted, and keep the plural even for 1. No value means no
    // limit, worded differently for the two settings.
    const Case cases[] = {{15, "15 min", "15 days"},
                          {59, "59 min", "59 days"},
                          {60, "1 h", "60 days"},
                          {90, "1 h", "90 days"},
                          {240, "4 h", "240 days"},
                          {1, "1 min", "1 days"},
                          {std::nullopt, "Until the box stops", "Never"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(StorageTexts::minutesLabel(c.value), QString::fromUtf8(c.minutes));
        EXPECT_EQ(StorageTexts::daysLabel(c.value), QString::fromUtf8(c.days));
    }
    StorageReport report;
    // "go" is listed twice with 1 and 4 parsers, and the text says 1: the first matching entry
    // counts, with no summing. An entry with 0 parsers is still in memory; a missing entry is what
    // makes a pack "Not in memory".
    report.grammars = {{"go", 1}, {"lua", 0}, {"go", 4}};
    EXPECT_EQ(StorageTexts::packMemory(report, "go"), QStringLiteral("In memory · 1 parser"));
    EXPECT_EQ(StorageTexts::packMemory(report, "lua"), QStringLiteral("In memory · 0 parsers"));
    EXPECT_EQ(StorageTexts::packMemory(report, "php"), QStringLiteral("Not in memory"));
}

TEST(StorageTextsMemoryBar, SegmentsKeepTheirShareTheMinimumAndTheGaps) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> parts;
        std::int64_t total;
        std::vector<BarSegment> segments;
    };
    // A segment is the part's index, its start and its width, on a bar 200 wide. In the first row
    // 50 of 100 gives 100, the next starts after a gap of 2 at 102 with 50, the last at 154,
    // ending at 204: gaps are added to the shares, not taken from them. A dropped zero part costs
    // no gap, and the later segment keeps its own index 2, so colours or labels looked up by index
    // still match.
    const Case cases[] = {
        {"shares with gaps", {50, 25, 25}, 100, {{0, 0, 100}, {1, 102, 50}, {2, 154, 50}}},
        {"a zero part takes no room", {50, 0, 50}, 100, {{0, 0, 100}, {2, 102, 100}}},
        {"one byte is still 3 wide", {1, 1LL << 30}, 1LL << 30, {{0, 0, 3}, {1, 5, 200}}},
        {"a total of 0 counts as 1", {1}, 0, {{0, 0, 200}}},
        {"nothing is scaled down", {100, 100}, 100, {{0, 0, 200}, {1, 202, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StorageTexts::barSegments(c.parts, c.total, 200), c.segments);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
