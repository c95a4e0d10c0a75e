/*
 * Drives StorageSettings through a fake client and a manual clock, and checks its refresh loop,
 * its actions, the rules and the small view state. An action calls the box, leaves a note where
 * there is something to say, and fetches the storage report again. Answers and failures are
 * scripted on the client before the action runs, and calls are counted there afterwards.
 * Coroutines advance only while the harness runs or drains, so the tests decide when a reply
 * arrives.
 */
#include "TolvanUI/models/settings/StorageSettings.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "tests/TolvanUI/support/ProjectAreas.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;
using namespace std::chrono_literals;

// The byte count serves as a mark: a test passes a number of its own and recognises by it which
// report is on screen.
StorageReport reportWith(std::int64_t resultsBytes, StorageRules rules = {}) {
    StorageReport report;
    IndexUsage api;
    api.root = "api";
    api.name = "api";
    api.exists = true;
    api.paths = 10;
    report.roots = {api};
    report.resultsBytes = resultsBytes;
    report.rules = rules;
    return report;
}

// Member order matters. The areas are built from the harness, and the settings come last, so they
// are destroyed first, while the clock and the areas they were given still exist.
struct StorageRig {
    StorageRig() {
        // The shop is seeded before the settings are created from the areas' calls and scope.
        h.seedShop();
        settings = std::make_unique<StorageSettings>(StorageSettings::Window{areas.calls(), h.clock, areas.scope()});
    }
    std::size_t calls(const char* op) const { return h.client->callCount(op); }

    BoxHarness h;
    ProjectAreas areas{h};
    std::unique_ptr<StorageSettings> settings;
};

TEST(StorageSettingsRefresh, WithoutAWindowNothingIsAsked) {
    BoxHarness h;
    StorageSettings settings(std::nullopt);
    settings.start();
    // Each of these actions has to run to its end without a window; one that waited for a reply
    // would never finish.
    h.run(settings.load());
    h.run(settings.freeMemory());
    h.run(settings.saveRules({}));
    EXPECT_FALSE(settings.isRefreshing());
    EXPECT_TRUE(h.client->calls().empty());
    EXPECT_FALSE(settings.busy());
}

TEST(StorageSettingsRefresh, AFailedFirstFetchShowsItsSentenceThenTheReportStays) {
    StorageRig rig;
    rig.h.client->fail("storage", APIError("unreachable", "cannot reach the box"));
    rig.settings->start();
    // The clock has not moved, so this first fetch comes from start() itself and not from the
    // refresh period.
    rig.h.drain();
    ASSERT_EQ(rig.calls("storage"), 1u);
    EXPECT_FALSE(rig.settings->report());
    // The client's message is turned into a sentence, with a capital and a full stop.
    EXPECT_EQ(rig.settings->problem(), QStringLiteral("Cannot reach the box."));

    rig.h.client->answer("storage", reportWith(7));
    rig.h.clock.advance(StorageSettings::kRefreshEvery);
    rig.h.drain();
    ASSERT_EQ(rig.calls("storage"), 2u);
    ASSERT_TRUE(rig.settings->report());
    EXPECT_EQ(rig.settings->report()->resultsBytes, 7);
    // A successful fetch also clears the sentence of the failure before it.
    EXPECT_FALSE(rig.settings->problem());

    // A later failure keeps the figures on screen.
    rig.h.client->fail("storage", FakeFailure::Transport);
    rig.h.clock.advance(StorageSettings::kRefreshEvery);
    rig.h.drain();
    EXPECT_EQ(rig.calls("storage"), 3u);
    EXPECT_EQ(rig.settings->report()->resultsBytes, 7);

    // Stopped (the tab went away): no more asking.
    rig.settings->stop();
    // Lets the stopped loop settle before time moves on. The three periods that follow would
    // otherwise bring at least one more fetch.
    rig.h.drain();
    rig.h.clock.advance(StorageSettings::kRefreshEvery * 3);
    rig.h.drain();
    EXPECT_EQ(rig.calls("storage"), 3u);
    EXPECT_FALSE(rig.settings->isRefreshing());
}

