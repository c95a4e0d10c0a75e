/*
 * Checks what becomes of a folder picked in the window: it is registered as a repository or a
 * plain folder and joins a project, or a question is raised first. The folders are real ones on
 * disk, while the box's answers are scripted on a fake client that also records the calls.
 * Projects are seeded and loaded before a folder is added, since the outcome is read from them.
 * Each task goes through h.run before its results are checked.
 */
#include "TolvanUI/models/projects/FolderAdding.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/workspace/Project.h"
#include "tests/TolvanUI/support/ProjectAreas.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui::testing {
namespace {

namespace fs = std::filesystem;

// A folder tree: shop/ holds a ".git" folder, wt/ a ".git" file (a worktree),
// notes/ nothing, shop/api/ lies inside shop, and "!!!" has no letters.
struct FolderTree {
    tolvan::testing::TempDir dir;
    FolderTree() {
        fs::create_directories(dir / "shop" / ".git");
        fs::create_directories(dir / "shop" / "api");
        fs::create_directories(dir / "wt");
        // The pointer names a folder this tree doesn't make, so the test that needs a real
        // worktree overwrites the file. The temporary stream closes at the end of the statement,
        // which puts the text on disk before it is read.
        std::ofstream(dir / "wt" / ".git") << "gitdir: /elsewhere\n";
        fs::create_directories(dir / "notes");
        fs::create_directories(dir / "!!!");
        fs::create_directory_symlink(dir / "notes", dir / "notes-link");
    }
    // Gives the path as spelled, links included, so expected values go through canonicalPath
    // before they are compared with saved ones.
    std::string operator()(const char* sub) const { return (dir / sub).string(); }
};

// Stores what the window registers, as the box would.
void scriptMembers(BoxHarness& h, std::vector<GitRepo>& repos, std::vector<FileRoot>& roots) {
    // The handlers refer to the caller's vectors, which must outlive any later call. A saved
    // repository is appended to the list that answers "repos", so a reload sees it; a duplicate is
    // not turned down here.
    h.client->respondAlways("saveRepo", [&](const tolvan::testing::FakeCall& call) {
        repos.push_back(call.args.at(0).get<GitRepo>());
        return repos.back();
    });
    h.client->respondAlways("repos", [&](const tolvan::testing::FakeCall&) { return repos; });
    h.client->respondAlways("saveFileRoot", [&](const tolvan::testing::FakeCall& call) {
        roots.push_back(call.args.at(0).get<FileRoot>());
        return roots.back();
    });
    h.client->respondAlways("fileRoots", [&](const tolvan::testing::FakeCall&) { return roots; });
}

// The kind depends on a .git entry, folder or file, and on git being there: shop is a repository,
// but a plain folder once gitMissing is set. A name without letters still needs an id, hence
// "folder" for "!!!".
TEST(FolderAdding, PickedFoldersJoinAsRepositoriesOrFoldersOrAsk) {
    const struct Case {
        const char* picked;
        bool gitMissing;
        const char* savedOp;  // none: a question is asked
        const char* id;
    } cases[] = {
        {"shop", false, "saveRepo", "shop"},       {"wt", false, "saveRepo", "wt"},
        {"notes", false, "saveFileRoot", "notes"}, {"shop/api", false, nullptr, nullptr},
        {"shop", true, "saveFileRoot", "shop"},    {"!!!", false, "saveFileRoot", "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picked) + (c.gitMissing ? " without git" : ""));
        FolderTree tree;
        BoxHarness h;
        h.seedShop();
        std::vector<GitRepo> repos;
        std::vector<FileRoot> roots;
        scriptMembers(h, repos, roots);
        ProjectAreas areas(h);
        h.run(areas.projectList().loadProjects());
        areas.gitMissing = c.gitMissing;
        std::optional<AddedMember> added;
        std::function<void(const AddedMember&)> completion = [&](const AddedMember& m) { added = m; };
        h.run(areas.folderAdding().addFolder(tree(c.picked), std::nullopt, AddOrigin::Window, completion));
        if (!c.savedOp) {
            ASSERT_TRUE(areas.folderAdding().addQuestion().has_value());
            EXPECT_EQ(areas.folderAdding().addQuestion()->path, canonicalPath(tree("shop/api")));
            EXPECT_EQ(areas.folderAdding().addQuestion()->top, canonicalPath(tree("shop")));
            EXPECT_EQ(h.client->callCount("saveRepo") + h.client->callCount("saveFileRoot"), 0u);
            continue;
        }
        ASSERT_EQ(h.client->callCount(c.savedOp), 1u);
        const auto sent = h.client->calls(c.savedOp)[0].args[0];
        EXPECT_EQ(sent.at("id"), c.id);
        EXPECT_EQ(sent.at("path"), canonicalPath(tree(c.picked)));
        ASSERT_TRUE(added.has_value());
        EXPECT_EQ(added->id, c.id);
        const Project& shop = h.box->projects[0];
        const auto& list = std::string(c.savedOp) == "saveRepo" ? shop.repos : shop.folders;
        EXPECT_EQ(list, (std::vector<std::string>{c.id}));
    }
}

// The top with true registers the repository shop; the picked path with false registers shop/api
// as a folder, whose id "api" comes from the last part of its path.
TEST(FolderAdding, TheQuestionsAnswersRegisterTheRepositoryOrOnlyTheFolder) {
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "add all" : "add only");
        FolderTree tree;
        BoxHarness h;
        h.seedShop();
        std::vector<GitRepo> repos;
        std::vector<FileRoot> roots;
        scriptMembers(h, repos, roots);
        ProjectAreas areas(h);
        h.run(areas.projectList().loadProjects());
        h.run(areas.folderAdding().addFolder(tree("shop/api"), std::nullopt, AddOrigin::Window));
        ASSERT_TRUE(areas.folderAdding().addQuestion().has_value());
        // A copy, not a reference: clearAddQuestion below drops the stored question, and go must
        // still be callable afterwards.
        auto question = *areas.folderAdding().addQuestion();
        areas.folderAdding().clearAddQuestion(AddOrigin::Settings);  // another window's alert leaves it
        ASSERT_TRUE(areas.folderAdding().addQuestion().has_value());
        areas.folderAdding().clearAddQuestion(AddOrigin::Window);  // the alert closes before the answer runs
        h.run(whole ? question.go(question.top, true) : question.go(question.path, false));
        if (whole) {
            ASSERT_EQ(repos.size(), 1u);
            EXPECT_EQ(repos[0].path, canonicalPath(tree("shop")));
        } else {
            ASSERT_EQ(roots.size(), 1u);
            EXPECT_EQ(roots[0].path, canonicalPath(tree("shop/api")));
            EXPECT_EQ(roots[0].id, "api");
        }
    }
}

