/*
 * Runs WelcomePlan's addFolder and chooseFolder on the project areas of a BoxHarness, whose fake
 * client answers the calls. In the first test a path goes through the add callback to
 * folderAdding, and the name that comes back is what an untouched default project is renamed to.
 * The second test fills the repository and folder lists by hand and reads the start folder from
 * the recorded pick.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/workspace/WelcomePlan.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/ProjectAreas.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui::testing {
namespace {

// The rename needs both conditions: the project is called "Default" and has no folder yet. With
// "Shop", or with "old" already in it, the name stays and the folder is only added.
TEST(WelcomeFolder, TheFirstFolderOfTheDefaultProjectNamesIt) {
    const struct Case {
        const char* name;
        const char* project;
        bool hadFolder;
        const char* after;
    } cases[] = {
        {"untouched Default", "Default", false, "notes"},
        {"a project with its own name", "Shop", false, "Shop"},
        {"Default that already had a folder", "Default", true, "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tolvan::testing::TempDir dir;
        std::filesystem::create_directories(dir / "notes");
        BoxHarness h;
        h.seedShop();
        // Has to be in the box before loadProjects runs below, or the list would hold the seeded
        // project instead of this row's.
        h.box->projects[0] = Project::make(
            "shop", c.project, {}, c.hadFolder ? std::vector<std::string>{"old"} : std::vector<std::string>{}, {});
        std::vector<FileRoot> roots;
        // Saved roots go into the same vector that answers "fileRoots", so a reload after the save
        // finds the new folder.
        h.client->respondAlways("saveFileRoot", [&](const tolvan::testing::FakeCall& call) {
            roots.push_back(call.args.at(0).get<FileRoot>());
            return roots.back();
        });
        h.client->respondAlways("fileRoots", [&](const tolvan::testing::FakeCall&) { return roots; });
        h.client->respondAlways("repos", [](const tolvan::testing::FakeCall&) { return std::vector<GitRepo>{}; });
        ProjectAreas areas(h);
        h.run(areas.projectList().loadProjects());
        h.run(areas.folderAdding().loadFileRoots());
        // Fits the two callback shapes together: WelcomePlan expects just the name of the added
        // folder, while folderAdding reports a whole AddedMember. The path and the completion are
        // moved into the call and `added` is copied, so none of them refers to this lambda's
        // parameters after it returns. `areas` is held by reference and must outlive the task.
        auto add = [&areas](std::string path, std::function<void(const std::string&)> added) {
            std::function<void(const AddedMember&)> completion = [added](const AddedMember& member) {
                added(member.name);
            };
            return areas.folderAdding().addFolder(std::move(path), std::nullopt, AddOrigin::Window,
                                                  std::move(completion));
        };
        h.run(WelcomePlan::addFolder(areas.projectList(), add, (dir / "notes").string()));
        h.drain();
        h.tick();
        EXPECT_EQ(h.box->projects[0].name, c.after);
        // The project lists the folder by its name, not its path, and does so in every row,
        // renamed or not.
        EXPECT_NE(std::find(h.box->projects[0].folders.begin(), h.box->projects[0].folders.end(), "notes"),
                  h.box->projects[0].folders.end());
    }
}

// The chooser opens in the project's folder: its first repository's, else
// its first folder's; with neither it is left to the chooser.
TEST(WelcomeFolder, TheChooserStartsInTheProjectsFolder) {
    const struct Case {
        const char* name;
        // The first row has a repository and a folder, which shows that the repository goes first.
        std::vector<std::string> repos;
        std::vector<std::string> folders;
        QString start;
    } cases[] = {
        {"a repository", {"api"}, {"notes"}, QStringLiteral("/work/api")},
        {"a folder", {}, {"notes"}, QStringLiteral("/work/notes")},
        {"nothing yet", {}, {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxHarness h;
        h.seedShop();
        h.box->projects[0] = Project::make("shop", "Shop", c.repos, c.folders, {});
        ProjectAreas areas(h);
        areas.projectList().setOwnBox(true);
        h.run(areas.projectList().loadProjects());
        // The project holds only names; these lists supply the paths, so "api" becomes /work/api.
        // They are filled in the last row too, where the project names neither, so a start folder
        // taken from the lists alone would fail.
        areas.projectList().setAllRepos({GitRepo{"api", "api", "/work/api"}});
        areas.projectList().setAllRoots({FileRoot{"notes", "notes", "/work/notes", false}});
        RecordingSystemActions actions;
        // The pick returns no folder, as if the chooser had been cancelled. The test is only about
        // where it opens, so the add callback below does nothing.
        actions.answerNextPick(std::nullopt);
        h.run(WelcomePlan::chooseFolder(
            areas.projectList(),
            [](std::string, std::function<void(const std::string&)>) -> QCoro::Task<> { co_return; }, actions));
        // Exactly one chooser may open; the assertion also guards the index on the next line.
        ASSERT_EQ(actions.picks.size(), 1u);
        EXPECT_EQ(actions.picks[0].startFolder, c.start);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
