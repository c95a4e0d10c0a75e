/*
 * Checks that the scope shown to the areas of a window follows the project list, and that it
 * signals once for each change that concerns the project. The harness supplies a box holding one
 * project, and the areas connect the project list to the scope. Lists are pushed in one at a time
 * while a spy counts the signals, so the counts are running totals and depend on the order of the
 * steps.
 */
#include "TolvanUI/models/scope/ProjectScope.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "tests/TolvanUI/support/ProjectAreas.h"

namespace tolvan::ui::testing {
namespace {

template <class T>
std::vector<std::string> projectScopeIds(const std::vector<T>& list) {
    std::vector<std::string> ids;
    // Keeps the order of the list, so comparisons with the result check order as well as content.
    for (const T& item : list) ids.push_back(item.id);
    return ids;
}

TEST(ProjectScope, AreasReadTheWindowsScopeAndHearOfEachChangeOnce) {
    BoxHarness h;
    // The project names the repository web, the root notes and the connection a; the lists below
    // are filtered by these ids.
    h.box->projects = {Project::make("shop", "Shop", {"web"}, {"notes"}, {"a"})};
    ProjectAreas areas(h);
    const ProjectScope& scope = areas.scope();
    QSignalSpy changed(&scope, &ProjectScope::scopeChanged);
    DBConnection a;
    a.id = "a";
    DBConnection b;
    b.id = "b";
    areas.projectList().setAllConnections({a, b});
    EXPECT_EQ(changed.count(), 1);
    h.run(areas.projectList().loadProjects());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(scope.projectId(), std::optional<std::string>("shop"));
    // Only a belongs to the project. Connection b stays visible through the unfiltered list alone.
    EXPECT_EQ(projectScopeIds(scope.connections()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(projectScopeIds(scope.allConnections()), (std::vector<std::string>{"a", "b"}));

    // Lists outside the project change what the box holds, not the scope.
    areas.projectList().setAllRepos({GitRepo{"other", "other", "/r/other", {}, {}}});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(projectScopeIds(scope.allRepos()), (std::vector<std::string>{"other"}));
    EXPECT_TRUE(scope.repos().empty());
    areas.projectList().setAllRoots({FileRoot{"notes", "notes", "/n", false}});
    // The root notes is named by the project, so this list does change the scope, unlike the
    // repository other before it.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(projectScopeIds(scope.roots()), (std::vector<std::string>{"notes"}));
}

}  // namespace
}  // namespace tolvan::ui::testing
