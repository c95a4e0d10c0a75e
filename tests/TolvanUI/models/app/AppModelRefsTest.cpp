/*
 * Tests the loading of Git refs into the window and the restoring of its state on a project
 * switch. Asks for the same refs that overlap share one box call and one result, while a later ask
 * goes to the box again. A failed load leaves the earlier refs in place. The tests hold an answer
 * back with deferNext, start the asks, then release it, which is what makes them overlap.
 */
#include "TolvanUI/models/app/AppModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/sidebar/ProjectRestore.h"
#include "TolvanUI/models/sidebar/WindowRestore.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// Each ref gets the same hash, so two lists built from the same names are equal. The test of an
// unchanged answer rests on that.
std::vector<GitRef> branchList(std::initializer_list<const char*> names) {
    std::vector<GitRef> refs;
    for (const char* name : names) {
        GitRef ref;
        ref.name = name;
        ref.hash = "abc1234";
        refs.push_back(ref);
    }
    return refs;
}

TEST(AppModelRefs, TwoAsksAtOnceMakeOneBoxCallAndALaterAskLoadsAgain) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    h.open(*model);
    QSignalSpy changed(&model->git(), &GitState::refsChanged);
    h.client->answer("refs", branchList({"main"}));
    h.client->deferNext("refs");
    // Both tasks start before either is awaited, and the held answer keeps the first load open
    // while the second ask joins it.
    auto first = model->git().loadRefs("shop");
    auto second = model->git().loadRefs("shop");
    EXPECT_EQ(h.client->callCount("refs"), 1u);
    h.client->release("refs");
    h.run(std::move(first));
    h.run(std::move(second));
    EXPECT_EQ(h.client->callCount("refs"), 1u);
    ASSERT_NE(model->git().refs().refs("shop--feature"), nullptr);  // a worktree finds its repository's refs
    EXPECT_EQ(model->git().refs().refs("shop")->front().name, "main");
    // Two asks, one load, one signal: the change is announced per changed result, not per caller.
    EXPECT_EQ(changed.count(), 1);

    // Nothing is fresh: the next ask reads again; an equal answer tells nobody.
    h.client->answer("refs", branchList({"main"}));
    h.run(model->git().loadRefs("shop"));
    EXPECT_EQ(h.client->callCount("refs"), 2u);
    EXPECT_EQ(changed.count(), 1);
}

TEST(AppModelRefs, AFailureReachesEveryAskAndKeepsWhatWasLoaded) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    h.open(*model);
    h.client->answer("refs", branchList({"main", "dev"}));
    h.run(model->git().loadRefs("shop"));
    // Set after a good load of two branches, so there is something for the failure to leave
    // untouched.
    h.client->fail("refs", FakeFailure::Transport);
    h.client->deferNext("refs");
    std::vector<bool> failed;
    // Takes the model and the list as parameters, which places these references in the coroutine's
    // own frame. Captures would be reached through the lambda object, which must then outlive each
    // suspended call.
    auto ask = [](AppModel& m, std::vector<bool>& out) -> QCoro::Task<> {
        GitLoads::Work work = [&m] { return m.git().fetchRefs("shop"); };
        // Goes to the shared loads directly because the result is needed here to see the failure.
        // The equal key "refs:shop" is what joins the two asks into one load.
        const auto result = co_await m.git().loads().load("refs:shop", false, Clock::Duration(0), std::move(work));
        out.push_back(!result.has_value());
    };
    auto a = ask(*model, failed);
    auto b = ask(*model, failed);
    h.client->release("refs");
    h.run(std::move(a));
    h.run(std::move(b));
    EXPECT_EQ(failed, (std::vector<bool>{true, true}));
    // One call from the first good load and one shared by both failing asks.
    EXPECT_EQ(h.client->callCount("refs"), 2u);
    EXPECT_EQ(model->git().refs().refs("shop")->size(), 2u);
}

TEST(AppModelRefs, NothingIsLoadedWhileGitIsMissing) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    h.open(*model);
    GitEnvironment missing;
    missing.missing = true;
    model->git().availability().setEnvironment(missing);
    h.run(model->git().loadRefs("shop"));
    EXPECT_EQ(h.client->callCount("refs"), 0u);
    // A null pointer means that nothing was loaded, as opposed to a repository whose list of refs
    // is empty.
    EXPECT_EQ(model->git().refs().refs("shop"), nullptr);
}

// Records what the window asked to restore, in order.
class RecordingRestore final : public WindowRestore {
public:
    // An absent project is written as "-", so it can't be mistaken for a missing call.
    void loadPinnedFiles(const QString&, const std::optional<std::string>& project) override {
        calls.push_back("pinned " + project.value_or("-"));
    }
    // The previous project comes first: "tree shop blog" is a switch from shop to blog. A window
    // needs both to put one project's open folders away and bring up the other's.
    void restoreFileTree(const std::optional<std::string>& previous,
                         const std::optional<std::string>& project) override {
        calls.push_back("tree " + previous.value_or("-") + " " + project.value_or("-"));
    }
    std::vector<std::string> calls;
};

TEST(AppModelRefs, ASwitchRestoresTheNewProjectsWindowStateBeforeItsWorkspace) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    // Shared with the window, so the test can still read the recorded calls after handing it over.
    auto restore = std::make_shared<RecordingRestore>();
    model->restoring().setWindowRestore(restore);
    // The key ends in the id of the project being switched to. The switch must pick up this stored
    // choice, which makes "site--draft" the active worktree of "site".
    h.prefs->setStringMap(QStringLiteral("worktrees.active.this computer.blog"),
                          {{QStringLiteral("site"), QStringLiteral("site--draft")}});
    h.open(*model);
    h.run(model->switching().switchProject("blog"));
    ASSERT_EQ(model->projectList().projectId(), "blog");
    EXPECT_EQ(restore->calls, (std::vector<std::string>{"pinned blog", "tree shop blog"}));
    EXPECT_EQ(model->git().activeWorktree(), (std::map<std::string, std::string>{{"site", "site--draft"}}));

    // A refused switch restores nothing.
    restore->calls.clear();
    // The unsaved note forces a save before the project can be left. With that save failing the
    // switch is refused, the window stays on blog, and the recorder, emptied just before, must
    // stay empty.
    h.client->fail("saveInvestigation", FakeFailure::Transport);
    model->workspace().setNote("unsaved");
    h.run(model->switching().switchProject("shop"));
    EXPECT_EQ(model->projectList().projectId(), "blog");
    EXPECT_TRUE(restore->calls.empty());
}

}  // namespace
}  // namespace tolvan::ui::testing
