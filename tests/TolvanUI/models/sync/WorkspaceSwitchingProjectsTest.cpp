/*
 * Takes a window through choosing, switching, adding, editing and deleting projects, with a fake
 * box whose calls can be recorded, failed or held back. The tests fill the box, build the model,
 * start an operation and then compare the box, the window's state and the calls made. A switch
 * first saves the open workspace, then chooses and reads the next one, and only then replaces the
 * cards. Whether it succeeds or fails, the sync hold has to be back at 0 and the sync loop
 * running, or the window would stop saving.
 */
#include "TolvanUI/models/sync/WorkspaceSwitching.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/FakeCards.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// Calls named "recent" are left out, so that a test can compare the remaining ones as an exact
// sequence.
std::vector<std::string> projectOps(const BoxHarness& h) {
    std::vector<std::string> ops;
    for (const auto& call : h.client->calls())
        if (call.op != "recent") ops.push_back(call.op);
    return ops;
}

// "blog" has a workspace of its own with one card.
Uuid seedBlog(BoxHarness& h) {
    Investigation blog = Investigation::make(Uuid::random(), "Posts", {});
    blog.project = "blog";
    blog.cards = {noteCard(9, "draft")};
    return h.box->put(blog).id;
}

TEST(WorkspaceSwitchingProjects, LoadingChoosesTheWindowsProjectThenTheRememberedOneThenTheFirst) {
    const struct Case {
        const char* name;
        std::optional<std::string> given;
        std::optional<QString> remembered;
        std::optional<std::string> chosen;
    } cases[] = {
        {"given and listed", "blog", QStringLiteral("shop"), "blog"},
        {"given but gone", "gone", QStringLiteral("blog"), "blog"},
        {"remembered gone", std::nullopt, QStringLiteral("gone"), "shop"},
        {"nothing", std::nullopt, std::nullopt, "shop"},
    };
    // "gone" is in no project list. A given "gone" therefore falls through to the remembered
    // "blog", and a remembered "gone" falls through to "shop", the first project.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxHarness h;
        h.seedShop();
        if (c.remembered) h.prefs->setString(QStringLiteral("project.last.this computer"), *c.remembered);
        auto model = std::make_unique<WorkspaceAreas>(h, c.given);
        EXPECT_TRUE(h.run(model->projectList().loadProjects()));
        EXPECT_EQ(model->projectList().projectId(), c.chosen);
        // The choice is also written back, so a stale memory heals itself: in the third case the
        // stored "gone" becomes "shop".
        EXPECT_EQ(h.prefs->stringValue(QStringLiteral("project.last.this computer")),
                  QString::fromStdString(*c.chosen));
    }
}

TEST(WorkspaceSwitchingProjects, AFailedListKeepsTheProjectAndCreatesNoWorkspace) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h, std::string("blog"));
    // The failure is used up by one call, which is why the tick further down can read the list
    // without any reset.
    h.client->fail("projects", FakeFailure::Transport);
    EXPECT_FALSE(h.run(model->projectList().loadProjects()));
    EXPECT_EQ(model->projectList().projectId(), "blog");
    EXPECT_TRUE(model->projectList().projectsFailed());
    ASSERT_TRUE(model->banners().errorBanner().has_value());
    EXPECT_EQ(model->banners().errorBanner()->sentence, "Cannot reach the box.");

    // Clearing the calls here makes the count of one "projects" call below stand for the tick's
    // read alone.
    h.client->clearCalls();
    // While the list is unread, the window takes no target and creates nothing, although "blog"
    // has no workspace. The tick creates one as soon as the list has been read.
    h.run(model->sync().loadWorkspace());
    EXPECT_TRUE(model->sync().workspaceUnloaded());
    EXPECT_EQ(model->sync().target(), std::nullopt);
    EXPECT_EQ(h.client->callCount("createInvestigation"), 0u);

    // The next tick reads the project list again before it chooses a workspace.
    h.tick();
    EXPECT_FALSE(model->projectList().projectsFailed());
    EXPECT_FALSE(model->sync().workspaceUnloaded());
    EXPECT_EQ(h.client->callCount("projects"), 1u);
    ASSERT_EQ(h.client->callCount("createInvestigation"), 1u);  // blog had none yet
    EXPECT_EQ(h.client->calls("createInvestigation")[0].args[0].at("project"), "blog");
}

