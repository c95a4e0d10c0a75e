/*
 * Checks what is worked out from three inputs together: the project's roots, the list of language
 * packs and the symbol status of each root. LanguageFixture holds these as plain members which a
 * test fills and then passes to the functions as their source. Tests that alter them after a first
 * reading call touch() before asking again. The status tests also go through LanguageSupport,
 * whose install marks and install watch feed the same line of text one after the other.
 */
#include "TolvanUI/models/languages/LanguageAnswers.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "TolvanUI/models/languages/FilesState.h"
#include "TolvanUI/models/languages/LanguageSections.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/languages/LanguageTexts.h"
#include "tests/TolvanUI/support/LanguageFixture.h"

namespace tolvan::ui::testing {
namespace {

using Ids = std::vector<std::string>;

// The map gives, for each file extension, how many files were left unread for want of a pack.
SymbolStatus statusWith(Ids suggested, std::map<std::string, std::int64_t> missing = {}) {
    SymbolStatus s;
    s.suggested = std::move(suggested);
    s.missing = std::move(missing);
    return s;
}

TEST(LanguageAnswersNeeds, SuggestedFirstThenThePacksOfUnreadExtensions) {
    LanguageFixture f;
    f.rootList = {LanguageFixture::root("api"), LanguageFixture::root("web"), LanguageFixture::root("docs")};
    f.packList = {LanguageFixture::pack("a", "Alpha", true), LanguageFixture::pack("b", "b", false),
                  LanguageFixture::pack("typescript", "typescript", false), LanguageFixture::pack("go", "Go", true)};
    f.extensionPacks = {{"ts", "typescript"}, {"go", "go"}, {"b", "b"}};
    // For api the suggestions a and b come first, then ts brings typescript through
    // extensionPacks. That a is already installed doesn't matter to neededPacks(); missingPacks()
    // is what filters it out.
    f.statuses["api"] = statusWith({"a", "b"}, {{"ts", 3}, {"b", 9}, {"md", 4}});
    // Nothing is suggested for web, so it needs typescript through its one unread ts file alone.
    f.statuses["web"] = statusWith({}, {{"ts", 1}});
    // Not in rootList, so it stays out of rootsNeedingPack() although its status suggests that
    // very pack.
    f.statuses["other-project"] = statusWith({"typescript"});

    // A suggested pack named again by an extension is not added twice; md has no pack.
    EXPECT_EQ(LanguageAnswers::neededPacks(f, "api"), (Ids{"a", "b", "typescript"}));
    EXPECT_EQ(LanguageAnswers::neededPacks(f, "docs"), Ids{});
    EXPECT_EQ(LanguageAnswers::missingPacks(f, LanguageAnswers::neededPacks(f, "api")), (Ids{"b", "typescript"}));
    // Root names in project order; a root without a status needs nothing.
    EXPECT_EQ(LanguageAnswers::rootsNeedingPack(f, "typescript"), (Ids{"api", "web"}));
    // Shows pack names, not ids, and leaves out a because it is installed.
    EXPECT_EQ(LanguageTexts::needsLine(f, "api"), QStringLiteral("Needs b, typescript"));
    EXPECT_FALSE(LanguageTexts::needsLine(f, "docs"));
}

// A root the box reads as C++ needs C++ for its headers, never C as well.
TEST(LanguageAnswersNeeds, TheHeadersOfARootReadAsCppNeedCppAlone) {
    LanguageFixture f;
    f.rootList = {LanguageFixture::root("lib"), LanguageFixture::root("clib")};
    f.packList = {LanguageFixture::pack("c", "C", false), LanguageFixture::pack("cpp", "C++", false)};
    f.extensionPacks = {{"h", "c"}, {"c", "c"}, {"cpp", "cpp"}};
    f.statuses["lib"] = statusWith({"cpp"}, {{"h", 12}, {"cpp", 4}});
    // This flag overrides extensionPacks, which sends h to c: the 12 headers ask for cpp, which is
    // already suggested, so one pack remains. The root clib has as many headers but no flag and
    // keeps c.
    f.statuses["lib"].cppHeaders = true;
    f.statuses["clib"] = statusWith({"c"}, {{"h", 12}, {"c", 4}});
    EXPECT_EQ(LanguageAnswers::neededPacks(f, "lib"), Ids{"cpp"});
    EXPECT_EQ(LanguageTexts::needsLine(f, "lib"), QStringLiteral("Needs C++"));
    EXPECT_EQ(LanguageAnswers::neededPacks(f, "clib"), Ids{"c"});
}

TEST(LanguageAnswersSizes, SumsTheKnownPacksAndIsNoneWhenNoneIsKnown) {
    LanguageFixture f;
    f.packList = {LanguageFixture::pack("go", "Go", true, 1'500'000),
                  LanguageFixture::pack("lua", "Lua", false, 600'000), LanguageFixture::pack("c", "C", false, 0)};
    // 1,500,000 + 600,000 bytes make 2.1 MB in units of 1000; the unknown id adds nothing.
    EXPECT_EQ(LanguageAnswers::packDownloadSize(f, {"go", "lua", "nope"}), QStringLiteral("2.1 MB"));
    // A listed pack of size 0 is still a known one, so the answer is a formatted zero and not
    // nullopt.
    EXPECT_EQ(LanguageAnswers::packDownloadSize(f, {"c"}),
              QLocale().formattedDataSize(0, 1, QLocale::DataSizeSIFormat));
    EXPECT_FALSE(LanguageAnswers::packDownloadSize(f, {"nope", "other"}));
    EXPECT_FALSE(LanguageAnswers::packDownloadSize(f, {}));
}

TEST(LanguageAnswersInstalled, ListOrderElseTheStatusesPacksSorted) {
    LanguageFixture f;
    f.packList = {LanguageFixture::pack("lua", "Lua", true), LanguageFixture::pack("php", "PHP", false),
                  LanguageFixture::pack("go", "Go", true)};
    // Installed packs keep the order of the list, so lua stands before go; php is not installed
    // and drops out.
    EXPECT_EQ(LanguageAnswers::installedPackIDs(f), (Ids{"lua", "go"}));
    // With no list to go by, the packs named in the statuses are merged: lua, go and go again
    // become go, lua, sorted and without the duplicate.
    f.packList.clear();
    f.touch();
    SymbolStatus a, b;
    a.packs = {"lua", "go"};
    b.packs = {"go"};
    f.statuses = {{"x", a}, {"y", b}};
    EXPECT_EQ(LanguageAnswers::installedPackIDs(f), (Ids{"go", "lua"}));
}

TEST(LanguageAnswersStatus, InstallMarksAndTheWatchReachTheLine) {
    LanguageFixture f;
    f.rootList = {LanguageFixture::root("api")};
    f.packList = {LanguageFixture::pack("go", "Go", false), LanguageFixture::pack("lua", "Lua", false)};
    // The packs are requested as lua, go on purpose. The marks name them sorted, the watch in the
    // order requested, so the text shows which of the two produced it.
    f.support().installLanguagePacks({"lua", "go"});
    ASSERT_TRUE(LanguageAnswers::languageStatus(f));
    EXPECT_EQ(LanguageAnswers::languageStatus(f)->text, QStringLiteral("Installing Go, Lua\u2026"));
    EXPECT_FALSE(LanguageAnswers::languageStatus(f)->fraction);
    // The marks run out; the watch still follows the install.
    f.h.clock.advance(LanguageSupport::kInstallMarkLifetime);
    f.h.drain();
    EXPECT_TRUE(f.support().installRequested().empty());
    EXPECT_EQ(LanguageAnswers::languageStatus(f)->text, QStringLiteral("Installing Lua, Go\u2026"));
    // The box is seen working on it.
    SymbolStatus busy;
    busy.phase = SymbolPhase::Indexing;
    f.statuses["api"] = busy;
    f.touch();
    // The check has to run while the status says Indexing, because this is when sawWork gets set.
    f.h.run(f.support().statusLoop().checkInstallWatch());
    ASSERT_TRUE(f.support().installWatch());
    EXPECT_TRUE(f.support().installWatch()->sawWork);
    // The status is back to its default and packList still marks neither pack as installed; the
    // changed wording rests on the work the watch saw earlier.
    f.statuses["api"] = SymbolStatus{};
    f.touch();
    EXPECT_EQ(LanguageAnswers::languageStatus(f)->text, QStringLiteral("Lua, Go installed, indexing\u2026"));
}

TEST(LanguageAnswersStatus, ARootWhoseReadFailedIsUnknownNotStillAtItsLastWork) {
    LanguageFixture f;
    f.rootList = {LanguageFixture::root("api")};
    SymbolStatus busy;
    busy.phase = SymbolPhase::Indexing;
    busy.suggested = {"go"};
    f.statuses["api"] = busy;
    f.touch();
    ASSERT_TRUE(LanguageAnswers::languageStatus(f));
    // The stored status stays in f.statuses, but the error hides it: statusOf() gives nullptr and
    // the suggested go no longer counts as needed.
    f.files().setSymbolStatusError("api", APIError("unreachable", "The box is not reachable."));
    EXPECT_FALSE(LanguageAnswers::languageStatus(f));
    EXPECT_EQ(LanguageAnswers::statusOf(f, "api"), nullptr);
    EXPECT_TRUE(LanguageAnswers::neededPacks(f, "api").empty());
    // It still has a row in the index details, where its error shows.
    ASSERT_EQ(LanguageAnswers::indexedRoots(f).size(), 1u);
    ASSERT_NE(f.support().statusError("api"), nullptr);
}

TEST(LanguageAnswersRoots, IndexedRootsAndSummaryInstallLists) {
    LanguageFixture f;
    f.rootList = {LanguageFixture::root("api"), LanguageFixture::root("web")};
    f.packList = {LanguageFixture::pack("go", "Go", true)};
    f.statuses["web"] = statusWith({"go", "lua"});
    f.statuses["elsewhere"] = statusWith({"php"});
    // One row of three candidates: api is in the project but has neither status nor error, and
    // elsewhere has a status but is not in the project.
    ASSERT_EQ(LanguageAnswers::indexedRoots(f).size(), 1u);
    EXPECT_EQ(LanguageAnswers::indexedRoots(f)[0].id, "web");
    // go is installed and drops out; lua stays although packList doesn't know it.
    EXPECT_EQ(LanguageSections::summaryInstall(f, "web"), Ids{"lua"});
    EXPECT_EQ(LanguageSections::summaryInstall(f, "api"), Ids{});
}

}  // namespace
}  // namespace tolvan::ui::testing
