/*
 * Drives ProjectPaneModel against a fake box with the window's real parts around it, and follows
 * an edit through three places: the pane, the window's project list and the box. Name and glob
 * edits wait for a pause in typing before they are stored, while switches, members and compose
 * defaults are sent without that wait. Edits show in the list before the box answers, and a
 * refusal has to take them back. Time moves just through PaneFixture::wait, so each test edits,
 * waits and then compares what is stored and how many calls were made.
 */
#include "TolvanUI/models/settings/project/ProjectPaneModel.h"

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/files/FileTree.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

// The pane over the window's parts it edits through, made as the window
// makes them: the Git parts (whose steps forget a repository through its
// starred branches), the file tree (loading the roots through the folder
// adding), the connections' schemas and the compose stacks.
struct PaneFixture {
    BoxHarness h;
    std::unique_ptr<GitParts> model;
    std::unique_ptr<FolderAdding> adding;
    std::unique_ptr<FileTree> tree;
    std::unique_ptr<ConnectionSchemas> schemas;
    std::unique_ptr<ComposeStacks> compose;
    // Declared last so that it is destroyed first: the parts above, which it edits through, must
    // still be there when its destructor stores the waiting edits.
    std::unique_ptr<ProjectPaneModel> pane;

    explicit PaneFixture(Project shop = Project::make("shop", "Shop", {}, {}, {})) {
        // Set before open reads the list. The project under test has to stay first, since stored,
        // listed and the pane itself take the front one.
        h.box->projects = {std::move(shop), Project::make("blog", "Blog", {}, {}, {})};
        model = std::make_unique<GitParts>(h);
        adding = std::make_unique<FolderAdding>(
            model->calls(), model->projectList(), model->banners(),
            FolderAdding::Window{[] { return false; }, [](std::string) { return stays(); }});
        // The lambda captures the fixture and reads adding when called, so adding is made before
        // the tree, and the fixture must stay at its address.
        tree = std::make_unique<FileTree>(
            model->projectList(), model->git(), model->banners(), [this] { return adding->loadFileRoots(); },
            model->calls(), model->prefs(), QStringLiteral("this computer"));
        schemas = std::make_unique<ConnectionSchemas>(model->projectList(), model->banners(), model->calls(), h.clock);
        compose = std::make_unique<ComposeStacks>(model->projectList(), model->reporter(), model->workspace(), *schemas,
                                                  model->calls(), h.clock);
        // Fills the project list; the pane below is made from its first entry, which would not
        // exist otherwise.
        model->open();
        const ProjectPaneModel::Areas areas{
            model->projectList(), model->git(), model->gitSteps(), *tree, *schemas, *compose, model->clock()};
        pane = std::make_unique<ProjectPaneModel>(areas, model->projectList().projects().front());
        // Drops the calls made while opening, so that the counts in the tests start at zero.
        h.client->clearCalls();
    }
    // A folder made a project leaves the window where it is.
    static QCoro::Task<> stays() { co_return; }
    // What the box holds, which changes when a save has gone through. Compare with listed, the
    // window's own list, which changes as soon as an edit is sent.
    const Project& stored() const { return h.box->projects.front(); }
    const Project& listed() const { return model->projectList().projects().front(); }
    // One advance wakes just what is already sleeping, so twenty more steps of 1 ms, each drained,
    // let work that sleeps again in between finish too. A wait of 300 ms therefore covers 320 ms,
    // which counts when testing close to a delay.
    void wait(std::chrono::milliseconds d) {
        h.clock.advance(d);
        h.drain();
        for (int i = 0; i < 20; ++i) {
            h.clock.advance(std::chrono::milliseconds(1));
            h.drain();
        }
    }
};