TEST(WorkspaceSwitchingProjects, AnOlderProjectListNeverReplacesANewerOne) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    // The answer to the first request is held back. The drain sends that request before "docs" is
    // added, so its answer knows two projects and the second request's answer knows three.
    h.client->deferNext("projects");
    auto older = model->projectList().refreshProjects();
    h.drain();
    h.box->projects.push_back(Project::make("docs", "Docs", {}, {}, {}));
    h.run(model->projectList().refreshProjects());
    ASSERT_EQ(model->projectList().projects().size(), 3u);
    // The first answer was taken when two projects existed; it lands last.
    h.client->release("projects");
    h.drain();
    EXPECT_EQ(model->projectList().projects().size(), 3u);
}

TEST(WorkspaceSwitchingProjects, SwitchingSavesChoosesReadsAndAppliesInThatOrder) {
    BoxHarness h;
    h.seedShop();
    const Uuid posts = seedBlog(h);
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    // The new note gives the switch something to save; the expected calls begin with that save.
    model->workspace().setNote("last words in shop");
    h.client->clearCalls();
    h.run(model->switching().switchProject("blog"));
    // The save shows its own row; the list is read when the new project's is chosen and after the apply.
    const std::vector<std::string> expected = {"saveInvestigation", "investigations", "investigation",
                                               "investigations"};
    EXPECT_EQ(projectOps(h), expected);
    EXPECT_EQ(h.box->at(h.work).note, "last words in shop");
    EXPECT_EQ(model->projectList().projectId(), "blog");
    // Blog's seeded workspace is the only one it has, so it is the one chosen.
    EXPECT_EQ(model->sync().target(), posts);
    EXPECT_EQ(model->sync().syncHold(), 0);
    EXPECT_TRUE(model->sync().syncLoopRunning());
    EXPECT_EQ(model->workspaceList().reveal(), 1);
    EXPECT_EQ(h.prefs->stringValue(QStringLiteral("project.last.this computer")), QStringLiteral("blog"));
}

