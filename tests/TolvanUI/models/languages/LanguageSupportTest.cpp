/*
 * Drives language support against a scripted client and a manual clock, so polling, caching and
 * expiry are checked at exact times without real waiting. A test first scripts the client's
 * answers or failures, then triggers work and advances the clock, and finally compares call counts
 * with the state left in the files and banners. Some tests start the status loop and let time move
 * it, while others run a single step of it directly. An operation with no scripted answer gets the
 * fake's default, which for a symbol status is an idle one.
 */
#include "TolvanUI/models/languages/LanguageSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanUI/models/languages/LanguageAnswers.h"
#include "TolvanUI/models/languages/LanguageStatusLoop.h"
#include "TolvanUI/models/languages/SymbolStatusPoll.h"
#include "TolvanUI/models/runtime/AwaitAll.h"
#include "tests/TolvanUI/support/LanguageAreas.h"

namespace tolvan::ui::testing {
namespace {

using namespace std::chrono_literals;
using tolvan::testing::FakeFailure;

FileRoot supportRoot(const std::string& id) { return FileRoot{id, id, "/p/" + id, false}; }

LanguagePackInfo supportPack(const std::string& id, const std::string& name, bool installed) {
    LanguagePackInfo p;
    p.id = id;
    p.name = name;
    p.installed = installed;
    return p;
}

SymbolStatus supportBusy() {
    SymbolStatus s;
    s.phase = SymbolPhase::Indexing;
    s.total = 10;
    return s;
}

// One window on one box, with a root for each given id. An empty id list gives a window that has
// no root to ask about.
struct LanguageRig {
    explicit LanguageRig(std::vector<std::string> rootIds = {"api"}) {
        std::vector<FileRoot> roots;
        for (const auto& id : rootIds) roots.push_back(supportRoot(id));
        areas.projects.projectList().setAllRoots(roots);
    }
    LanguageSupport& lang() { return areas.languages; }
    FilesState& files() { return areas.files; }
    Banners& banners() { return areas.projects.banners(); }
    // Moving the clock makes timers due, and the drain then runs the work they wake, so state can
    // be checked right after this returns.
    void advance(std::chrono::milliseconds d) {
        h.clock.advance(d);
        h.drain();
    }
    std::size_t calls(const char* op) { return h.client->callCount(op); }

