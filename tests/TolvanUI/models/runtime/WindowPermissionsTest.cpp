/*
 * Checks who may write to git and edit files from a window, given whether the box is the user's
 * own and which projects exist. Each test builds a small project list and runs a table of cases
 * against it. The own box is allowed in each case tried, while elsewhere the projects decide.
 */
#include "TolvanUI/models/runtime/WindowPermissions.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/Project.h"

namespace tolvan::ui {
namespace {

TEST(WindowPermissions, GitWritesNeedBothSwitchesOffTheOwnBox) {
    const std::vector<Project> projects = {
        Project::make("both", "Both", {"shop"}, {}, {}, true, true),
        Project::make("git", "Git only", {"shop"}, {}, {}, true, false),
        Project::make("none", "None", {"shop"}, {}, {}),
    };
    const struct Case {
        bool ownBox;
        std::optional<std::string> project;
        bool allowed;
    } cases[] = {
        {true, std::nullopt, true}, {true, "none", true},   {false, "both", true},        {false, "git", false},
        {false, "none", false},     {false, "gone", false}, {false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ownBox ? "own " : "remote ") + c.project.value_or("<none>"));
        // Off the own box, "git" has just one of the two switches on and is refused. An id that no
        // project has, or no id, counts as a refusal too.
        EXPECT_EQ(WindowPermissions::allowsGitWrites(c.ownBox, projects, c.project), c.allowed);
    }
}

TEST(WindowPermissions, FileEditsFollowAnyProjectThatHoldsTheRootOrItsRepository) {
    const std::vector<Project> projects = {
        Project::make("open", "Open", {"shop"}, {"notes"}, {}, false, true),
        Project::make("closed", "Closed", {"api", "shop"}, {"docs"}, {}),
    };
    const struct Case {
        bool ownBox;
        const char* root;
        bool allowed;
    } cases[] = {
        {false, "shop", true},     {false, "shop--fix-login", true}, {false, "notes", true},
        {false, "api", false},     {false, "api--fix", false},       {false, "docs", false},
        {false, "unknown", false}, {true, "api--fix", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        // One permitting project is enough: "shop" is in both, and "open" allows it. For
        // "shop--fix-login" the part before "--" is looked up as the repository.
        EXPECT_EQ(WindowPermissions::allowsFileEdits(c.ownBox, projects, c.root), c.allowed);
    }
    // With no projects at all there is no restriction, whereas an unknown root is refused once a
    // project exists.
    EXPECT_TRUE(WindowPermissions::allowsFileEdits(false, {}, "anything"));
}

}  // namespace
}  // namespace tolvan::ui
