/*
 * Checks the language rules as plain functions: each answer depends on the arguments alone, so no
 * fixture is needed and the cases sit in tables. The rules build on the same two inputs, a list of
 * packs with their extensions and, for each root, the counts of files lacking a pack. From these
 * come the pack for an extension, the packs to suggest, the line about files not indexed and the
 * prompt offering packs. An optional without a value means there is nothing to show.
 */
#include "TolvanUI/models/languages/LanguageRules.h"

#include <gtest/gtest.h>

namespace tolvan::ui::testing {
namespace {

// The id doubles as the name, which is why it is copied twice and not moved.
LanguagePackInfo rulesPack(std::string id, std::vector<std::string> extensions, bool installed = false) {
    LanguagePackInfo p;
    p.id = id;
    p.name = id;
    p.extensions = std::move(extensions);
    p.installed = installed;
    return p;
}

SymbolStatus rulesMissing(std::map<std::string, std::int64_t> missing) {
    SymbolStatus s;
    s.missing = std::move(missing);
    return s;
}

// Keeps the order of the packs, since the rank of a suggestion is part of what is checked.
std::vector<std::string> rulesIds(const std::vector<LanguagePackInfo>& packs) {
    std::vector<std::string> ids;
    for (const auto& p : packs) ids.push_back(p.id);
    return ids;
}

TEST(LanguageRules, APackIsFoundByItsExtensionWithoutCaseOrOuterDots) {
    // The untidy spellings are deliberate. Case and outer dots are ignored in the pack's own list,
    // so ".py" serves "PY" and "RB.." serves "rb"; of the argument only the case is ignored.
    const std::vector<LanguagePackInfo> packs = {rulesPack("python", {".py", "pyi"}), rulesPack("ruby", {"RB.."}),
                                                 rulesPack("python2", {"py"})};
    struct Case {
        const char* extension;
        std::optional<std::string> pack;
    } cases[] = {
        {"PY", "python"},                                                 // the first pack listing it wins
        {"pyi", "python"},  {"rb", "ruby"},       {".py", std::nullopt},  // the argument keeps its dot
        {"", std::nullopt}, {"go", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        // The id is copied out so that a miss and a hit compare as one optional value.
        const auto found = LanguageRules::languagePack(packs, c.extension);
        EXPECT_EQ(found ? std::optional<std::string>(found->id) : std::nullopt, c.pack);
    }
    EXPECT_FALSE(LanguageRules::languagePack({}, "py"));  // a failed or unloaded list finds nothing
}

TEST(LanguageRules, SuggestionsFollowTheMissingFileTotalsOverEveryRoot) {
    // ruby is the one installed pack. markdown and json are listed so that plain text is seen to
    // be skipped by rule, not for lack of a pack.
    const std::vector<LanguagePackInfo> packs = {rulesPack("python", {"py"}),   rulesPack("rust", {"rs"}),
                                                 rulesPack("go", {"go"}),       rulesPack("web", {"ts", "tsx"}),
                                                 rulesPack("lua", {"lua"}),     rulesPack("ruby", {"rb"}, true),
                                                 rulesPack("markdown", {"md"}), rulesPack("json", {"json"})};
    struct Case {
        const char* name;
        // Counts are summed over the roots first: go has 10 + 20 = 30 and leads, then py and rs
        // tie at 12 and py wins by the alphabet.
        std::map<std::string, SymbolStatus> statuses;
        // The limit of three applies after plain text is dropped: md, json and lock have the
        // largest totals, yet lua with a single file is still suggested. With py 4, rs 3, go 2 and
        // lua 1, it is lua that falls off.
        std::vector<std::string> expected;
    } cases[] = {
        {"by total, ties by extension",
         {{"a", rulesMissing({{"py", 12}, {"go", 10}})}, {"b", rulesMissing({{"rs", 12}, {"go", 20}})}},
         {"go", "python", "rust"}},
        {"a pack serving two top extensions once",
         {{"a", rulesMissing({{"ts", 9}, {"tsx", 8}, {"lua", 1}})}},
         {"web", "lua"}},
        {"plain text never suggests",
         {{"a", rulesMissing({{"md", 90}, {"json", 80}, {"lock", 70}, {"lua", 1}})}},
         {"lua"}},
        {"installed and unknown skipped", {{"a", rulesMissing({{"rb", 50}, {"zig", 40}, {"go", 1}})}}, {"go"}},
        {"at most three",
         {{"a", rulesMissing({{"py", 4}, {"rs", 3}, {"go", 2}, {"lua", 1}})}},
         {"python", "rust", "go"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rulesIds(LanguageRules::suggestedPacks(packs, c.statuses)), c.expected);
    }
}

// `.h` headers lacking a pack ask for C++ in a root the box reads as C++,
// for C elsewhere, whichever of the two the list names first.
TEST(LanguageRules, HeadersOfARootReadAsCppAskForCpp) {
    // Only c lists h. The C++ pack doesn't, so matching extensions alone could not lead from a
    // header to cpp.
    const std::vector<LanguagePackInfo> packs = {rulesPack("c", {"c", "h"}), rulesPack("cpp", {"cpp", "hpp"})};
    SymbolStatus cppRoot = rulesMissing({{"h", 40}});
    // The one difference between the two roots; their counts are equal, so a different answer can
    // come from this flag alone.
    cppRoot.cppHeaders = true;
    const SymbolStatus cRoot = rulesMissing({{"h", 40}});
    const struct {
        const char* name;
        std::map<std::string, SymbolStatus> statuses;
        // With both kinds of root the headers count as one extension and bring one pack: a single
        // root read as C++ is enough to turn the suggestion to cpp.
        std::vector<std::string> suggested;
    } cases[] = {
        {"a root of C++ sources", {{"a", cppRoot}}, {"cpp"}},
        {"a root of C sources", {{"a", cRoot}}, {"c"}},
        {"both kinds of root", {{"a", cRoot}, {"b", cppRoot}}, {"cpp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rulesIds(LanguageRules::suggestedPacks(packs, c.statuses)), c.suggested);
    }
    EXPECT_EQ(LanguageRules::missingPack(packs, cppRoot, "h")->id, "cpp");
    // The extension is compared without case here too, so "H" takes the same route as "h".
    EXPECT_EQ(LanguageRules::missingPack(packs, cppRoot, "H")->id, "cpp");
    EXPECT_EQ(LanguageRules::missingPack(packs, cRoot, "h")->id, "c");
    EXPECT_EQ(LanguageRules::missingPack(packs, cppRoot, "c")->id, "c");                         // a C source stays C's
    EXPECT_EQ(LanguageRules::missingPack({rulesPack("c", {"c", "h"})}, cppRoot, "h")->id, "c");  // no C++ listed
}

TEST(LanguageRules, AMissingPackExtensionIsNamedOnlyForCodeTheRootLacksAPackFor) {
    // Only py can be named. md and png are recorded as missing but are not code, and the count
    // under the empty extension must not make a Makefile match.
    const std::map<std::string, SymbolStatus> statuses = {
        {"r1", rulesMissing({{"py", 3}, {"md", 2}, {"png", 1}, {"", 4}})}};
    struct Case {
        const char* root;
        // The extension is taken from the file name alone: the dot in "lib.d/Makefile" belongs to
        // the directory, and a name that merely starts with a dot, as ".py", has none.
        const char* path;
        // nullopt also covers a root without a status (r2) and an extension the root isn't missing
        // (rb).
        std::optional<std::string> expected;
    } cases[] = {
        {"r1", "src/main.py", "py"},      {"r1", "src/MAIN.PY", "py"},
        {"r2", "main.py", std::nullopt},  {"r1", "main.rb", std::nullopt},
        {"r1", "Notes.MD", std::nullopt}, {"r1", "logo.PNG", std::nullopt},
        {"r1", "Makefile", std::nullopt}, {"r1", "lib.d/Makefile", std::nullopt},
        {"r1", ".py", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " " + c.path);
        EXPECT_EQ(LanguageRules::missingPackExtension(statuses, c.root, c.path), c.expected);
    }
}

TEST(LanguageRules, TheNotIndexedLineNamesTheThreeLargestTotals) {
    struct Case {
        const char* name;
        // In the first case py adds up to 9 + 3 = 12, then comes rb with 4. go and zig tie at 1,
        // so go takes the third place by the alphabet and zig is left out.
        std::map<std::string, SymbolStatus> statuses;
        // Plain text gives no line, but pictures do, unlike in missingPackExtension(), which
        // passes over png.
        std::optional<QString> expected;
    } cases[] = {
        {"summed over roots",
         {{"a", rulesMissing({{"py", 9}})},
          {"b", rulesMissing({{"py", 3}, {"zig", 1}})},
          {"c", rulesMissing({{"rb", 4}, {"go", 1}})}},
         QStringLiteral("Not indexed: 12 .py, 4 .rb, 1 .go files")},
        {"plain text only", {{"a", rulesMissing({{"json", 5}, {"md", 2}})}}, std::nullopt},
        {"equal totals alphabetical",
         {{"a", rulesMissing({{"rs", 2}, {"go", 2}})}},
         QStringLiteral("Not indexed: 2 .go, 2 .rs files")},
        {"pictures still count", {{"a", rulesMissing({{"png", 2}})}}, QStringLiteral("Not indexed: 2 .png files")},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LanguageRules::symbolStatusText(c.statuses), c.expected);
    }
}

TEST(LanguageRules, APromptOffersTheSuggestedPacksNotInstalledUnlessDeclined) {
    const FileRoot r1{"r1", "api", "/p/api", true};
    // Builds a status map for r1 alone, the root that the prompt is asked for.
    auto suggesting = [](std::vector<std::string> ids) {
        SymbolStatus s;
        s.suggested = std::move(ids);
        return std::map<std::string, SymbolStatus>{{"r1", s}};
    };
    const std::vector<LanguagePackInfo> goInstalled = {rulesPack("go", {"go"}, true), rulesPack("lua", {"lua"})};
    struct Case {
        const char* name;
        std::map<std::string, SymbolStatus> statuses;
        // An empty list marks nothing as installed, so each suggested pack is offered.
        std::vector<LanguagePackInfo> packs;
        // Holds the ids of prompts already turned down. An id is the root and its sorted packs, so
        // lua, go and go, lua both give "r1:go,lua" and one refusal covers either order. Adding
        // php makes a new id, which has not been declined.
        std::set<std::string> declined;
        std::optional<std::string> expectedId;
    } cases[] = {
        {"no status", {}, {}, {}, std::nullopt},
        {"all installed", suggesting({"go"}), goInstalled, {}, std::nullopt},
        {"installed left out", suggesting({"go", "lua"}), goInstalled, {}, "r1:lua"},
        {"ids sorted in the id", suggesting({"lua", "go"}), {}, {}, "r1:go,lua"},
        {"declined", suggesting({"lua", "go"}), {}, {"r1:go,lua"}, std::nullopt},
        {"a further pack offers again", suggesting({"lua", "go", "php"}), {}, {"r1:go,lua"}, "r1:go,lua,php"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prompt = LanguageRules::packPrompt(r1, c.statuses, c.packs, c.declined);
        EXPECT_EQ(prompt ? std::optional<std::string>(prompt->id()) : std::nullopt, c.expectedId);
        if (prompt) {
            // The prompt carries the whole root, not just the id that appears in its own id.
            EXPECT_EQ(prompt->root, r1);
        }
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
