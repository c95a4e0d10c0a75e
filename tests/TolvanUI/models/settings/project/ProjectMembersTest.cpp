/*
 * Pins how a project's members are described, added and removed: the detail line of a repository,
 * the notes naming the other projects that hold a member, the texts asked before something leaves
 * the box, and the edits to the project's own lists. Projects, refs and members are plain values
 * built in each test.
 */
#include "TolvanUI/models/settings/project/ProjectMembers.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/scope/RefTable.h"

namespace tolvan::ui {
namespace {

using Kind = ProjectSharing::Kind;

TEST(ProjectMembers, ARepositoryShowsItsCheckedOutBranchOrGit) {
    const GitRepo repo{"web", "Web", "/src/web"};
    const struct Case {
        const char* name;
        std::optional<std::vector<GitRef>> refs;
        const char* detail;
    } cases[] = {
        {"not loaded", std::nullopt, "git \u00b7 /src/web"},
        {"detached", std::vector<GitRef>{GitRef{"main", GitRef::Kind::Branch}}, "git \u00b7 /src/web"},
        {"on a branch",
         std::vector<GitRef>{GitRef{"main", GitRef::Kind::Branch},
                             GitRef{"fix", GitRef::Kind::Branch, "", "", "", true}},
         "fix \u00b7 /src/web"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefTable refs;
        if (c.refs) refs.byRepo["web"] = *c.refs;
        EXPECT_EQ(ProjectMembers::repoMember(repo, refs).detail, c.detail);
    }
}

TEST(ProjectMembers, NotesNameTheOtherHoldersAndRemovalTextsNameWhoLosesIt) {
    const std::vector<Project> all = {
        Project::make("shop", "Shop", {}, {}, {"pg"}),
        Project::make("a", "A", {}, {}, {"pg"}),
        Project::make("b", "B", {}, {}, {"pg"}),
        Project::make("d", "D", {}, {}, {}),
    };
    const ProjectMembers::Member pg{"pg", Kind::Connection, "Orders", "db / orders"};
    // The project being shown is left out of the note, and the others follow the order of the
    // list. D does not hold the connection, so the label for adding it there names all three
    // holders.
    EXPECT_EQ(ProjectMembers::alsoIn(pg, all, "shop"), QStringLiteral(" \u00b7 also in A, B"));
    EXPECT_EQ(ProjectMembers::addLabel(pg, all, "d"), QStringLiteral("Orders \u00b7 in Shop, A, B"));
    const ProjectMembers::Member lone{"x", Kind::Folder, "X", "/x"};
    EXPECT_EQ(ProjectMembers::addLabel(lone, all, "d"), QStringLiteral("X \u00b7 in no project"));
    EXPECT_EQ(ProjectMembers::emptyText(QStringLiteral("Folders")), QStringLiteral("No folders in this project."));

    DBConnection orders;
    orders.id = "pg";
    orders.name = "Orders";
    const ProjectMembers::BoxRemoval forget{orders};
    // The kind is part of the id, which keeps a connection apart from a folder with the same id.
    EXPECT_EQ(forget.id(), "connection:pg");
    EXPECT_EQ(forget.title(), QStringLiteral("Remove Orders?"));
    EXPECT_TRUE(forget.message(all, "shop").endsWith(QStringLiteral(" It also leaves A, B.")));
    const ProjectMembers::BoxRemoval folder{FileRoot{"x", "X", "/x", false}};
    EXPECT_EQ(folder.title(), QStringLiteral("Remove X from Tolvanbox?"));
    // No project holds x, so the message ends without naming any that lose it.
    EXPECT_TRUE(folder.message(all, "shop").endsWith(QStringLiteral("stop loading.")));
}

TEST(ProjectMembers, AddingKeepsOneEntryAndRemovingTakesEvery) {
    Project p = Project::make("p", "P", {"a", "b", "a"}, {}, {});
    const ProjectMembers::Member a{"a", Kind::Repo, "A", ""};
    // Adding does nothing while an entry exists, and does not tidy the duplicates already there.
    // Removing takes both entries of "a", and adding it again puts it at the end, after "b".
    ProjectMembers::add(a, p);
    EXPECT_EQ(p.repos, (std::vector<std::string>{"a", "b", "a"}));
    ProjectMembers::remove(a, p);
    EXPECT_EQ(p.repos, (std::vector<std::string>{"b"}));
    ProjectMembers::add(a, p);
    EXPECT_EQ(p.repos, (std::vector<std::string>{"b", "a"}));
}

}  // namespace
}  // namespace tolvan::ui
