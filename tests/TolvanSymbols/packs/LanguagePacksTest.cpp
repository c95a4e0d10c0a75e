/*
 * Checks how counted file extensions, file paths and the contents of a GrammarCache decide which
 * language packs are suggested, missing or available. Tests of installed packs register grammar
 * files in a cache of their own and then pass that cache to the LanguagePacks queries, so no test
 * depends on grammars another one registered. The last test turns to the query texts and reads
 * them with no resource folder.
 */
#include "TolvanSymbols/packs/LanguagePacks.h"

#include <sstream>

#include <gtest/gtest.h>

#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanSymbols/packs/PackManifest.h"
#include "TolvanSymbols/packs/QueryFiles.h"
#include "tests/TolvanSymbols/BuiltGrammars.h"

namespace tolvan {
namespace {

// The cache stays empty, so a pack that needs a grammar counts as missing, while html needs none
// and is never reported. Shell files must pass two limits: with 4 of 8 files the share is ample
// but the minimum of 5 fails, and with 5 of 21 the share fails, as 5 x 4 = 20 < 21. Failing either
// drops "sh" from the missing counts as well as from the suggestions.
TEST(LanguagePacks, SuggestsPacksByTheCountedFiles) {
    GrammarCache none;
    const struct {
        ExtensionCounts counts;
        std::vector<std::string> suggested;
        ExtensionCounts missing;
    } cases[] = {
        {{{"sh", 4}, {"py", 4}}, {"python"}, {{"py", 4}}},                       // fewer than 5 shell files
        {{{"sh", 5}, {"py", 15}}, {"python", "bash"}, {{"sh", 5}, {"py", 15}}},  // 5 x 4 = 20 >= 20
        {{{"sh", 5}, {"py", 16}}, {"python"}, {{"py", 16}}},
        {{{"dart", 3}}, {}, {{"dart", 3}}},                                          // no pack exists for it
        {{{"py", 1}, {"ts", 1}}, {"typescript", "python"}, {{"py", 1}, {"ts", 1}}},  // manifest order
        {{{"vue", 2}}, {"vue"}, {{"vue", 2}}},                                       // not its required packs
        {{{"", 7}, {"html", 3}}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.counts));
        EXPECT_EQ(LanguagePacks::suggestedPacks(c.counts, none), c.suggested);
        EXPECT_EQ(LanguagePacks::missingExtensions(c.counts, none), c.missing);
    }
}

// A root of C++ sources reads its `.h` headers with C++: they lack a pack
// while C++ does, and C++ is what is suggested; elsewhere they lack one only
// while C and C++ both do, C++ reading them where C is not installed.
TEST(LanguagePacks, HeadersOfACppRootAskForCpp) {
    // Headers outnumber sources in both roots, so the expected pack follows from which sources are
    // present, not from the larger count.
    const ExtensionCounts cppRoot = {{"h", 10}, {"cpp", 6}};
    const ExtensionCounts cRoot = {{"h", 10}, {"c", 6}};
    const struct {
        std::vector<std::string> installed;
        const ExtensionCounts* counts;
        std::vector<std::string> suggested;
        ExtensionCounts missing;
    } cases[] = {
        {{}, &cppRoot, {"cpp"}, {{"h", 10}, {"cpp", 6}}},
        {{"c"}, &cppRoot, {"cpp"}, {{"h", 10}, {"cpp", 6}}},
        {{"cpp"}, &cppRoot, {}, {}},
        {{"c", "cpp"}, &cppRoot, {}, {}},
        {{}, &cRoot, {"c"}, {{"h", 10}, {"c", 6}}},
        {{"cpp"}, &cRoot, {"c"}, {{"c", 6}}},
        {{"c"}, &cRoot, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.installed) + " " + ::testing::PrintToString(*c.counts));
        // A fresh cache for each case keeps the grammars of one row from counting as installed in
        // the next.
        GrammarCache grammars;
        for (const std::string& id : c.installed) grammars.registerFile(id, testing::builtGrammarFile(id));
        EXPECT_EQ(LanguagePacks::suggestedPacks(*c.counts, grammars), c.suggested);
        EXPECT_EQ(LanguagePacks::missingExtensions(*c.counts, grammars), c.missing);
    }
}

