/*
 * Pins down how TypeScript path aliases turn import specifiers into module paths, from pure string
 * work up to config files on disk. The first tests feed literal strings to the static helpers, and
 * the mapping test passes an alias table built in memory. The last two write real configs into a
 * temporary directory and query them through nearest and load. Answers are remembered between
 * calls, so in the caching test the order of writes, date changes and lookups is part of what is
 * checked.
 */
#include "TolvanSymbols/lang/typescript/TSPaths.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Parent directories are created first because an ofstream does not make them. The stream is a
// temporary, so it is flushed and closed at the end of the statement and a lookup on the next line
// sees the whole text. Truncation lets a test rewrite the same config.
void writeConfig(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// In "a/../../x.d.ts" the first ".." cancels "a" and the second has nothing left to cancel, so it
// stays: "../x.d.ts". Stripping works on the text as given, without normalizing it. It takes
// ".d.ts" as one extension but only ".ts" from "App.svelte.ts".
TEST(TSPaths, NormalizesAndStripsOneExtension) {
    const struct {
        const char* in;
        const char* normalized;
        const char* stripped;
    } cases[] = {
        {"a/./b/../c.ts", "a/c.ts", "a/./b/../c"},    {"../../x", "../../x", "../../x"},
        {"a/../../x.d.ts", "../x.d.ts", "a/../../x"}, {"/abs//path/", "abs/path", "/abs//path/"},
        {"lib/types.d", "lib/types.d", "lib/types"},  {"App.svelte.ts", "App.svelte.ts", "App.svelte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TSPaths::normalize(c.in), c.normalized);
        EXPECT_EQ(TSPaths::stripExtension(c.in), c.stripped);
    }
}

// The newline that ends a line comment survives, an unclosed block comment runs to the end of the
// input, and an escaped quote does not end its string, so the "//" after it is kept.
TEST(TSPaths, StripsCommentsAndTrailingCommasOutsideStrings) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"{\"a\": 1, // note\n\"b\": [1, 2,]\n}", "{\"a\": 1, \n\"b\": [1, 2]\n}"},
        {"{\"u\": \"http://x/*y*/\" /* gone */}", "{\"u\": \"http://x/*y*/\" }"},
        {"{\"q\": \"a\\\"//b\",\n}", "{\"q\": \"a\\\"//b\"\n}"},
        {"{\"a\": 1 /* open", "{\"a\": 1 "},
        {"{\"a\": 1} // end", "{\"a\": 1} "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TSPaths::stripComments(c.in), c.out);
    }
}

TEST(TSPaths, MapsSpecifiersToModules) {
    const TSPaths aliases{{{"@app/core/*", {"lib/core/*"}},
                           {"@app/*", {"src/*", "other/*"}},
                           {"@/*", {"src/*"}},
                           {"exact", {"vendor/exact/main.ts"}}}};
    // Relative specifiers start from the importing file's directory: "../lib/index.js" in
    // "src/a/b.ts" gives "src/lib/index.js", then loses its extension and the trailing "index". A
    // specifier that nothing maps still yields a module, with its "@/" or "~/" prefix dropped, but
    // mapped is false.
    const struct {
        const char* specifier;
        const char* from;
        bool withAliases;
        const char* module;
        bool mapped;
    } cases[] = {
        {"./util", "src/app.ts", false, "src/util", true},
        {"./widgets/index.ts", "src/main.ts", false, "src/widgets", true},
        {"../lib/index.js", "src/a/b.ts", false, "src/lib", true},
        {"../../x", "one/f.ts", false, "../x", true},
        {"$lib/utils", "src/routes/+page.ts", false, "src/lib/utils", true},
        {"$lib", "src/routes/+page.ts", false, "src/lib", true},
        {"~/store", "pages/a.vue", false, "store", false},
        {"react", "src/a.ts", false, "react", false},
        {"@app/core/x", "src/a.ts", true, "lib/core/x", true},
        {"@app/y", "src/a.ts", true, "src/y", true},
        {"@/components/Card.vue", "src/a.ts", true, "src/components/Card", true},
        {"@/components/Card.vue", "src/a.ts", false, "components/Card", false},
        {"exact", "src/a.ts", true, "vendor/exact/main", true},
        {"exactly", "src/a.ts", true, "exactly", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.specifier);
        const TypeRef ref =
            TSPaths::module("M", c.specifier, c.from, c.withAliases ? std::optional<TSPaths>(aliases) : std::nullopt);
        EXPECT_EQ(ref.name, "M");
        EXPECT_EQ(ref.module, c.module);
        EXPECT_EQ(ref.exact, c.mapped);
        EXPECT_EQ(ref.within, c.mapped);
        EXPECT_EQ(ref.file, std::nullopt);
    }
}

