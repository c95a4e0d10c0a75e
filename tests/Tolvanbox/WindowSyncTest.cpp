// Two project windows over one real in-process box: what one saves, the other
// takes in; edits on both sides meet the box's revision check and the
// conflict bar; after a choice both windows hold the same cards again.

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/runtime/ThreadPoolExecutor.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/sync/WorkspaceSyncLoop.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "Tolvanbox/DesktopBox.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

constexpr int kWaitMs = 20000;

class WindowSync : public ::testing::Test {
protected:
    void SetUp() override {
        box_ = std::make_unique<DesktopBox>(dir_.path() / "data");
        box_->newClient()->saveProject(Project::make("shop", "Shop", {}, {}, {}));
        executor_ = std::make_shared<ThreadPoolExecutor>(4);
    }

    std::unique_ptr<AppModel> window() {
        auto model = std::make_unique<AppModel>(ClientCalls(box_->newClient(), executor_), clock_, *prefs_,
                                                QStringLiteral("this computer"), std::string("shop"));
        model->projectList().setOwnBox(true);
        return model;
    }

    // Runs `task` to its end, letting the pool's answers come back through
    // the event loop.
    template <class T>
    T await(QCoro::Task<T> task) {
        std::optional<T> out;
        auto wrapper = [](QCoro::Task<T> t, std::optional<T>& result) -> QCoro::Task<> {
            result = co_await std::move(t);
        }(std::move(task), out);
        EXPECT_TRUE(QTest::qWaitFor([&] { return out.has_value(); }, kWaitMs));
        return out.value_or(T{});
    }
    void await(QCoro::Task<> task) {
        bool done = false;
        auto wrapper = [](QCoro::Task<> t, bool& finished) -> QCoro::Task<> {
            co_await std::move(t);
            finished = true;
        }(std::move(task), done);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
    }

    void open(AppModel& model) {
        ASSERT_TRUE(await(model.projectList().loadProjects()));
        await(model.sync().loadWorkspace());
        // The test drives each step itself, so the two windows never race.
        await(model.sync().stopSyncLoop());
    }

    static void addNote(AppModel& model, std::uint8_t n, const std::string& text) {
        Card card;
        card.id.bytes[15] = n;
        card.createdAt = Timestamp::fromMillis(1000 + n);
        card.body.value = CardBody::Note{text};
        auto cards = model.workspace().cards();
        cards.push_back(model.cardFactory().makeWorkspaceCard(card));
        model.workspace().setCards(std::move(cards));
    }

    static std::vector<Card> cardsOf(const AppModel& model) { return model.sync().currentInvestigation().cards; }

    tolvan::testing::TempDir dir_;
    std::unique_ptr<DesktopBox> box_;
    std::shared_ptr<ThreadPoolExecutor> executor_;
    ManualClock clock_;
    std::unique_ptr<Prefs> prefs_ = Prefs::inMemory();
};

TEST_F(WindowSync, TwoWindowsEditOneWorkspaceAndConverge) {
    auto laptop = window();
    auto desk = window();
    open(*laptop);
    open(*desk);
    ASSERT_TRUE(laptop->sync().target().has_value());
    ASSERT_EQ(desk->sync().target(), laptop->sync().target());  // the remembered open workspace

    // One side saves, the other takes it in.
    addNote(*laptop, 1, "from the laptop");
    ASSERT_TRUE(await(laptop->sync().saveWorkspace(false)));
    await(desk->sync().loop().checkRemoteWorkspace());
    EXPECT_EQ(cardsOf(*desk), cardsOf(*laptop));
    EXPECT_EQ(desk->sync().revision(), laptop->sync().revision());

    // Both edit before either sees the other: the second save is refused.
    addNote(*laptop, 2, "second laptop card");
    desk->workspace().setNote("desk note");
    ASSERT_TRUE(await(laptop->sync().saveWorkspace(false)));
    EXPECT_FALSE(await(desk->sync().saveWorkspace(false)));
    EXPECT_TRUE(desk->sync().syncConflict());
    EXPECT_FALSE(laptop->sync().syncConflict());
    await(desk->sync().loop().checkRemoteWorkspace());  // nothing is asked or taken in meanwhile
    EXPECT_EQ(cardsOf(*desk).size(), 1u);

    // The desk overwrites: the laptop's version is kept as a copy first.
    await(desk->sync().loop().overwriteRemoteWorkspace());
    EXPECT_FALSE(desk->sync().syncConflict());
    await(laptop->sync().loop().checkRemoteWorkspace());
    EXPECT_EQ(cardsOf(*laptop), cardsOf(*desk));
    EXPECT_EQ(laptop->workspace().note(), QStringLiteral("desk note"));
    await(laptop->workspaceList().refresh());
    const auto& listed = laptop->workspaceList().investigations();
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const InvestigationSummary& s) {
        return s.title == "Untitled (other device)" && s.cardCount == 2;
    }));

    // With both loops running and nothing changed, ticks only ask: the
    // windows stay the same.
    laptop->sync().startSyncLoop();
    desk->sync().startSyncLoop();
    const auto revision = laptop->sync().revision();
    for (int tick = 0; tick < 3; ++tick) {
        clock_.advance(std::chrono::milliseconds(1500));
        QTest::qWait(0);
        ManualClock::drain();
    }
    await(laptop->sync().stopSyncLoop());
    await(desk->sync().stopSyncLoop());
    EXPECT_EQ(laptop->sync().revision(), revision);
    EXPECT_EQ(desk->sync().revision(), revision);
    EXPECT_EQ(cardsOf(*laptop), cardsOf(*desk));
}

TEST_F(WindowSync, ReloadDropsTheCardsHereIntoACopyAndTakesTheOtherSide) {
    auto laptop = window();
    auto desk = window();
    open(*laptop);
    open(*desk);
    addNote(*laptop, 1, "laptop");
    ASSERT_TRUE(await(laptop->sync().saveWorkspace(false)));
    addNote(*desk, 2, "desk");
    EXPECT_FALSE(await(desk->sync().saveWorkspace(false)));
    ASSERT_TRUE(desk->sync().syncConflict());
    await(desk->sync().loop().reloadRemoteWorkspace());
    EXPECT_FALSE(desk->sync().syncConflict());
    EXPECT_EQ(cardsOf(*desk), cardsOf(*laptop));
    EXPECT_FALSE(desk->sync().hasUnsavedChanges(desk->sync().currentInvestigation()));
    await(desk->workspaceList().refresh());
    const auto& listed = desk->workspaceList().investigations();
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const InvestigationSummary& s) {
        return s.title == "Untitled (this device)" && s.cardCount == 1;
    }));
}

}  // namespace
}  // namespace tolvan::ui