// Reuse goes by resolved path, not by id: notes is found under another spelling, while the root
// "shop", which lies elsewhere, only takes up the id.
TEST(FolderAdding, AFolderTheBoxHoldsIsReusedThroughLinksAndNamesClash) {
    FolderTree tree;
    BoxHarness h;
    h.seedShop();
    std::vector<GitRepo> repos;
    std::vector<FileRoot> roots{FileRoot{"notes", "notes", canonicalPath(tree("notes")), false},
                                FileRoot{"shop", "shop", "/elsewhere/shop", false}};
    scriptMembers(h, repos, roots);
    ProjectAreas areas(h);
    h.run(areas.projectList().loadProjects());
    // This comes before the adds so that the window knows the two roots above.
    h.run(areas.folderAdding().loadFileRoots());
    h.run(areas.folderAdding().addFolder(tree("notes-link") + "/.", std::nullopt, AddOrigin::Window));
    EXPECT_EQ(h.client->callCount("saveFileRoot"), 0u);
    EXPECT_EQ(h.box->projects[0].folders, (std::vector<std::string>{"notes"}));
    // Clears the record so that the count below covers the second add alone.
    h.client->clearCalls();
    h.run(areas.folderAdding().addFolder(tree("notes"), std::nullopt, AddOrigin::Window));
    EXPECT_EQ(h.client->callCount("saveProject"), 0u);  // already listed

    h.run(areas.folderAdding().addFolder(tree("shop"), std::nullopt, AddOrigin::Window));
    ASSERT_EQ(repos.size(), 1u);
    EXPECT_EQ(repos[0].id, "shop-2");  // "shop" is a folder root's id already
}

// Registration comes before the project is changed, so a refusal ends the add there: no completion
// and no saveProject, only an error banner.
TEST(FolderAdding, ARefusedRegistrationIsReportedAndAddsNothing) {
    FolderTree tree;
    BoxHarness h;
    h.seedShop();
    ProjectAreas areas(h);
    h.run(areas.projectList().loadProjects());
    h.client->fail("saveFileRoot", APIError("invalid", "That folder is a worktree of a registered repository."));
    bool completed = false;
    std::function<void(const AddedMember&)> completion = [&](const AddedMember&) { completed = true; };
    h.run(areas.folderAdding().addFolder(tree("notes"), std::nullopt, AddOrigin::Window, completion));
    EXPECT_FALSE(completed);
    ASSERT_TRUE(areas.banners().errorBanner().has_value());
    EXPECT_EQ(h.client->callCount("saveProject"), 0u);
}