TEST(TSPaths, TheNearestConfigDecidesAndExtendsAreFollowedAtMostThreeSteps) {
    testing::TempDir dir;
    const std::string root = dir.path().string();
    writeConfig(dir / "tsconfig.json",
                "{ // root config\n \"compilerOptions\": {\"paths\": {\"@/*\": [\"./src/*\",],},},\n}");
    writeConfig(dir / "pkg/jsconfig.json", "{\"compilerOptions\": {}}");
    writeConfig(dir / "pkg/sub/tsconfig.json", "{\"extends\": \"./base\"}");
    // The baseUrl counts from the directory of the config that declares it, so ".." here means
    // "pkg" and "#x" becomes "pkg/x/main.ts".
    writeConfig(dir / "pkg/sub/base.json",
                "{\"compilerOptions\": {\"baseUrl\": \"..\", \"paths\": {\"#x\": [\"x/main.ts\"]}}}");
    // Two chains ending in a config with paths: four files long and five.
    for (const std::string chain : {"four", "five"}) {
        // With length 4, c0 reaches the paths in c3 after three steps, the most allowed; with 5
        // they sit one step too far. Only c2 names its successor with ".json", so both spellings
        // are followed.
        const int length = chain == "four" ? 4 : 5;
        for (int i = 0; i < length; ++i)
            writeConfig(dir / chain / ("c" + std::to_string(i) + ".json"),
                        i + 1 < length ? "{\"extends\": \"./c" + std::to_string(i + 1) + (i == 2 ? ".json" : "") + "\"}"
                                       : "{\"compilerOptions\": {\"paths\": {\"a\": [\"b\"]}}}");
    }
    // These two configs extend each other, so the lookup has to end without an answer instead of
    // circling.
    writeConfig(dir / "loop/tsconfig.json", "{\"extends\": \"./other\"}");
    writeConfig(dir / "loop/other.json", "{\"extends\": \"./tsconfig\"}");
    writeConfig(dir / "pkgname/tsconfig.json", "{\"extends\": \"@tsconfig/node18\"}");

    const auto atRoot = TSPaths::nearest(root, "src/a/b.ts");
    ASSERT_TRUE(atRoot);
    EXPECT_EQ(atRoot->match("@/components/Card"), "src/components/Card");
    // A config without paths still stops the search: the root's aliases are not used.
    EXPECT_EQ(TSPaths::nearest(root, "pkg/a.ts"), std::nullopt);
    const auto extended = TSPaths::nearest(root, "pkg/sub/deep/x.ts");
    ASSERT_TRUE(extended);
    EXPECT_EQ(extended->match("#x"), "pkg/x/main.ts");
    EXPECT_EQ(TSPaths::nearest(std::nullopt, "src/a.ts"), std::nullopt);
    EXPECT_EQ(TSPaths::load(root, "five/c0.json", 0), std::nullopt);  // its paths would be the fifth read
    ASSERT_TRUE(TSPaths::load(root, "four/c0.json", 0));
    EXPECT_EQ(TSPaths::load(root, "four/c0.json", 0)->match("a"), "four/b");
    EXPECT_EQ(TSPaths::nearest(root, "loop/a.ts"), std::nullopt);
    EXPECT_EQ(TSPaths::nearest(root, "pkgname/a.ts"), std::nullopt);
    EXPECT_EQ(TSPaths::load(root, "../tsconfig.json", 0), std::nullopt);
}

TEST(TSPaths, AConfigIsReadAgainWhenItsDateChanges) {
    testing::TempDir dir;
    const std::string root = dir.path().string();
    const auto file = dir / "tsconfig.json";
    writeConfig(file, "{\"compilerOptions\": {\"paths\": {\"a\": [\"one\"]}}}");
    // Taken before the rewrite, which would otherwise move the date forward and hide whether the
    // cache was used.
    const auto date = std::filesystem::last_write_time(file);
    ASSERT_EQ(TSPaths::nearest(root, "f.ts")->match("a"), "one");

    // Same date: the cached answer stays, whatever the bytes say now.
    writeConfig(file, "{\"compilerOptions\": {\"paths\": {\"a\": [\"two\"]}}}");
    std::filesystem::last_write_time(file, date);
    EXPECT_EQ(TSPaths::nearest(root, "f.ts")->match("a"), "one");

    // An explicit jump of five seconds makes the dates differ even where file times are coarse.
    std::filesystem::last_write_time(file, date + std::chrono::seconds(5));
    EXPECT_EQ(TSPaths::nearest(root, "f.ts")->match("a"), "two");
}

}  // namespace
}  // namespace tolvan
