/*
 * Checks how a storage report sums the sizes of its index roots, packs and results, and how it and
 * its related records pass through JSON. One sample report, with two loaded roots and an unloaded
 * one, feeds the sums, the round trips and the project lookup, so a changed size there changes the
 * expected sums too. In the storage rules a null and a missing key mean different things, and much
 * of the coding is there to keep them apart.
 */
#include "TolvanCore/files/StorageReport.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/Project.h"

namespace tolvan {
namespace {

// Dereferenced while the program starts, so the literal has to parse. Its milliseconds make the
// round trips cover fractions of a second.
const Timestamp kReportAt = *parseTimestamp("2025-06-07T08:09:10.011Z");

// Fixes the flags, the counts and the date, so that the samples differ by root and by the three
// sizes the sums are made of.
IndexUsage loaded(std::string root, std::int64_t pathsBytes, std::int64_t symbolsBytes, std::int64_t cacheBytes) {
    return IndexUsage::make(std::move(root), std::nullopt, true, true, 10, pathsBytes, 2, 30, symbolsBytes, cacheBytes,
                            kReportAt);
}

StorageReport sample() {
    StorageReport report;
    report.roots = {loaded("api", 100, 50, 1000), loaded("api--feature", 10, 5, 200),
                    IndexUsage::make("docs", "Docs", false, false, {}, 0, {}, {}, 0, 0, {})};
    report.packs = {{"swift", "Swift", 300}, {"php", "PHP", 200}};
    report.grammars = {{"swift", 2}};
    report.processBytes = 1000;
    report.processName = "tolvand";
    report.resultsBytes = 400;
    report.results = 1;
    return report;
}

TEST(StorageReportCoding, GoldenAndRoundTrips) {
    StorageReport small;
    small.roots = {IndexUsage::make("docs", std::nullopt, true, false, {}, 0, {}, {}, 0, 0, {})};
    small.processName = "tolvanbox";
    small.rules = {std::nullopt, 7};
    // With no name given, the root serves as the name. An unset process size or date leaves no
    // key, but an unset rule is written as null.
    EXPECT_EQ(encodeJson(small),
              R"({"grammars":[],"packs":[],"processName":"tolvanbox","results":0,"resultsBytes":0,)"
              R"("roots":[{"cacheBytes":0,"exists":true,"name":"docs","open":false,"pathsBytes":0,)"
              R"("root":"docs","symbolsBytes":0}],"rules":{"cacheDays":7,"closedProjectMinutes":null}})");
    for (const auto& report : {small, sample()}) EXPECT_EQ(decodeJson<StorageReport>(encodeJson(report)), report);

    // Starting from a complete value and erasing one key shows that this key alone causes the
    // refusal.
    Json j = encodeJsonValue(sample());
    j.erase("processName");
    EXPECT_THROW(decodeJson<StorageReport>(j.dump()), DecodeError);
    j = encodeJsonValue(sample());
    // A gap inside a nested root refuses the whole report; the root is neither dropped nor filled
    // in.
    j["roots"][0].erase("pathsBytes");
    EXPECT_THROW(decodeJson<StorageReport>(j.dump()), DecodeError);
}

TEST(StorageReport, DerivedSums) {
    const StorageReport report = sample();
    // Paths and symbols of the roots: 100 + 50 + 10 + 5. The cache sizes are summed apart, as 1000
    // + 200.
    EXPECT_EQ(report.indexBytes(), 165);
    EXPECT_EQ(report.cacheBytes(), 1200);
    EXPECT_EQ(report.packBytes(), 500);
    // What the process uses beyond indexes and results, here 435.
    EXPECT_EQ(report.otherBytes(), 1000 - 165 - 400);

    StorageReport small = report;
    small.processBytes = 100;  // less than indexes plus results
    // 100 - 165 - 400 would be -465, so the sum is held at zero.
    EXPECT_EQ(small.otherBytes(), 0);
    small.processBytes.reset();
    // An unknown process size gives no answer, which differs from zero bytes left over.
    EXPECT_EQ(small.otherBytes(), std::nullopt);
}

TEST(IndexUsage, BaseRootAndLoading) {
    const struct {
        const char* root;
        const char* base;
    } cases[] = {{"api--feature", "api"}, {"api", "api"}, {"app--fix--2", "app"}, {"--x", ""}};
    // The base is the text before the first "--", so "app--fix--2" gives "app" and not "app--fix".
    // A root that starts with the marker has an empty base.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(IndexUsage::make(c.root, {}, true, true, {}, 0, {}, {}, 0, 0, {}).baseRoot(), c.base);
    }
    const auto unloaded = IndexUsage::make("a", {}, true, true, {}, 999, 5, {}, 999, 999, {});
    EXPECT_FALSE(unloaded.isLoaded());  // byte counts and symbolFiles do not make it loaded
    EXPECT_EQ(unloaded.name, "a");
    // 999 + 999 for paths and symbols; the cache's 999 is left out.
    EXPECT_EQ(unloaded.memoryBytes(), 1998);
    // A count of zero is still a count: being set is what makes the usage loaded, not being above
    // zero.
    EXPECT_TRUE(IndexUsage::make("a", {}, true, true, {}, 0, {}, 0, 0, 0, {}).isLoaded());
}

TEST(StorageReport, RootsOfAProject) {
    StorageReport report = sample();
    report.roots.push_back(IndexUsage::make("web", {}, true, true, {}, 0, {}, {}, 0, 0, {}));
    const Project project = Project::make("p", "P", {"api"}, {"docs"}, {});
    std::vector<std::string> ids;
    // The project names "api" and "docs". "api--feature" comes along because its base root is
    // "api", while "web" is in the report but belongs to neither list.
    for (const auto& usage : project.indexRoots(report)) ids.push_back(usage.root);
    EXPECT_EQ(ids, (std::vector<std::string>{"api", "api--feature", "docs"}));
}

TEST(StorageRulesCoding, MissingKeysTakeDefaultsAndNullIsNever) {
    const struct {
        const char* text;
        std::optional<std::int64_t> minutes;
        std::optional<std::int64_t> days;
    } cases[] = {
        {"{}", 15, 30},
        {R"({"closedProjectMinutes":null})", std::nullopt, 30},
        {R"({"cacheDays":null,"closedProjectMinutes":null})", std::nullopt, std::nullopt},
        {R"({"cacheDays":0,"closedProjectMinutes":-3})", -3, 0},  // bounds are not the record's
        {R"({"cacheDays":1})", 15, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto rules = decodeJson<StorageRules>(c.text);
        EXPECT_EQ(rules.closedProjectMinutes, c.minutes);
        EXPECT_EQ(rules.cacheDays, c.days);
        EXPECT_EQ(decodeJson<StorageRules>(encodeJson(rules)), rules);
    }
    // Null has to be written out. If the key were dropped, reading the text back would turn
    // "never" into the defaults of 15 and 30.
    EXPECT_EQ(encodeJson(StorageRules{std::nullopt, std::nullopt}),
              R"({"cacheDays":null,"closedProjectMinutes":null})");
    EXPECT_EQ(encodeJson(StorageRules{}), R"({"cacheDays":30,"closedProjectMinutes":15})");
    // Nothing is converted: a number in quotes, a fraction and a list in place of the object are
    // all refused.
    for (const char* bad : {R"({"cacheDays":"30"})", R"({"closedProjectMinutes":1.5})", "[]"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJson<StorageRules>(bad), DecodeError);
    }
}

TEST(StorageAnswersCoding, GoldenAndRoundTrips) {
    const MemoryFreed freed{{"api"}, {"swift", "php"}, 3, 4096, 100, 50};
    EXPECT_EQ(encodeJson(freed), R"({"after":50,"before":100,"grammars":["swift","php"],"indexBytes":4096,)"
                                 R"("parsers":3,"unloaded":["api"]})");
    // The unset before and after leave no keys, while empty lists and zero counts are written,
    // since reading requires them.
    const MemoryFreed nothing{};
    EXPECT_EQ(encodeJson(nothing), R"({"grammars":[],"indexBytes":0,"parsers":0,"unloaded":[]})");
    for (const auto& v : {freed, nothing}) EXPECT_EQ(decodeJson<MemoryFreed>(encodeJson(v)), v);
    EXPECT_THROW(decodeJson<MemoryFreed>(R"({"grammars":[],"indexBytes":0,"parsers":0})"), DecodeError);

    const DiskCleaned cleaned{{"api", "old--wt"}, 12345};
    EXPECT_EQ(encodeJson(cleaned), R"({"bytes":12345,"removed":["api","old--wt"]})");
    EXPECT_EQ(decodeJson<DiskCleaned>(encodeJson(cleaned)), cleaned);
    // The byte count is required even when nothing was removed.
    EXPECT_THROW(decodeJson<DiskCleaned>(R"({"removed":[]})"), DecodeError);
}

}  // namespace
}  // namespace tolvan
