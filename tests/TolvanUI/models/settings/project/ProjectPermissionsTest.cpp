/*
 * Checks how a project's sharing switches are read, written and put into words. The first test
 * builds a project per switch combination and compares the caption, the runs-code verdict and the
 * On or Off text, then follows one switch through being stored and cleared. The second hands one
 * project, the list of projects and the file roots to a single call and compares the lines it
 * returns.
 */
#include "TolvanUI/models/settings/project/ProjectPermissions.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui {
namespace {

using Switch = ProjectSharing::Switch;

TEST(ProjectPermissions, TheGitCaptionAndTheWarningFollowBothSwitches) {
    // Git and files only count as running code together, where the hooks caption appears as well.
    // Shell alone is enough for runsCode but leaves the caption without hooks.
    const struct Case {
        const char* name;
        bool files, git, shell;
        bool hooks, runsCode;
    } cases[] = {
        {"none", false, false, false, false, false},       {"git alone", false, true, false, false, false},
        {"files alone", true, false, false, false, false}, {"git and files", true, true, false, true, true},
        {"shell alone", false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The make call takes git before files, while Case lists files first, so the two must not
        // be swapped here.
        const Project p = Project::make("p", "P", {}, {}, {}, c.git, c.files, c.shell);
        EXPECT_EQ(ProjectPermissions::caption(Switch::GitWrites, p).contains(QStringLiteral("with the repo's hooks")),
                  c.hooks);
        EXPECT_EQ(ProjectPermissions::runsCode(p), c.runsCode);
        EXPECT_EQ(ProjectPermissions::value(Switch::Shell, p), c.shell ? QStringLiteral("On") : QStringLiteral("Off"));
    }
    Project stored = Project::make("p", "P", {}, {}, {});
    // An explicit false reads as off. Switching on and off again must leave the field empty, not
    // false.
    stored.remoteGitWrites = false;
    EXPECT_FALSE(ProjectPermissions::isOn(Switch::GitWrites, stored));
    ProjectPermissions::set(Switch::GitWrites, true, stored);
    ProjectPermissions::set(Switch::GitWrites, false, stored);
    EXPECT_EQ(stored.remoteGitWrites, std::nullopt);
}

TEST(ProjectPermissions, InheritedLinesNameTheRootAndTheOtherProjects) {
    const Project shop = Project::make("shop", "Shop", {"web"}, {"docs"}, {});
    // Alpha turns on git and files for "web", Beta only git, so Beta is missing from the file
    // edits line.
    const std::vector<Project> all = {
        shop, Project::make("a", "Alpha", {"web"}, {}, {}, true, true),
        Project::make("b", "Beta", {"web"}, {"docs"}, {}, true, false),
        Project::make("c", "Gamma", {"docs"}, {}, {}, true, false),  // a repo there, a folder here
    };
    const std::vector<FileRoot> roots = {{"web", "web", "/src/web", true}};
    const auto lines = ProjectPermissions::inheritedLines(shop, all, roots);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], QStringLiteral("web: file edits on, via Alpha"));
    EXPECT_EQ(lines[1], QStringLiteral("web: git writes on, via Alpha, Beta"));
}

}  // namespace
}  // namespace tolvan::ui