TEST(WorkspaceSwitchingProjects, EveryFailedStepOfASwitchLeavesTheWindowAsItWas) {
    // A save that cannot be done ends in a plain banner, while a failed choice or read ends in the
    // error banner. In the conflict case no call has to fail, so its name is null: the conflict
    // alone stops the switch.
    const struct Case {
        const char* name;
        const char* failing;
        FakeFailure failure;
        bool inConflict;
        std::optional<QString> banner;
        bool errorBanner;
    } cases[] = {
        {"save, box silent", "saveInvestigation", FakeFailure::Transport, false,
         QString::fromUtf8(WorkspaceSync::kNotSavedNoAnswerText), false},
        {"save, in conflict", nullptr, FakeFailure::Busy, true, QString::fromUtf8(WorkspaceSync::kNotSavedConflictText),
         false},
        {"choose", "investigations", FakeFailure::Busy, false, std::nullopt, true},
        {"read", "investigation", FakeFailure::Busy, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxHarness h;
        h.seedShop();
        seedBlog(h);
        auto model = std::make_unique<WorkspaceAreas>(h);
        model->open();
        if (c.inConflict) {
            // Storing the workspace again behind the window's back and then ticking with an
            // unsaved note brings the window into conflict before the switch starts.
            h.box->put(h.box->at(h.work));
            model->workspace().setNote("mine");
            h.tick();
            ASSERT_TRUE(model->sync().syncConflict());
        } else if (c.failing == std::string("saveInvestigation")) {
            model->workspace().setNote("mine");  // something to save
        }
        // The failure is set after open(), which makes calls of its own; set earlier, it could hit
        // the opening instead of the switch.
        if (c.failing) h.client->fail(c.failing, c.failure);
        h.run(model->switching().switchProject("blog"));
        EXPECT_EQ(model->projectList().projectId(), "shop");
        EXPECT_EQ(model->sync().target(), h.work);
        // Both of the shop workspace's cards are still open.
        EXPECT_EQ(model->workspace().cards().size(), 2u);
        EXPECT_EQ(model->sync().syncHold(), 0);
        EXPECT_TRUE(model->sync().syncLoopRunning());
        EXPECT_EQ(model->banners().banner(), c.banner);
        EXPECT_EQ(model->banners().errorBanner().has_value(), c.errorBanner);
    }
}

// The coroutine holds the model by reference and has its own copies of the other arguments, so the
// model must outlive the returned task.
QCoro::Task<> leaveTheShopWorkspace(WorkspaceAreas& model, bool project, Uuid other) {
    if (project) co_await model.switching().switchProject("blog");
    else co_await model.switching().openWorkspace(other, true);
}

// The open cards stay on screen while the switch waits for the box after
// its save; what is edited meanwhile is saved before they go, and a switch
// whose second save fails stays where it was.
TEST(WorkspaceSwitchingProjects, AnEditMadeWhileTheSwitchReadsIsSavedBeforeTheCardsGo) {
    // The cases pair both ways of leaving, to another workspace or to another project, with a
    // second save that works or fails.
    const struct Case {
        const char* name;
        bool project;  // else another workspace of the project
        bool saved;
    } cases[] = {
        {"another workspace, saved", false, true},
        {"another workspace, not saved", false, false},
        {"another project, saved", true, true},
        {"another project, not saved", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxHarness h;
        // Older than the one the window opens.
        Investigation other = Investigation::make(Uuid::random(), "Other", {});
        other.project = "shop";
        const Uuid otherId = h.box->put(other).id;
        h.seedShop();
        const Uuid posts = seedBlog(h);
        auto model = std::make_unique<WorkspaceAreas>(h);
        model->open();
        model->workspace().setNote("before the switch");
        // Held back only after open(), so the read that waits is the one made by the switch.
        h.client->deferNext("investigation");
        QCoro::Task<> leaving = leaveTheShopWorkspace(*model, c.project, otherId);
        // The switch saves before it reads, so the loop drains and moves the test clock on by 1 ms
        // at a time until the read is waiting. The limit of 200 steps turns a switch that never
        // gets there into a failed assertion instead of an endless loop.
        for (int step = 0; step < 200 && h.client->waiting("investigation") == 0; ++step) {
            h.drain();
            h.clock.advance(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(h.client->waiting("investigation"), 1u);
        ASSERT_EQ(h.box->at(h.work).note, "before the switch");
        model->workspace().setNote("typed while it read");
        // The first save has already reached the box, as the assertion above shows, so this
        // failure hits the save made after the read.
        if (!c.saved) h.client->fail("saveInvestigation", FakeFailure::Transport);
        h.client->release("investigation");
        h.run(std::move(leaving));
        EXPECT_EQ(model->sync().syncHold(), 0);
        EXPECT_TRUE(model->sync().syncLoopRunning());
        if (c.saved) {
            EXPECT_EQ(h.box->at(h.work).note, "typed while it read");
            EXPECT_EQ(model->sync().target(), c.project ? posts : otherId);
        } else {
            // The box keeps the note from the first save, while the newer text is still in the
            // window and can be saved later.
            EXPECT_EQ(h.box->at(h.work).note, "before the switch");
            EXPECT_EQ(model->sync().target(), h.work);
            EXPECT_EQ(model->projectList().projectId(), "shop");
            EXPECT_EQ(model->workspace().note(), QStringLiteral("typed while it read"));
            EXPECT_EQ(model->workspace().cards().size(), 2u);
            EXPECT_EQ(model->banners().banner(), QString::fromUtf8(WorkspaceSync::kNotSavedNoAnswerText));
        }
    }
}

TEST(WorkspaceSwitchingProjects, AStagedEditsQuestionDefersTheWholeSwitch) {
    BoxHarness h;
    h.seedShop();
    seedBlog(h);
    Card table = noteCard(5, "");
    table.body.value = CardBody::Table{"orders", "public", "items", {}, std::nullopt};
    h.box->at(h.work).cards.push_back(table);
    auto model = std::make_unique<WorkspaceAreas>(h);
    // Set before open(), which builds the cards; the casts to FakeGridCard rely on it.
    model->cardFactory().setCardBuilder(CardBody::Kind::Table,
                                        [](const CardBody& body) { return std::make_unique<FakeGridCard>(body); });
    model->open();
    static_cast<FakeGridCard&>(model->workspace().cards().back()->model()).staged = true;
    h.client->clearCalls();
    h.run(model->switching().switchProject("blog"));
    ASSERT_TRUE(model->workspace().closing().stagedQuestion().has_value());
    EXPECT_EQ(model->workspace().closing().stagedQuestion()->action, QStringLiteral("switching the project"));
    EXPECT_EQ(model->projectList().projectId(), "shop");
    // Not even the save goes out while the question is unanswered.
    EXPECT_TRUE(h.client->calls().empty());

    // The edits are cleared first, then the question is answered by its id with true, which
    // resumes the switch that was put off.
    static_cast<FakeGridCard&>(model->workspace().cards().back()->model()).staged = false;
    model->workspace().closing().answerStagedQuestion(model->workspace().closing().stagedQuestion()->id, true);
    h.drain();
    EXPECT_EQ(model->projectList().projectId(), "blog");
}

// Both runs look the same to the window, which still sees a blank workspace. Only the box knows
// whether a card was added, so the window's own view is not enough to decide on deleting.
TEST(WorkspaceSwitchingProjects, LeavingABlankWorkspaceDeletesItOnlyWhenTheBoxStillHoldsItBlank) {
    for (const bool filledElsewhere : {false, true}) {
        SCOPED_TRACE(filledElsewhere ? "filled on another device" : "still blank");
        BoxHarness h;
        // The projects are set by hand instead of with seedShop, which would give "shop" a
        // workspace with cards.
        h.box->projects = {Project::make("shop", "Shop", {}, {}, {}), Project::make("blog", "Blog", {}, {}, {})};
        seedBlog(h);
        auto model = std::make_unique<WorkspaceAreas>(h);
        model->open();  // shop has no workspace: a blank "Untitled" is made
        ASSERT_TRUE(model->sync().isBlankWorkspace());
        const Uuid blank = *model->sync().target();
        if (filledElsewhere) {
            // This is a copy, changed and then stored as another device would do it.
            Investigation theirs = h.box->at(blank);
            theirs.cards = {noteCard(4, "from the laptop")};
            h.box->put(theirs);
            // This window has not seen it yet: the last tick found nothing.
        }
        h.run(model->switching().switchProject("blog"));
        // Still blank, it is gone from the box after the switch; filled elsewhere, it is still
        // there.
        EXPECT_EQ(h.box->workspaces.contains(blank), filledElsewhere);
    }
}

TEST(WorkspaceSwitchingProjects, DeletingTheWindowsProjectSavesFirstAndStopsWhenThatFails) {
    for (const bool saveFails : {false, true}) {
        SCOPED_TRACE(saveFails ? "save fails" : "save works");
        BoxHarness h;
        h.seedShop();
        const Uuid posts = seedBlog(h);
        auto model = std::make_unique<WorkspaceAreas>(h);
        model->open();
        model->workspace().setNote("keep me");
        // As the window is already open, this failure hits the save that comes before the delete.
        if (saveFails) h.client->fail("saveInvestigation", FakeFailure::Transport);
        h.client->clearCalls();
        h.run(model->switching().deleteProject("shop"));
        EXPECT_EQ(model->sync().syncHold(), 0);
        EXPECT_TRUE(model->sync().syncLoopRunning());
        if (saveFails) {
            // The delete must not even be asked for, since the unsaved note would be lost with the
            // project.
            EXPECT_EQ(h.client->callCount("deleteProject"), 0u);
            EXPECT_EQ(model->projectList().projectId(), "shop");
            EXPECT_EQ(model->banners().banner(), QString::fromUtf8(WorkspaceSync::kNotSavedNoAnswerText));
            EXPECT_EQ(h.box->projects.size(), 2u);
        } else {
            const auto ops = projectOps(h);
            const auto saved = std::find(ops.begin(), ops.end(), "saveInvestigation");
            const auto deleted = std::find(ops.begin(), ops.end(), "deleteProject");
            ASSERT_NE(deleted, ops.end());
            // If no save had been made, saved would be the end of the list and not less than
            // deleted, so this one check covers both that the save happened and that it came
            // first.
            EXPECT_LT(saved, deleted);
            EXPECT_EQ(h.box->at(h.work).note, "keep me");
            // With "shop" deleted, the window moves on to the remaining project and its workspace.
            EXPECT_EQ(model->projectList().projectId(), "blog");
            EXPECT_EQ(model->sync().target(), posts);
        }
    }
}

TEST(WorkspaceSwitchingProjects, TheBoxRefusingToDeleteTheLastProjectChangesNothing) {
    BoxHarness h;
    h.seedShop();
    // This takes away "blog" and leaves "shop" as the only project. No failure is set up, as the
    // box itself refuses the delete.
    h.box->projects.pop_back();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    h.run(model->switching().deleteProject("shop"));
    ASSERT_TRUE(model->banners().errorBanner().has_value());
    EXPECT_EQ(model->projectList().projectId(), "shop");
    EXPECT_EQ(model->workspace().cards().size(), 2u);
    EXPECT_TRUE(model->sync().syncLoopRunning());
    EXPECT_EQ(model->sync().syncHold(), 0);
}

TEST(WorkspaceSwitchingProjects, NewProjectsGetUniqueSlugIdsAndTheWindowMovesToThem) {
    BoxHarness h;
    h.seedShop();
    h.box->projects.push_back(Project::make("my-app", "My App", {}, {}, {}));
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    // A name of nothing but spaces creates no project and returns no id.
    EXPECT_EQ(h.run(model->switching().newProject(QStringLiteral("   "))), std::nullopt);
    // The name is lowercased, the two spaces become one hyphen and the "!" is dropped, which gives
    // "my-app". That id is taken, so the new one gets "-2".
    EXPECT_EQ(h.run(model->switching().newProject(QStringLiteral("My  App!"))), "my-app-2");
    EXPECT_EQ(model->projectList().projectId(), "my-app-2");
    // Nothing of "!!" can be used in an id, so the id falls back to "project".
    EXPECT_EQ(h.run(model->switching().newProject(QStringLiteral("!!"))), "project");
}

TEST(WorkspaceSwitchingProjects, AddingToAProjectEditsAFreshReadAndSendsOnlyChanges) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    // Another window added a repository meanwhile; this window has not listed it.
    h.box->projects[0].repos.push_back("api");
    h.client->clearCalls();
    // Connection "a" is passed twice, once alone and once in the list, and is stored once, ahead
    // of "b".
    h.run(model->projectList().addToProject(std::nullopt, std::nullopt, std::string("a"), {"b", "a"}, std::nullopt));
    ASSERT_EQ(h.client->callCount("saveProject"), 1u);
    const Project& stored = h.box->projects[0];
    // "api" survives because the edit starts from a fresh read. Saving from this window's older
    // list would have removed it.
    EXPECT_EQ(stored.repos, (std::vector<std::string>{"api"}));
    EXPECT_EQ(stored.connections, (std::vector<std::string>{"a", "b"}));
    h.client->clearCalls();
    // The project already has "api", so the edit changes nothing and no save is sent.
    h.run(model->projectList().addToProject(std::string("api"), std::nullopt, std::nullopt, {}, std::nullopt));
    EXPECT_EQ(h.client->callCount("saveProject"), 0u);
}

// Two edits started together (a folder added and the project renamed after
// an earlier one) each read the project after the other saved: neither
// saves over the other.
TEST(WorkspaceSwitchingProjects, EditsStartedTogetherRunOneAfterTheOther) {
    BoxHarness h;
    h.seedShop();
    auto model = std::make_unique<WorkspaceAreas>(h);
    model->open();
    h.client->clearCalls();
    // Holding back the first save keeps the first edit unfinished while the second one is started.
    h.client->deferNext("saveProject");
    auto adding = model->projectList().addToProject(std::string("api"), std::nullopt, std::nullopt, {}, std::nullopt);
    auto renaming = model->projectList().editProject(std::nullopt, [](Project& project) {
        project.name = "Renamed";
        return true;
    });
    h.drain();
    EXPECT_EQ(h.client->callCount("saveProject"), 1u) << "the second edit waits for the first";
    h.client->release("saveProject");
    h.run(std::move(adding));
    h.run(std::move(renaming));
    EXPECT_EQ(h.client->callCount("saveProject"), 2u);
    const Project& stored = h.box->projects[0];
    EXPECT_EQ(stored.name, "Renamed");
    // Finding both the new name and "api" shows that the rename read the project after the folder
    // had been saved.
    EXPECT_NE(std::find(stored.repos.begin(), stored.repos.end(), "api"), stored.repos.end());
}

}  // namespace
}  // namespace tolvan::ui::testing