TEST(LanguagePacks, AvailabilityAndScanKeysFollowTheGrammarCache) {
    GrammarCache grammars;
    std::vector<std::string> ids;
    // With nothing registered, these are the packs that work without a grammar of their own,
    // listed in registry order rather than manifest order.
    for (const auto& info : LanguagePacks::availableInfos(grammars)) ids.push_back(info.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"vue", "svelte", "twig", "html", "heex"}));
    EXPECT_EQ(LanguagePacks::pack("twig")->scanKey(grammars), "twig");
    EXPECT_EQ(LanguagePacks::pack("bash")->scanKey(grammars), "bash@-");
    // Vue can be missing and available at once: it reads pages by itself, but the script packs it
    // requires are not installed.
    EXPECT_TRUE(LanguagePacks::isMissing("vue", grammars));
    EXPECT_NE(LanguagePacks::availablePack("page.vue", grammars), nullptr);

    grammars.registerFile("typescript", testing::builtGrammarFile("typescript"));
    const std::string version = PackManifest::entry("typescript")->version;
    // The key also carries the versions of the required packs, so installing one of them changes
    // the key of vue.
    EXPECT_EQ(LanguagePacks::pack("vue")->scanKey(grammars), "vue+typescript@" + version + "+javascript@-");
    // Registering a file is not enough: a grammar that cannot be loaded leaves the key at
    // "bash@-", as if none were installed, and the given version "1" does not appear in it.
    grammars.registerFile("bash", GrammarFile{"/nonexistent/grammar.so", "1", "bash", "", 0});
    EXPECT_EQ(grammars.grammar("bash"), nullptr);
    EXPECT_EQ(grammars.failure("bash"), "the grammar does not load: cannot read /nonexistent/grammar.so");
    EXPECT_EQ(LanguagePacks::pack("bash")->scanKey(grammars), "bash@-");
    EXPECT_FALSE(LanguagePacks::pack("bash")->isAvailable(grammars));
}

TEST(LanguagePacks, FindsThePackOfAPath) {
    const struct {
        const char* path;
        const char* pack;  // nullptr: none
    } cases[] = {
        {"src/App.TSX", "tsx"}, {"types/index.d.ts", "typescript"}, {"lib/x.h", "c"},
        {"Makefile", nullptr},  {"notes/README", nullptr},          {".bashrc", nullptr},
        {"a.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const LanguagePack* p = LanguagePacks::packForPath(c.path);
        // Comparing the null states first ends the test on a mismatch, before either pointer is
        // used as a pack.
        ASSERT_EQ(p != nullptr, c.pack != nullptr);
        if (p != nullptr) {
            EXPECT_EQ(p->id, c.pack);
        }
    }
    // Ids are matched by exact case, unlike extensions, where "TSX" finds tsx.
    EXPECT_EQ(LanguagePacks::pack("PHP"), nullptr);
}

TEST(QueryFiles, AMissingResourceFolderGivesEmptyTextsAndOneLogLine) {
    std::ostringstream log;
    const QueryFiles files(std::nullopt, log);
    const QueryTexts php = files.texts(*PackManifest::entry("php"));
    EXPECT_EQ(php.tags, "");
    // An extra text that could not be read is present but empty, which differs from a pack that
    // has no extra text at all.
    EXPECT_EQ(php.extra, std::optional<std::string>(""));
    EXPECT_EQ(files.texts(*PackManifest::entry("kotlin")).extra, std::nullopt);
    const std::string written = log.str();
    // Two packs were asked for by now, yet the missing folder is logged once.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
}

}  // namespace
}  // namespace tolvan