TEST(ProjectPaneModel, ANameIsStoredTrimmedAfterTheWaitAndNeverEmpty) {
    // The typed text is trimmed before it is compared with the stored name. Empty and unchanged
    // results send nothing, yet the field is not rewritten under the user's hands.
    const struct Case {
        const char* name;
        QString typed;
        std::string stored;
        std::size_t saves;
    } cases[] = {
        {"trimmed", QStringLiteral("  Shop Two\t"), "Shop Two", 1},
        {"only spaces", QStringLiteral("   "), "Shop", 0},
        {"deleted", QString(), "Shop", 0},
        {"unchanged after trimming", QStringLiteral(" Shop "), "Shop", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaneFixture f;
        f.pane->setName(c.typed);
        f.wait(std::chrono::milliseconds(300));
        EXPECT_EQ(f.h.client->callCount("saveProject"), 0u);  // still waiting
        // Brings the total to 740 ms with the extra steps, enough for the pause to run out.
        f.wait(std::chrono::milliseconds(400));
        EXPECT_EQ(f.h.client->callCount("saveProject"), c.saves);
        EXPECT_EQ(f.stored().name, c.stored);
        EXPECT_EQ(f.pane->name(), c.typed);  // the field keeps what was typed
    }
}

TEST(ProjectPaneModel, EachKeystrokeRestartsTheWaitAndReturnStoresAtOnce) {
    PaneFixture f;
    f.pane->setName(QStringLiteral("S"));
    f.wait(std::chrono::milliseconds(400));
    f.pane->setName(QStringLiteral("Sh"));
    // About 840 ms have passed since the first keystroke, longer than the wait that led to a save
    // in the test above. No save yet means the second keystroke started the wait anew.
    f.wait(std::chrono::milliseconds(400));
    EXPECT_EQ(f.h.client->callCount("saveProject"), 0u);
    f.pane->setName(QStringLiteral("Shed"));
    // Stores at once and must also end the running wait; otherwise the same name would be sent a
    // second time during the 1000 ms below.
    f.pane->commitName();
    EXPECT_EQ(f.listed().name, "Shed");  // shown before the box answers
    f.wait(std::chrono::milliseconds(5));
    EXPECT_EQ(f.stored().name, "Shed");
    f.wait(std::chrono::milliseconds(1000));
    EXPECT_EQ(f.h.client->callCount("saveProject"), 1u);  // the wait ended with the Return
}

// Closing the pane or switching the project within the wait stores the
// edits still waiting instead of dropping them.
TEST(ProjectPaneModel, EditsStillWaitingAreStoredWhenThePaneGoes) {
    PaneFixture f;
    f.pane->setName(QStringLiteral("Renamed"));
    f.pane->setAgentGlobs(QStringLiteral("../shop-agents/*"));
    EXPECT_TRUE(f.pane->waiting());
    // The destructor sends both edits. The 5 ms wait after it is far too short for the typing
    // pause, so the saves can come from nowhere else.
    f.pane.reset();
    f.wait(std::chrono::milliseconds(5));
    EXPECT_EQ(f.stored().name, "Renamed");
    EXPECT_EQ(f.stored().agentWorktrees, (std::vector<std::string>{"../shop-agents/*"}));
    // One save for each field. The later one must include the earlier edit, or one of the two
    // values checked above would be overwritten.
    EXPECT_EQ(f.h.client->callCount("saveProject"), 2u);
}

TEST(ProjectPaneModel, GlobsEqualToTheStoredListSendNothing) {
    Project shop = Project::make("shop", "Shop", {"app"}, {}, {});
    shop.agentWorktrees = std::vector<std::string>{"../a/*", "~/b/"};
    const struct Case {
        const char* name;
        QString typed;
        std::size_t saves;
        std::optional<std::vector<std::string>> stored;
    } cases[] = {
        {"spaces and blank lines", QStringLiteral("  ../a/*\t\n\n~/b/  \r\n"), 0, shop.agentWorktrees},
        {"cleared", QString(), 1, std::nullopt},
        {"blank only", QStringLiteral(" \n\t\n"), 1, std::nullopt},
        {"duplicates kept", QStringLiteral("x\nx\n# note"), 1, std::vector<std::string>{"x", "x", "# note"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaneFixture f(shop);
        f.pane->setAgentGlobs(c.typed);
        f.wait(std::chrono::milliseconds(700));
        EXPECT_EQ(f.h.client->callCount("saveProject"), c.saves);
        EXPECT_EQ(f.stored().agentWorktrees, c.stored);
        // A changed list reloads the worktrees of the project's repositories.
        EXPECT_EQ(f.h.client->callCount("worktrees"), c.saves);
    }
}

TEST(ProjectPaneModel, SwitchesStoreTrueOrAbsentAndAQuickSecondCarriesTheFirst) {
    PaneFixture f;
    f.pane->setSwitch(ProjectSharing::Switch::FileEdits, true);
    // Set before the box has answered the first, so it has to build on the project with FileEdits
    // already on. Starting from the last stored project would send the first switch back to off.
    f.pane->setSwitch(ProjectSharing::Switch::Shell, true);
    f.wait(std::chrono::milliseconds(5));
    EXPECT_EQ(f.stored().remoteFileWrites, true);
    EXPECT_EQ(f.stored().remoteShell, true);
    f.pane->setSwitch(ProjectSharing::Switch::FileEdits, false);
    f.wait(std::chrono::milliseconds(5));
    EXPECT_EQ(f.stored().remoteFileWrites, std::nullopt);  // absent, never false
    EXPECT_EQ(f.stored().remoteShell, true);
}

// The box refusing a switch: the list is read again, so the switch does not
// stay on, and the pane keeps the refusal to show it.
TEST(ProjectPaneModel, ARefusedStoreListsTheProjectsAgainAndKeepsTheError) {
    PaneFixture f;
    // Covers one call: the store at the end of this test goes through without the failure being
    // lifted, which is also why it is set again for the second round.
    f.h.client->fail("saveProject", APIError("invalid", "a device cannot turn sharing on"));
    f.pane->setSwitch(ProjectSharing::Switch::Shell, true);
    EXPECT_TRUE(f.pane->project().shellOn());  // shown at once
    f.wait(std::chrono::milliseconds(5));
    EXPECT_FALSE(f.pane->project().shellOn());
    EXPECT_FALSE(f.listed().shellOn());
    ASSERT_TRUE(f.pane->saveError().has_value());
    // The refusal is told twice, by the window's banner and by the error the pane keeps.
    EXPECT_TRUE(f.model->banners().errorBanner().has_value());

    // The box cannot be reached for the list either: the refused value still goes.
    f.h.client->fail("saveProject", APIError("invalid", "no"));
    f.h.client->fail("projects", APIError("unreachable", "down"));
    f.pane->setSwitch(ProjectSharing::Switch::Shell, true);
    f.wait(std::chrono::milliseconds(5));
    EXPECT_FALSE(f.pane->project().shellOn());

    f.pane->setSwitch(ProjectSharing::Switch::FileEdits, true);
    f.wait(std::chrono::milliseconds(5));
    EXPECT_FALSE(f.pane->saveError().has_value());  // a store that went through clears it
}

TEST(ProjectPaneModel, MembersFollowTheProjectsOrderAndRemovalTakesEveryEntry) {
    // "b" is listed twice, and "gone" and "pg" have nothing matching on the box, to show which
    // entries become rows.
    PaneFixture f(Project::make("shop", "Shop", {"b", "a", "b"}, {"docs", "gone"}, {"pg"}));
    f.model->projectList().setAllRepos({GitRepo{"a", "A", "/src/a"}, GitRepo{"b", "B", "/src/b"}});
    f.model->projectList().setAllRoots(
        {FileRoot{"a", "A", "/src/a", true}, FileRoot{"docs", "Docs", "/srv/docs", false}});
    // True asks for repositories and folders, false for connections.
    const auto rows = f.pane->members(true);
    std::vector<std::string> keys;
    for (const auto& row : rows) keys.push_back(row.key());
    // Rows follow the project's own order, repositories before folders. The duplicate keeps its
    // row, while "gone" gets none because the box has no such root.
    EXPECT_EQ(keys, (std::vector<std::string>{"repo:b", "repo:a", "repo:b", "folder:docs"}));
    EXPECT_EQ(rows[1].detail, "git \u00b7 /src/a");  // refs not loaded yet
    // Everything on the box is already a member. The root of repository a is not offered as a
    // folder either.
    EXPECT_TRUE(f.pane->available(true).empty());
    EXPECT_TRUE(f.pane->members(false).empty());  // "pg" is not on the box

    // Removing the first row takes the other "b" along, since removal goes by id and not by
    // position.
    f.pane->removeFromProject(rows[0]);
    f.wait(std::chrono::milliseconds(5));
    EXPECT_EQ(f.stored().repos, (std::vector<std::string>{"a"}));
    ASSERT_EQ(f.pane->available(true).size(), 1u);
    const auto b = f.pane->available(true).front();
    f.pane->addMember(b);
    f.pane->addMember(b);  // already listed again: not twice
    f.wait(std::chrono::milliseconds(5));
    EXPECT_EQ(f.stored().repos, (std::vector<std::string>{"a", "b"}));
}

TEST(ProjectPaneModel, OnlyTheOwnBoxForgetsRepositoriesAndFolders) {
    PaneFixture f(Project::make("shop", "Shop", {"a"}, {"docs"}, {"pg"}));
    f.model->projectList().setAllRepos({GitRepo{"a", "A", "/src/a"}});
    f.model->projectList().setAllRoots({FileRoot{"docs", "Docs", "/srv/docs", false}});
    DBConnection pg;
    pg.id = "pg";
    pg.name = "Orders";
    f.model->projectList().setAllConnections({pg});
    // Taken once and reused below, so the same members are asked about under both settings of the
    // box.
    const auto repo = f.pane->members(true).at(0);
    const auto folder = f.pane->members(true).at(1);
    const auto connection = f.pane->members(false).at(0);
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own);
        f.model->projectList().setOwnBox(own);
        // Repositories and folders can be forgotten just on the own box; a connection can be on
        // either, as long as the box still lists it.
        EXPECT_EQ(f.pane->boxRemoval(repo).has_value(), own);
        EXPECT_EQ(f.pane->boxRemoval(folder).has_value(), own);
        EXPECT_TRUE(f.pane->boxRemoval(connection).has_value());
    }
    f.model->projectList().setAllConnections({});
    EXPECT_FALSE(f.pane->boxRemoval(connection).has_value());  // gone from the box
}

// Forgetting asks the box once, by the member's kind, and runs on after the
// pane is gone.
TEST(ProjectPaneModel, ForgettingAsksTheBoxByKindEvenAfterThePaneWent) {
    const struct Case {
        const char* name;
        ProjectSharing::Kind kind;
        const char* op;
    } cases[] = {
        {"repository", ProjectSharing::Kind::Repo, "deleteRepo"},
        {"folder", ProjectSharing::Kind::Folder, "deleteFileRoot"},
        {"connection", ProjectSharing::Kind::Connection, "deleteConnection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaneFixture f(Project::make("shop", "Shop", {"a"}, {"docs"}, {"pg"}));
        // Needed for the repository and folder rows, which would otherwise get no removal.
        f.model->projectList().setOwnBox(true);
        f.model->projectList().setAllRepos({GitRepo{"a", "A", "/src/a"}});
        f.model->projectList().setAllRoots({FileRoot{"docs", "Docs", "/srv/docs", false}});
        DBConnection pg;
        pg.id = "pg";
        pg.name = "Orders";
        f.model->projectList().setAllConnections({pg});
        std::optional<ProjectPaneModel::BoxRemoval> removal;
        // Both halves are searched because connections are listed apart from repositories and
        // folders.
        for (const bool folders : {true, false})
            for (const auto& member : f.pane->members(folders))
                if (member.kind == c.kind) removal = f.pane->boxRemoval(member);
        ASSERT_TRUE(removal.has_value());
        f.pane->forget(*removal);
        // Destroys the pane while the request may still be under way. The work must not depend on
        // the pane from here on, and the box still has to be asked exactly once.
        f.pane.reset();
        f.wait(std::chrono::milliseconds(20));
        EXPECT_EQ(f.h.client->callCount(c.op), 1u);
    }
}

TEST(ProjectPaneModel, ComposeDefaultsStoreAServiceAndRemoveTheLastAsAbsent) {
    PaneFixture f;
    f.pane->setComposeDefault("make", "web");
    f.wait(std::chrono::milliseconds(5));
    ASSERT_TRUE(f.stored().composeDefaults.has_value());
    EXPECT_EQ(f.stored().composeDefault("make"), "web");
    // An empty service removes the default of that group. It was the last one, so the whole map
    // becomes absent instead of staying as an empty one.
    f.pane->setComposeDefault("make", "");
    f.wait(std::chrono::milliseconds(5));
    EXPECT_EQ(f.stored().composeDefaults, std::nullopt);
}

TEST(ProjectPaneModel, SearchScopeRootsAreTheRepositoriesThenTheFoldersThatHaveARoot) {
    PaneFixture f(Project::make("shop", "Shop", {"api"}, {"docs", "lost"}, {}));
    // The roots are given with docs first, yet the result starts with api: the order comes from
    // the project, repositories and then folders. "lost" has no root and is skipped.
    f.model->projectList().setAllRoots({FileRoot{"docs", "Docs", "/d", false}, FileRoot{"api", "API", "/a", true}});
    std::vector<std::string> ids;
    for (const FileRoot& root : f.pane->searchScopeRoots()) ids.push_back(root.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"api", "docs"}));
}

}  // namespace
}  // namespace tolvan::ui::testing