// Project ids and repository ids are kept apart: next to the seeded project "shop" the new project
// becomes shop-2, while its repository still gets the id shop. Two projects are seeded, so the new
// one is the third.
TEST(FolderAdding, ANewProjectFromAFolderIsNamedAfterItAndTheWindowMovesThere) {
    FolderTree tree;
    BoxHarness h;
    h.seedShop();
    std::vector<GitRepo> repos;
    std::vector<FileRoot> roots;
    scriptMembers(h, repos, roots);
    ProjectAreas areas(h);
    h.run(areas.projectList().loadProjects());
    h.run(areas.folderAdding().newProjectFromFolder(tree("shop")));
    ASSERT_EQ(h.box->projects.size(), 3u);
    const Project& made = h.box->projects.back();
    EXPECT_EQ(made.id, "shop-2");  // "shop" is a project already
    EXPECT_EQ(made.repos, (std::vector<std::string>{"shop"}));
    EXPECT_EQ(areas.switchedTo, std::vector<std::string>{"shop-2"});

    h.run(areas.folderAdding().newProjectFromFolder(tree("shop/api")));  // inside a repository: asks first
    EXPECT_TRUE(areas.folderAdding().addQuestion().has_value());
    EXPECT_EQ(h.box->projects.size(), 3u);
}

// A linked worktree picked for a new project or for the window's own: the
// box registers its repository by the main checkout, and the window is
// asked to work in the folder picked, which names a project made of it. A worktree of a repository the box
// holds already joins as that repository, which the box would refuse to
// register a second time.
TEST(FolderAdding, APickedWorktreeIsTheCheckoutTheWindowWorksIn) {
    const struct Case {
        const char* name;
        bool registered;  // the box holds the main checkout already
        bool newProject;
        std::string project;  // the window's project afterwards
        std::size_t saved;    // registrations sent
    } cases[] = {
        {"a new project of an unregistered repository", false, true, "wt", 1},
        {"a new project of a registered one", true, true, "wt", 0},
        {"added to the window's project", true, false, "shop", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderTree tree;
        // A linked worktree of main/: its pointer file and git's own folder.
        fs::create_directories(tree.dir / "main" / ".git" / "worktrees" / "wt");
        // Read from worktrees/wt, ../.. leads to main/.git, which ties the worktree to its main
        // checkout.
        std::ofstream(tree.dir / "main" / ".git" / "worktrees" / "wt" / "commondir") << "../..\n";
        // Opening the stream truncates the file, so this replaces the pointer FolderTree wrote.
        std::ofstream(tree.dir / "wt" / ".git")
            << "gitdir: " << (tree.dir / "main" / ".git" / "worktrees" / "wt").string() << "\n";
        BoxHarness h;
        h.seedShop();
        std::vector<GitRepo> repos;
        // The id and name differ from the folder name main, so the checks can tell a reused
        // repository from a newly named one.
        if (c.registered) repos.push_back(GitRepo{"shop", "shop", canonicalPath(tree("main")), {}, {}});
        std::vector<FileRoot> roots;
        // Unlike scriptMembers, this answers with the main checkout's path whatever path was sent,
        // so the picked folder has to be remembered apart from the stored repository.
        h.client->respondAlways("saveRepo", [&](const tolvan::testing::FakeCall& call) {
            GitRepo stored = call.args.at(0).get<GitRepo>();
            stored.path = canonicalPath(tree("main"));
            repos.push_back(stored);
            return stored;
        });
        h.client->respondAlways("repos", [&](const tolvan::testing::FakeCall&) { return repos; });
        h.client->respondAlways("fileRoots", [&](const tolvan::testing::FakeCall&) { return roots; });
        ProjectAreas areas(h);
        // The id is taken by value and so lives in the coroutine's own frame. Setting it on the
        // project list is what makes projectId() show the move below.
        areas.switchProject = [&](std::string id) -> QCoro::Task<> {
            areas.projectList().setProjectId(id);
            co_return;
        };
        h.run(areas.projectList().loadProjects());
        // With main among the known repositories the pick is matched to it, and no saveRepo goes
        // out.
        areas.projectList().setAllRepos(repos);
        if (c.newProject) h.run(areas.folderAdding().newProjectFromFolder(tree("wt")));
        else h.run(areas.folderAdding().addFolder(tree("wt"), std::nullopt, AddOrigin::Window));
        EXPECT_EQ(h.client->callCount("saveRepo"), c.saved);
        EXPECT_EQ(areas.projectList().projectId(), c.project);
        // The repository is named after its main checkout, the project after
        // the folder picked.
        const std::string repoId = c.registered ? "shop" : "main";
        // Guarded because a registered repository sends no saveRepo, which leaves no first call to
        // read.
        if (!c.registered) EXPECT_EQ(h.client->calls("saveRepo")[0].args[0].at("name"), "main");
        // Exactly one request is expected, pairing the repository's id with the picked worktree's
        // path, not the main checkout's.
        EXPECT_EQ(areas.workedIn,
                  (std::vector<std::pair<std::string, std::string>>{{repoId, canonicalPath(tree("wt"))}}));
        EXPECT_FALSE(areas.banners().banner());
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
