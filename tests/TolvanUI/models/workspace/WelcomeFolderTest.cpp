#include <filesystem>

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/workspace/WelcomePlan.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/ProjectAreas.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui::testing {
namespace {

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
        h.box->projects[0] = Project::make(
            "shop", c.project, {}, c.hadFolder ? std::vector<std::string>{"old"} : std::vector<std::string>{}, {});
        std::vector<FileRoot> roots;
        h.client->respondAlways("saveFileRoot", [&](const tolvan::testing::FakeCall& call) {
            roots.push_back(call.args.at(0).get<FileRoot>());
            return roots.back();
        });
        h.client->respondAlways("fileRoots", [&](const tolvan::testing::FakeCall&) { return roots; });
        h.client->respondAlways("repos", [](const tolvan::testing::FakeCall&) { return std::vector<GitRepo>{}; });
        ProjectAreas areas(h);
        h.run(areas.projectList().loadProjects());
        h.run(areas.folderAdding().loadFileRoots());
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
        EXPECT_NE(std::find(h.box->projects[0].folders.begin(), h.box->projects[0].folders.end(), "notes"),
                  h.box->projects[0].folders.end());
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
