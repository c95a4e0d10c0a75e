/*
 * Tests which connections, repositories and file roots a window shows for its project, and what
 * becomes of the selected connection. The project list receives everything the box has, and once
 * the projects are loaded it narrows that to the project's members. Loading also checks the
 * selection against the project. Each selection asks for a schema, counted here through the
 * harness's client.
 */
#include "TolvanUI/models/app/AppModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

DBConnection scopeConnection(const char* id) {
    DBConnection c;
    c.id = id;
    c.name = id;
    return c;
}

// Works for any type with a string id, so connections, repositories and roots can be compared as
// plain lists of ids, order included.
template <class T>
std::vector<std::string> scopeIds(const std::vector<T>& list) {
    std::vector<std::string> ids;
    for (const T& item : list) ids.push_back(item.id);
    return ids;
}

TEST(AppModelScope, TheWindowSeesItsProjectsMembersInTheRightOrders) {
    WindowHarness h;
    // The project names "gone" and "missing", which the box does not have, and the box below has
    // "c", "other" and "misc", which the project does not name. Neither kind may show up in the
    // results.
    h.box->projects = {Project::make("shop", "Shop", {"web", "api", "gone"}, {"notes"}, {"b", "a", "missing"})};
    auto model = h.makeWindow();
    // The areas read the window's scope: its project list.
    EXPECT_EQ(&model->scope(), static_cast<const ProjectScope*>(&model->projectList()));
    model->projectList().setAllConnections({scopeConnection("a"), scopeConnection("b"), scopeConnection("c")});
    model->projectList().setAllRepos({GitRepo{"api", "api", "/r/api", {}, {}}, GitRepo{"web", "web", "/r/web", {}, {}},
                                      GitRepo{"other", "other", "/r/other", {}, {}}});
    model->projectList().setAllRoots({FileRoot{"notes", "notes", "/n", false}, FileRoot{"web", "web", "/r/web", true},
                                      FileRoot{"misc", "misc", "/m", false}});
    EXPECT_EQ(scopeIds(model->projectList().connections()).size(), 3u);  // no project loaded: everything
    // From here on the lists are narrowed. Connections follow the box (the project says b, a and
    // the result is a, b), while repositories follow the project (the box says api, web and the
    // result is web, api).
    h.run(model->projectList().loadProjects());
    EXPECT_EQ(scopeIds(model->projectList().connections()), (std::vector<std::string>{"a", "b"}));  // the box's order
    EXPECT_EQ(scopeIds(model->projectList().repos()), (std::vector<std::string>{"web", "api"}));  // the project's order
    // The project's folder list names just "notes"; "web" is in through the project's
    // repositories.
    EXPECT_EQ(scopeIds(model->projectList().roots()), (std::vector<std::string>{"notes", "web"}));
}

// The first connection is the first one the window shows, in the box's order: a project listing b,
// a moves a selection of "c" to "a". With no connections to move to, the selection is cleared, and
// a window without a selection is not given one.
TEST(AppModelScope, ASelectionOutsideTheProjectMovesToItsFirstConnection) {
    const struct Case {
        std::vector<std::string> projectConnections;
        std::optional<std::string> selected;
        std::optional<std::string> after;
    } cases[] = {
        {{"b", "a"}, "c", "a"},
        {{"b", "missing"}, "missing", "missing"},  // listed by the project: it stays
        {{}, "c", std::nullopt},
        {{"a"}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.value_or("<none>"));
        WindowHarness h;
        h.box->projects = {Project::make("shop", "Shop", {}, {}, c.projectConnections)};
        auto model = h.makeWindow();
        model->projectList().setAllConnections({scopeConnection("a"), scopeConnection("b"), scopeConnection("c")});
        // Set before the projects are loaded, while every connection is still in view, so the
        // correction has to come from the load itself.
        model->projectList().setSelectedConnectionId(c.selected);
        h.run(model->projectList().loadProjects());
        EXPECT_EQ(model->projectList().selectedConnectionId(), c.after);
    }
}

TEST(AppModelScope, SelectingAConnectionAsksForItsSchemaEveryTime) {
    WindowHarness h;
    auto model = h.makeWindow();
    // The schema can't be loaded at all here, so a further call shows that the selection asked
    // again, not that an earlier success was replaced.
    h.client->failAlways("schema", FakeFailure::Transport);
    QSignalSpy changed(&model->projectList(), &ProjectList::selectedConnectionIdChanged);
    model->projectList().setSelectedConnectionId(std::string("a"));
    h.drain();
    EXPECT_EQ(h.client->callCount("schema"), 1u);
    // An unchanged id asks again: once the failure's pause is over, it loads.
    h.clock.advance(std::chrono::seconds(30));
    model->projectList().setSelectedConnectionId(std::string("a"));
    h.drain();
    EXPECT_EQ(h.client->callCount("schema"), 2u);
    // Clearing the selection leaves no connection to read, so the count of schema calls stays at
    // 2.
    model->projectList().setSelectedConnectionId(std::nullopt);
    h.drain();
    EXPECT_EQ(h.client->callCount("schema"), 2u);
    // The signal tells of a changed value: once for none to "a" and once for "a" to none.
    // Selecting "a" a second time asked for the schema without a signal.
    EXPECT_EQ(changed.count(), 2);
}

}  // namespace
}  // namespace tolvan::ui::testing