TEST(StorageSettingsActions, EachWritesItsNoteAndFetchesAgain) {
    // The action takes the settings as a parameter because each case runs on a new rig. The flag
    // diskNote tells which of the two notes the outcome belongs in.
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(StorageSettings&)> action;
        const char* op;
        bool fails;
        bool diskNote;
        QString note;
    };
    // Copied out of the temporary report; the lambdas below then capture copies of their own.
    IndexUsage api = reportWith(0).roots[0];
    const Case cases[] = {
        {"free memory", [](StorageSettings& s) { return s.freeMemory(); }, "freeMemory", false, false,
         QStringLiteral("Nothing to free: what is in memory belongs to open projects.")},
        {"free memory refused", [](StorageSettings& s) { return s.freeMemory(); }, "freeMemory", true, false,
         QStringLiteral("Not allowed here.")},
        {"clean up disk", [](StorageSettings& s) { return s.cleanDisk(); }, "cleanDisk", false, true,
         QStringLiteral("Nothing to clean up.")},
        {"clean up disk refused", [](StorageSettings& s) { return s.cleanDisk(); }, "cleanDisk", true, true,
         QStringLiteral("Not allowed here.")},
        {"clear refused goes to memory", [api](StorageSettings& s) { return s.clearIndex(api); }, "deleteIndex", true,
         false, QStringLiteral("Not allowed here.")},
        {"rebuild refused", [api](StorageSettings& s) { return s.rebuildRoot(api); }, "rebuildIndex", true, false,
         QStringLiteral("Not allowed here.")},
        {"unload refused", [api](StorageSettings& s) { return s.unloadRoot(api); }, "unloadIndex", true, false,
         QStringLiteral("Not allowed here.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorageRig rig;
        // The message starts with two spaces and a small letter. The expected note "Not allowed
        // here." shows it trimmed, capitalised and closed with a full stop.
        if (c.fails) rig.h.client->fail(c.op, APIError("forbidden", "  not allowed here"));
        rig.h.client->answer("storage", reportWith(3));
        rig.h.run(c.action(*rig.settings));
        EXPECT_EQ(rig.calls(c.op), 1u);
        // The refresh loop was never started, so this single fetch is the action's own, and it
        // happens after a refusal too.
        EXPECT_EQ(rig.calls("storage"), 1u);
        EXPECT_EQ(rig.settings->report()->resultsBytes, 3);
        EXPECT_EQ(c.diskNote ? rig.settings->diskNote() : rig.settings->memoryNote(), c.note);
        // The other note must stay empty, or a message would turn up beside the wrong buttons.
        EXPECT_FALSE(c.diskNote ? rig.settings->memoryNote() : rig.settings->diskNote());
        EXPECT_FALSE(rig.settings->busy());
    }
}

TEST(StorageSettingsActions, RootActionsSendTheRootAndASuccessfulClearWritesNoNote) {
    StorageRig rig;
    const IndexUsage api = reportWith(0).roots[0];
    rig.h.run(rig.settings->clearIndex(api));
    rig.h.run(rig.settings->unloadRoot(api));
    rig.h.run(rig.settings->rebuildRoot(api));
    // The root identifier is the only argument sent, not the whole usage record.
    EXPECT_EQ(rig.h.client->calls("deleteIndex").at(0).args, nlohmann::json::array({"api"}));
    EXPECT_EQ(rig.h.client->calls("unloadIndex").at(0).args, nlohmann::json::array({"api"}));
    EXPECT_EQ(rig.h.client->calls("rebuildIndex").at(0).args, nlohmann::json::array({"api"}));
    EXPECT_FALSE(rig.settings->memoryNote());
    // One fetch for each of the three actions.
    EXPECT_EQ(rig.calls("storage"), 3u);
}

TEST(StorageSettingsActions, OverlappingActionsKeepThePaneBusyUntilTheLastEnds) {
    StorageRig rig;
    const IndexUsage api = reportWith(0).roots[0];
    // Both replies are held back, so the two actions overlap until the test releases them one at a
    // time.
    rig.h.client->deferNext("unloadIndex");
    rig.h.client->deferNext("rebuildIndex");
    auto unload = rig.settings->unloadRoot(api);
    auto rebuild = rig.settings->rebuildRoot(api);
    rig.h.drain();
    // Busy is a count and not a flag. It goes from 2 to 1 when the unload ends, and only 0 makes
    // the pane usable.
    EXPECT_EQ(rig.settings->busyCount(), 2);
    ASSERT_TRUE(rig.h.client->release("unloadIndex"));
    rig.h.run(std::move(unload));
    // The first to end does not make the buttons usable while the other runs.
    EXPECT_TRUE(rig.settings->busy());
    ASSERT_TRUE(rig.h.client->release("rebuildIndex"));
    rig.h.run(std::move(rebuild));
    EXPECT_FALSE(rig.settings->busy());
}

TEST(StorageSettingsRules, TheAnswerReplacesOnlyTheRulesAndARefusalKeepsThem) {
    StorageRig rig;
    // Without a report nothing is sent.
    rig.h.run(rig.settings->saveRules({60, 30}));
    // Rules are part of a report, so before one has been loaded there is nothing the answer could
    // be put into.
    EXPECT_EQ(rig.calls("setStorageRules"), 0u);

    // Starts from 15 minutes and 30 days, so the change to 60 can be seen, and from 5 bytes, which
    // must survive it.
    rig.h.client->answer("storage", reportWith(5, {15, 30}));
    rig.h.run(rig.settings->load());
    rig.h.client->answer("setStorageRules", StorageRules{60, 30});
    rig.h.run(rig.settings->saveRules({60, 30}));
    EXPECT_EQ(rig.h.client->calls("setStorageRules").at(0).args.at(0),
              (nlohmann::json{{"closedProjectMinutes", 60}, {"cacheDays", 30}}));
    EXPECT_EQ(rig.settings->report()->rules, (StorageRules{60, 30}));
    // Still 5: the answer is set into the report on hand, and the other figures stay.
    EXPECT_EQ(rig.settings->report()->resultsBytes, 5);

    rig.h.client->fail("setStorageRules", APIError("invalid", "keep caches at least a day"));
    rig.h.run(rig.settings->saveRules({60, 0}));
    // The refused value of 0 days must not appear even for a moment as the current rule; the last
    // accepted pair remains.
    EXPECT_EQ(rig.settings->report()->rules, (StorageRules{60, 30}));
    // Refused rules report in the disk note, also when the memory rule was sent along.
    EXPECT_EQ(rig.settings->diskNote(), QStringLiteral("Keep caches at least a day."));
}

TEST(StorageSettingsState, ClearConfirmationAndFolds) {
    StorageRig rig;
    const IndexUsage api = reportWith(0).roots[0];
    // Asking only remembers the root for the confirmation; dismissing forgets it again.
    rig.settings->askToClear(api);
    EXPECT_EQ(rig.settings->clearing(), api);
    rig.settings->dismissClear();
    EXPECT_FALSE(rig.settings->clearing());
    // The same call opens and closes a fold, so calling it twice with one name leaves the set
    // empty.
    rig.settings->toggleExpanded(QStringLiteral("Shop"));
    EXPECT_TRUE(rig.settings->expanded().contains(QStringLiteral("Shop")));
    rig.settings->toggleExpanded(QStringLiteral("Shop"));
    EXPECT_TRUE(rig.settings->expanded().empty());
}

}  // namespace
}  // namespace tolvan::ui::testing