    // The order of these members matters: areas is built from h and polls, so both must be
    // declared before it. Destruction runs in reverse, so areas goes while they still exist.
    BoxHarness h;
    std::shared_ptr<SymbolStatusPolls> polls = std::make_shared<SymbolStatusPolls>();
    LanguageAreas areas{h, QStringLiteral("this computer"), polls};
};

TEST(LanguageSupport, AnIdleWindowAsksRarelyAndAKickStartsAPassForEveryRootAtOnce) {
    LanguageRig rig({"api", "web"});
    rig.lang().statusLoop().start();
    rig.h.drain();
    EXPECT_EQ(rig.calls("languagePacks"), 1u);
    EXPECT_EQ(rig.calls("symbolStatus"), 2u);
    // After 119 s nothing new is asked. At 120.5 s the idle wait is over and both roots are asked
    // again, which takes the count from 2 to 4.
    rig.advance(119s);
    EXPECT_EQ(rig.calls("symbolStatus"), 2u);
    rig.advance(1500ms);
    EXPECT_EQ(rig.calls("symbolStatus"), 4u);
    // A kick empties the shared cache, so the pass goes to the box.
    rig.lang().kickSymbolPoll();
    rig.advance(250ms);
    EXPECT_EQ(rig.calls("symbolStatus"), 6u);
}

// A kick while the pass still waits for the box's answer is not lost: the
// next pass starts at once and asks the box again, since the answer on its
// way may be from before what the kick was for (an install just asked).
TEST(LanguageSupport, AKickDuringAPassStartsTheNextPassAtOnceWithAFreshAsk) {
    LanguageRig rig;
    // The call is counted when it is made, but its answer is held until release. That keeps the
    // first pass in flight while the kick arrives.
    rig.h.client->deferNext("symbolStatus");
    rig.lang().statusLoop().start();
    rig.h.drain();
    ASSERT_EQ(rig.calls("symbolStatus"), 1u);
    rig.lang().kickSymbolPoll();
    EXPECT_TRUE(rig.h.client->release("symbolStatus"));
    rig.advance(250ms);
    EXPECT_EQ(rig.calls("symbolStatus"), 2u);
    // The second answer is the one kept: no third ask within the idle age.
    rig.advance(60s);
    EXPECT_EQ(rig.calls("symbolStatus"), 2u);
}

TEST(LanguageSupport, WhileTheBoxWorksEveryHalfSecondFetchesAndItsEndRefreshesThePacksOnce) {
    LanguageRig rig;
    // Two busy answers and then idle ones: the passes at 0 s and 0.5 s see work, and the one at 1
    // s sees that it has ended.
    rig.h.client->answer("symbolStatus", supportBusy());
    rig.h.client->answer("symbolStatus", supportBusy());
    rig.h.client->answerAlways("symbolStatus", SymbolStatus{});
    rig.lang().statusLoop().start();
    rig.h.drain();
    EXPECT_TRUE(rig.lang().statusLoop().symbolWorkActive());
    rig.advance(500ms);
    EXPECT_EQ(rig.calls("symbolStatus"), 2u);
    EXPECT_EQ(rig.calls("languagePacks"), 1u);
    rig.advance(500ms);  // idle now: the pass after the last busy one reads the packs
    EXPECT_EQ(rig.calls("symbolStatus"), 3u);
    EXPECT_FALSE(rig.lang().statusLoop().symbolWorkActive());
    EXPECT_EQ(rig.calls("languagePacks"), 2u);
    // Back at the idle pace, ten more seconds bring neither a status request nor another read of
    // the packs.
    rig.advance(10s);
    EXPECT_EQ(rig.calls("symbolStatus"), 3u);
    EXPECT_EQ(rig.calls("languagePacks"), 2u);
}

TEST(LanguageSupport, InstallingSkipsInstalledPacksAndExtendsTheWatchWithoutRepeats) {
    LanguageRig rig;
    rig.files().setPacks({supportPack("go", "Go", true), supportPack("lua", "Lua", false)});
    // The only id asked for is already installed, so nothing is left to send, and neither a mark
    // nor a watch is created.
    rig.lang().installLanguagePacks({"go"});
    rig.h.drain();
    EXPECT_EQ(rig.calls("installPack"), 0u);
    EXPECT_FALSE(rig.lang().installWatch());
    EXPECT_TRUE(rig.files().installRequested().empty());

    rig.lang().installLanguagePacks({"zig", "go"});  // unknown to the list: sent and watched
    rig.h.drain();
    ASSERT_EQ(rig.calls("installPack"), 1u);
    EXPECT_EQ(rig.h.client->calls("installPack")[0].args[0]["ids"], nlohmann::json::array({"zig"}));
    ASSERT_TRUE(rig.lang().installWatch());
    EXPECT_TRUE(rig.lang().isInstallingPack("zig"));

    rig.advance(1s);
    InstallWatch seen = *rig.lang().installWatch();
    seen.sawWork = true;
    seen.idleSince = rig.h.clock.continuousNow();
    // Only the watch's own steps set these; a new request starts over.
    rig.lang().installLanguagePacks({"lua", "zig"});
    ASSERT_TRUE(rig.lang().installWatch());
    // "zig" is already watched and keeps its place, while "lua" is added behind it. The start time
    // moves to this request, so the time allowed for the watch counts from here.
    EXPECT_EQ(rig.lang().installWatch()->ids, (std::vector<std::string>{"zig", "lua"}));
    EXPECT_EQ(rig.lang().installWatch()->started, rig.h.clock.continuousNow());
    EXPECT_FALSE(rig.lang().installWatch()->sawWork);
    EXPECT_FALSE(rig.lang().installWatch()->idleSince);
}

TEST(LanguageSupport, AnInstallMarkExpiresFiveSecondsAfterTheLatestRequest) {
    LanguageRig rig;
    // The first mark would end at 5 s, but the second request at 3 s moves the end to 8 s. The
    // checks fall at 5.5 s, where the mark must still be there, and at 8 s, where it must be gone.
    rig.lang().markInstallRequested({"go"}, rig.h.clock.continuousNow(), LanguageSupport::kInstallMarkLifetime);
    rig.advance(3s);
    rig.lang().markInstallRequested({"go"}, rig.h.clock.continuousNow(), LanguageSupport::kInstallMarkLifetime);
    rig.advance(2500ms);  // the first expiry finds a newer time
    EXPECT_TRUE(rig.files().installRequested().contains("go"));
    rig.advance(2500ms);
    EXPECT_FALSE(rig.files().installRequested().contains("go"));
}

TEST(LanguageSupport, AFailedInstallLeavesNoMarksNoWatchAndIsReported) {
    LanguageRig rig;
    rig.h.client->fail("installPack", FakeFailure::Transport);
    rig.lang().installLanguagePacks({"go"});
    rig.h.drain();
    EXPECT_FALSE(rig.lang().installWatch());
    EXPECT_TRUE(rig.files().installRequested().empty());
    EXPECT_FALSE(rig.lang().isInstallingPack("go"));
    EXPECT_TRUE(rig.banners().errorBanner());
    // The poll is kicked after a failure too, so the next pass reads the box's real state.
    EXPECT_TRUE(rig.files().pollKick());
}

TEST(LanguageSupport, TheBoxReportingAnInstallTakesOverFromTheMark) {
    LanguageRig rig;
    rig.lang().markInstallRequested({"go", "lua"}, rig.h.clock.continuousNow(), 5s);
    SymbolStatus installing;
    installing.installing = {"go"};
    rig.h.client->answer("symbolStatus", installing);
    // The status names "go" as installing, so its mark is dropped and only the one for "lua"
    // remains. Without the handover, "go" would stop counting as installing only when both sources
    // had let go of it.
    rig.h.run(rig.lang().statusLoop().refreshSymbolStatus());
    EXPECT_EQ(rig.files().installRequested().size(), 1u);
    EXPECT_TRUE(rig.files().installRequested().contains("lua"));
    EXPECT_TRUE(rig.lang().isInstallingPack("go"));  // now from the status
}

TEST(LanguageSupport, AWatchedPackFoundInstalledSettlesThenAnnouncesItself) {
    LanguageRig rig;
    // The first list, read when the loop starts, shows the pack missing, and later ones show it
    // installed. No busy status is scripted, so finding the pack installed is what counts as work
    // seen here.
    rig.h.client->answer("languagePacks", std::vector<LanguagePackInfo>{supportPack("go", "Go", false)});
    rig.h.client->answerAlways("languagePacks", std::vector<LanguagePackInfo>{supportPack("go", "Go", true)});
    rig.lang().statusLoop().start();
    rig.h.drain();
    rig.lang().installLanguagePacks({"go"});
    rig.advance(250ms);  // the idle wait notices the kick at its next step
    ASSERT_TRUE(rig.lang().installWatch());
    EXPECT_TRUE(rig.lang().installWatch()->sawWork);
    EXPECT_TRUE(rig.lang().installWatch()->idleSince);
    // The watch has to stay idle for a while before it reports. 1.5 s after the pack was found
    // there is no banner yet, and at 3 s the watch has ended and the banner is up.
    rig.advance(1500ms);
    EXPECT_FALSE(rig.banners().banner());
    rig.advance(1500ms);
    EXPECT_FALSE(rig.lang().installWatch());
    EXPECT_TRUE(rig.files().installRequested().empty());
    ASSERT_TRUE(rig.banners().banner());
    EXPECT_EQ(*rig.banners().banner(),
              QStringLiteral("Go installed and indexed. Go to Definition works in those files now."));
}

TEST(LanguageSupport, AWatchThatNeverSeesWorkIsDroppedSilentlyAfterAMinute) {
    // Without roots no symbol status is ever requested, so nothing can show the watch any work.
    // The loop is not started either, and the test runs each check itself.
    LanguageRig rig(std::vector<std::string>{});
    rig.lang().installLanguagePacks({"zig"});
    rig.h.drain();
    rig.advance(60s);
    rig.h.run(rig.lang().statusLoop().checkInstallWatch());
    EXPECT_TRUE(rig.lang().installWatch());  // exactly 60 s: still waiting
    // The limit is strict: at 60.000 s the watch stays, and at 60.001 s it is dropped.
    rig.advance(1ms);
    rig.h.run(rig.lang().statusLoop().checkInstallWatch());
    EXPECT_FALSE(rig.lang().installWatch());
    EXPECT_FALSE(rig.banners().banner());
    EXPECT_EQ(rig.calls("symbolStatus"), 0u);
}

TEST(LanguageSupport, WindowsOfOneBoxShareOneRequestPerRoot) {
    LanguageRig rig;
    // The second window uses the same box name and the same polls object, which is what lets it
    // join a request the first window already has in flight.
    LanguageAreas other(rig.h, QStringLiteral("this computer"), rig.polls);
    other.projects.projectList().setAllRoots({supportRoot("api")});
    rig.h.client->deferNext("symbolStatus");
    rig.h.client->answer("symbolStatus", supportBusy());
    std::vector<QCoro::Task<>> both;
    both.push_back(rig.lang().statusLoop().refreshSymbolStatus());
    both.push_back(other.languages.statusLoop().refreshSymbolStatus());
    // Both refreshes must be waiting before the answer is released. Otherwise the second could
    // find a finished answer, and the test would not cover joining a pending one.
    rig.h.drain();
    rig.h.client->release("symbolStatus");
    rig.h.run(awaitAll(std::move(both)));
    EXPECT_EQ(rig.calls("symbolStatus"), 1u);
    EXPECT_EQ(rig.files().symbolStatus().at("api"), supportBusy());
    EXPECT_EQ(other.files.symbolStatus().at("api"), supportBusy());
}

TEST(LanguageSupport, AFailedPackListKeepsTheLastListAndCarriesTheError) {
    LanguageRig rig;
    rig.h.client->answer("languagePacks", std::vector<LanguagePackInfo>{supportPack("go", "Go", true)});
    rig.h.run(rig.lang().refreshPacks());
    rig.h.client->fail("languagePacks", FakeFailure::Transport);
    rig.h.run(rig.lang().refreshPacks());
    EXPECT_EQ(rig.files().packs().size(), 1u);
    ASSERT_TRUE(rig.files().packsError());
    EXPECT_EQ(rig.files().packsError()->code, "unreachable");
    EXPECT_TRUE(rig.lang().languagePack("go") == std::nullopt);  // the pack lists no extensions
    // The scripted failure covers one call only, so this read succeeds and clears the error.
    rig.h.run(rig.lang().refreshPacks());
    EXPECT_FALSE(rig.files().packsError());
    EXPECT_FALSE(rig.banners().errorBanner());  // a pack list failure is never a banner
}

TEST(LanguageSupport, ARootWhoseStatusReadFailsIsUnknownNotStillIndexing) {
    LanguageRig rig;
    rig.h.client->answer("symbolStatus", supportBusy());
    rig.h.run(rig.lang().statusLoop().refreshSymbolStatus());
    ASSERT_TRUE(LanguageAnswers::languageStatus(rig.lang()));
    rig.h.client->fail("symbolStatus", FakeFailure::Transport);
    // An age of 0 ms rules out reusing the busy answer just read, so the box is asked again and
    // the scripted failure is met.
    rig.h.run(rig.lang().statusLoop().refreshSymbolStatus(0ms));
    EXPECT_TRUE(rig.files().symbolStatusErrors().contains("api"));
    EXPECT_FALSE(rig.lang().statusLoop().symbolWorkActive());
    EXPECT_FALSE(LanguageAnswers::languageStatus(rig.lang()));
    EXPECT_EQ(rig.files().symbolStatus().at("api"), supportBusy());  // kept, but not current
    rig.h.run(rig.lang().statusLoop().refreshSymbolStatus(0ms));
    EXPECT_FALSE(rig.files().symbolStatusErrors().contains("api"));
    EXPECT_EQ(rig.files().symbolStatus().at("api"), SymbolStatus{});
}

TEST(LanguageSupport, ARootStatusIsAskedForAtMostOncePerAgeEvenWhenTheAskFailed) {
    LanguageRig rig;
    rig.h.client->deferNext("symbolStatus");
    // Ages are in seconds. The asks fall at 0 s and 61 s, and the second one fails. At 91 s that
    // failure is only 30 s old, so no ask is made, and at 122 s it is 61 s old, so a third goes
    // out. A failed ask therefore holds back the next one just as a successful one does.
    auto first = rig.lang().statusLoop().loadSymbolStatus("api", 60);
    rig.h.run(rig.lang().statusLoop().loadSymbolStatus("api", 60));  // returns while the first waits
    rig.h.client->release("symbolStatus");
    rig.h.run(std::move(first));
    EXPECT_EQ(rig.calls("symbolStatus"), 1u);

    rig.advance(61s);
    rig.h.client->fail("symbolStatus", FakeFailure::Transport);
    rig.h.run(rig.lang().statusLoop().loadSymbolStatus("api", 60));
    rig.advance(30s);
    rig.h.run(rig.lang().statusLoop().loadSymbolStatus("api", 60));
    EXPECT_EQ(rig.calls("symbolStatus"), 2u);
    rig.advance(31s);
    rig.h.run(rig.lang().statusLoop().refreshSymbolStatuses());
    EXPECT_EQ(rig.calls("symbolStatus"), 3u);
}

TEST(LanguageSupport, RebuildingAllIndexesLoadsTheRootsFirstAndReportsEachFailure) {
    LanguageRig rig(std::vector<std::string>{});
    rig.areas.projects.projectList().setAllRoots({});
    rig.h.client->answer("fileRoots", std::vector<FileRoot>{supportRoot("a"), supportRoot("b"), supportRoot("c")});
    // Only one of the three rebuilds fails. All three must still be sent, so a failure does not
    // stop the remaining roots.
    rig.h.client->fail("rebuildIndex", FakeFailure::Transport);
    rig.lang().rebuildAllIndexes();
    // The call hands back nothing to wait on, so small steps let the root list arrive first and
    // the rebuilds that depend on it follow.
    for (int i = 0; i < 20; ++i) rig.advance(1ms);
    ASSERT_EQ(rig.calls("rebuildIndex"), 3u);
    EXPECT_TRUE(rig.banners().errorBanner());
    EXPECT_TRUE(rig.files().pollKick());
}

TEST(LanguageSupport, DeclinedPromptsAreKeptPerBox) {
    LanguageRig rig({"r1"});
    SymbolStatus suggesting;
    // One root yields one prompt for all its suggested packs. The stored key is the root id and
    // the pack ids in sorted order, so "lua", "go" becomes "r1:go,lua" and the same set matches in
    // whatever order it is suggested.
    suggesting.suggested = {"lua", "go"};
    rig.files().setSymbolStatus("r1", suggesting);
    ASSERT_EQ(rig.lang().packPrompts().size(), 1u);
    rig.lang().declinePackPrompt(rig.lang().packPrompts()[0]);
    EXPECT_TRUE(rig.lang().packPrompts().empty());
    EXPECT_EQ(rig.h.prefs->stringListValue(QStringLiteral("packs.notNow.this computer")),
              QStringList{QStringLiteral("r1:go,lua")});

    // Both windows use the same preferences, so only the box name inside the preference key keeps
    // their declined prompts apart.
    LanguageAreas elsewhere(rig.h, QStringLiteral("build/box"));
    elsewhere.languages.loadDeclinedPacks();
    EXPECT_TRUE(elsewhere.files.packsDeclined().empty());
    rig.lang().loadDeclinedPacks();  // read back as it was written
    EXPECT_EQ(rig.files().packsDeclined(), std::set<std::string>{"r1:go,lua"});
}

}  // namespace
}  // namespace tolvan::ui::testing
