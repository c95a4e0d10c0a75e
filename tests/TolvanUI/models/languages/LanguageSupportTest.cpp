#include "TolvanUI/models/languages/LanguageSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "TolvanUI/models/languages/LanguageSections.h"
#include "TolvanUI/models/languages/LanguageTexts.h"
#include "tests/TolvanUI/support/FakeLanguageSupport.h"

namespace tolvan::ui::testing {
namespace {

using Ids = std::vector<std::string>;

SymbolStatus statusWith(Ids suggested, std::map<std::string, std::int64_t> missing = {}) {
    SymbolStatus s;
    s.suggested = std::move(suggested);
    s.missing = std::move(missing);
    return s;
}

TEST(LanguageSupportNeeds, SuggestedFirstThenThePacksOfUnreadExtensions) {
    FakeLanguageSupport f;
    f.rootList = {FakeLanguageSupport::root("api"), FakeLanguageSupport::root("web"), FakeLanguageSupport::root("docs")};
    f.packList = {FakeLanguageSupport::pack("a", "Alpha", true)};
    f.extensionPacks = {{"ts", "typescript"}, {"go", "go"}, {"b", "b"}};
    f.statuses["api"] = statusWith({"a", "b"}, {{"ts", 3}, {"b", 9}, {"md", 4}});
    f.statuses["web"] = statusWith({}, {{"ts", 1}});
    f.statuses["other-project"] = statusWith({"typescript"});

    // A suggested pack named again by an extension is not added twice; md has no pack.
    EXPECT_EQ(f.neededPacks("api"), (Ids{"a", "b", "typescript"}));
    EXPECT_EQ(f.neededPacks("docs"), Ids{});
    EXPECT_EQ(f.missingPacks(f.neededPacks("api")), (Ids{"b", "typescript"}));
    // Root names in project order; a root without a status needs nothing.
    EXPECT_EQ(f.rootsNeedingPack("typescript"), (Ids{"api", "web"}));
    EXPECT_EQ(LanguageTexts::needsLine(f, "api"), QStringLiteral("Needs b, typescript"));
    EXPECT_FALSE(LanguageTexts::needsLine(f, "docs"));
}

TEST(LanguageSupportSizes, SumsTheKnownPacksAndIsNoneWhenNoneIsKnown) {
    FakeLanguageSupport f;
    f.packList = {FakeLanguageSupport::pack("go", "Go", true, 1'500'000),
                  FakeLanguageSupport::pack("lua", "Lua", false, 600'000),
                  FakeLanguageSupport::pack("c", "C", false, 0)};
    EXPECT_EQ(f.packDownloadSize({"go", "lua", "nope"}), QStringLiteral("2.1 MB"));
    EXPECT_EQ(f.packDownloadSize({"c"}), QLocale().formattedDataSize(0, 1, QLocale::DataSizeSIFormat));
    EXPECT_FALSE(f.packDownloadSize({"nope", "other"}));
    EXPECT_FALSE(f.packDownloadSize({}));
}

TEST(LanguageSupportInstalled, ListOrderElseTheStatusesPacksSorted) {
    FakeLanguageSupport f;
    f.packList = {FakeLanguageSupport::pack("lua", "Lua", true), FakeLanguageSupport::pack("php", "PHP", false),
                  FakeLanguageSupport::pack("go", "Go", true)};
    EXPECT_EQ(f.installedPackIDs(), (Ids{"lua", "go"}));
    f.packList.clear();
    SymbolStatus a, b;
    a.packs = {"lua", "go"};
    b.packs = {"go"};
    f.statuses = {{"x", a}, {"y", b}};
    EXPECT_EQ(f.installedPackIDs(), (Ids{"go", "lua"}));
}

TEST(LanguageSupportStatus, InstallMarksAndTheWatchReachTheLine) {
    FakeLanguageSupport f;
    f.rootList = {FakeLanguageSupport::root("api")};
    f.packList = {FakeLanguageSupport::pack("go", "Go", false), FakeLanguageSupport::pack("lua", "Lua", false)};
    f.marks = {"lua", "go"};
    ASSERT_TRUE(f.languageStatus());
    EXPECT_EQ(f.languageStatus()->text, QStringLiteral("Installing Go, Lua\u2026"));
    EXPECT_FALSE(f.languageStatus()->fraction);
    f.marks.clear();
    f.watch = InstallWatch{{"go"}, false};
    EXPECT_EQ(f.languageStatus()->text, QStringLiteral("Installing Go\u2026"));
    f.watch->sawWork = true;
    EXPECT_EQ(f.languageStatus()->text, QStringLiteral("Go installed, indexing\u2026"));
    f.watch.reset();
    EXPECT_FALSE(f.languageStatus());
}

TEST(LanguageSupportRoots, IndexedRootsAndSummaryInstallLists) {
    FakeLanguageSupport f;
    f.rootList = {FakeLanguageSupport::root("api"), FakeLanguageSupport::root("web")};
    f.packList = {FakeLanguageSupport::pack("go", "Go", true)};
    f.statuses["web"] = statusWith({"go", "lua"});
    f.statuses["elsewhere"] = statusWith({"php"});
    ASSERT_EQ(f.indexedRoots().size(), 1u);
    EXPECT_EQ(f.indexedRoots()[0].id, "web");
    EXPECT_EQ(LanguageSections::summaryInstall(f, "web"), Ids{"lua"});
    EXPECT_EQ(LanguageSections::summaryInstall(f, "api"), Ids{});
}

}  // namespace
}  // namespace tolvan::ui::testing
