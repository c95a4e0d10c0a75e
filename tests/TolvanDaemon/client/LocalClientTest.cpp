/*
 * Makes the same client calls on one box twice, in process through LocalClient and over the admin
 * socket through RemoteClient, and expects both to leave the same text. The fixture seeds two
 * projects, an unreadable recent list and a workspace at revision 1. A table then turns answers
 * and errors alike into strings with outcome, so the roads can be compared without spelling out
 * the expected value. The rows share the box's stores and run in order, so a write changes what
 * later rows read. Two shorter tests follow writes from one road to the other and the choice of a
 * project when none is given.
 */
#include "TolvanDaemon/client/LocalClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/client/remote/RemoteClient.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Routes.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"
#include "tests/support/Outcome.h"

namespace tolvan {
namespace {

using testing::outcome;

using testing::RunningBox;

// An empty optional becomes "none", so that "no newer record" and a full record stay apart once
// both are plain text.
std::string shown(const std::optional<Investigation>& investigation) {
    return investigation ? encodeJson(*investigation, false) : "none";
}

// One box with both roads into it: in process, and over its admin socket.
class LocalClientTest : public ::testing::Test {
protected:
    LocalClientTest() {
        local.saveProject(Project::make("alpha", "Alpha", {}, {}, {}));
        local.saveProject(Project::make("broken", "Broken", {}, {}, {}));
        // Written straight to disk, past the client, because no typed call could store it: the
        // text is valid JSON but an object, so a read finds the file and then meets the wrong
        // shape.
        writeFileAtomically(box.dir / "recent" / "broken.json", "{\"not\": \"a list\"}");
        workspace = local.createInvestigation({.title = "Orders", .project = "alpha"});
        // The returned record has to replace the old one, as it carries the new revision. Later
        // tests send this copy back and count on it matching what the box holds.
        workspace = local.saveInvestigation(workspace);  // revision 1
    }

    // The box comes first among the members: the clients below use its services and its socket, so
    // it must be built before them and destroyed after them.
    RunningBox box;  // the box's own route families
    LocalClient local{*box.services};
    std::unique_ptr<RemoteClient> remote = socketClient((box.dir / "sock" / "tolvand.sock").string());
    Investigation workspace;
};

TEST_F(LocalClientTest, AnswersAndFailsAsTheBoxRoutesDo) {
    // The text must be a well-formed id, since the result of parse is dereferenced unchecked; it
    // only has to differ from the ids the box hands out.
    const Uuid unknown = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    // The box stores revision 1 while this copy claims 0, so saving it stands for a client that
    // missed one save.
    Investigation stale = workspace;
    stale.revision = 0;
    // Two kinds, two times and one pin, so that a field lost or reordered on either road shows up
    // in the row that reads the list back.
    const std::vector<RecentItem> items = {
        {.id = "t1", .kind = RecentItem::Kind::Table, .title = "orders", .openedAt = Timestamp{1000}},
        {.id = "w1",
         .kind = RecentItem::Kind::Workspace,
         .title = "Orders",
         .openedAt = Timestamp{2000},
         .pinned = true},
    };

    // The call takes the base type TolvanClient, so one lambda serves both roads and the two
    // cannot drift apart in their arguments.
    struct Case {
        const char* name;
        std::function<std::string(TolvanClient&)> call;
    };
    // Row order matters. "recent list not written yet" has to come before the row that sets the
    // list, and "recent list as set" after it. Both roads run a row before the next one starts, so
    // a row that writes must also give the same text when it is repeated on its own result.
    const std::vector<Case> cases = {
        {"projects", [](TolvanClient& c) { return outcome([&] { return c.projects(); }); }},
        {"save a project",
         [](TolvanClient& c) {
             // Saves alpha with the values the fixture gave it, so running it on both roads adds
             // no project.
             return outcome([&] { return c.saveProject(Project::make("alpha", "Alpha", {}, {}, {})); });
         }},
        {"save a project with an id that is no slug",
         [](TolvanClient& c) {
             return outcome([&] { return c.saveProject(Project::make("Not A Slug", "Odd", {}, {}, {})); });
         }},
        {"delete an unknown project", [](TolvanClient& c) { return outcome([&] { c.deleteProject("nope"); }); }},
        {"workspaces of a project", [](TolvanClient& c) { return outcome([&] { return c.investigations("alpha"); }); }},
        {"workspaces of an unknown project",
         [](TolvanClient& c) { return outcome([&] { return c.investigations("nope"); }); }},
        {"workspaces of an empty project id",
         [](TolvanClient& c) { return outcome([&] { return c.investigations(""); }); }},
        {"a workspace", [&](TolvanClient& c) { return outcome([&] { return c.investigation(workspace.id); }); }},
        {"an unknown workspace", [&](TolvanClient& c) { return outcome([&] { return c.investigation(unknown); }); }},
        {"revision held is current",
         [&](TolvanClient& c) { return outcome([&] { return shown(c.investigationRevision(workspace.id, 1)); }); }},
        {"revision held is older",
         [&](TolvanClient& c) { return outcome([&] { return shown(c.investigationRevision(workspace.id, 0)); }); }},
        {"no revision held",
         [&](TolvanClient& c) {
             return outcome([&] { return shown(c.investigationRevision(workspace.id, std::nullopt)); });
         }},
        {"revision of an unknown workspace",
         [&](TolvanClient& c) { return outcome([&] { return shown(c.investigationRevision(unknown, 3)); }); }},
        {"create a workspace",
         [](TolvanClient& c) {
             // Each road creates a workspace of its own, so whole records would differ, in their
             // ids for one. Only the parts that must agree go into the text, and a missing project
             // or revision reads as "-" or -1 instead of failing on an empty optional.
             return outcome([&] {
                 const Investigation made = c.createInvestigation({.title = "New", .project = "alpha"});
                 return made.title + " in " + made.project.value_or("-") + ", " + std::to_string(made.cards.size()) +
                        " cards, revision " + std::to_string(made.revision.value_or(-1));
             });
         }},
        {"create a workspace in an unknown project",
         [](TolvanClient& c) {
             return outcome([&] { return c.createInvestigation({.title = "New", .project = "nope"}); });
         }},
        {"save with a stale revision",
         [&](TolvanClient& c) { return outcome([&] { return c.saveInvestigation(stale); }); }},
        {"delete an unknown workspace",
         [&](TolvanClient& c) { return outcome([&] { c.deleteInvestigation(unknown); }); }},
        {"recent list not written yet", [](TolvanClient& c) { return outcome([&] { return c.recent("alpha"); }); }},
        {"set the recent list", [&](TolvanClient& c) { return outcome([&] { return c.setRecent(items, "alpha"); }); }},
        {"recent list as set", [](TolvanClient& c) { return outcome([&] { return c.recent("alpha"); }); }},
        {"recent list that is no list", [](TolvanClient& c) { return outcome([&] { return c.recent("broken"); }); }},
        {"recent list of an unknown project",
         [](TolvanClient& c) { return outcome([&] { return c.recent("nope"); }); }},
        {"set the recent list of an unknown project",
         [&](TolvanClient& c) { return outcome([&] { return c.setRecent(items, "nope"); }); }},
        {"storage report",
         [](TolvanClient& c) {
             return outcome([&] {
                 StorageReport report = c.storage();
                 report.processBytes.reset();  // the footprint moves between two calls
                 return report;
             });
         }},
        {"free memory",
         [](TolvanClient& c) {
             return outcome([&] {
                 // Both readings are measured anew by each call, so they are cleared and just the
                 // rest of the answer is compared.
                 MemoryFreed freed = c.freeMemory();
                 freed.before.reset();
                 freed.after.reset();
                 return freed;
             });
         }},
        {"clean the disk", [](TolvanClient& c) { return outcome([&] { return c.cleanDisk(); }); }},
        {"storage rules",
         [](TolvanClient& c) {
             return outcome([&] { return c.setStorageRules({.closedProjectMinutes = 30, .cacheDays = 7}); });
         }},
        {"storage rules out of range",
         [](TolvanClient& c) {
             // Differs from the row above in cacheDays alone, 7 there and 0 here, so the outcome
             // hangs on that one value.
             return outcome([&] { return c.setStorageRules({.closedProjectMinutes = 30, .cacheDays = 0}); });
         }},
        {"connections", [](TolvanClient& c) { return outcome([&] { return c.connections(); }); }},
        {"repositories", [](TolvanClient& c) { return outcome([&] { return c.repos(); }); }},
        {"git environment", [](TolvanClient& c) { return outcome([&] { return c.gitEnvironment(); }); }},
        {"file roots", [](TolvanClient& c) { return outcome([&] { return c.fileRoots(); }); }},
        {"snippets", [](TolvanClient& c) { return outcome([&] { return c.snippets(); }); }},
        {"find in files", [](TolvanClient& c) { return outcome([&] { return c.searchText("app", {}); }); }},
        {"search scope", [](TolvanClient& c) { return outcome([&] { return c.searchScope("app"); }); }},
        {"update a branch", [](TolvanClient& c) { return outcome([&] { return c.updateBranch("app", "main"); }); }},
        {"the git environment", [](TolvanClient& c) { return outcome([&] { return c.gitEnvironment(); }); }},
        {"a checkout's .env connection",
         [](TolvanClient& c) { return outcome([&] { return c.envConnection("app"); }); }},
    };

    for (const Case& test : cases) {
        // Adds the row's name to a failure message; without it each mismatch would point at the
        // same line.
        SCOPED_TRACE(test.name);
        // Kept in a variable so that the in-process call is sure to run first; as two arguments of
        // one comparison the calls would have no order to rely on.
        const std::string inProcess = test.call(local);
        EXPECT_EQ(inProcess, test.call(*remote));
    }
}

TEST_F(LocalClientTest, WritesLandInTheSameStores) {
    // The copy still carries revision 1, which is what the box holds, so the save is accepted and
    // the revision goes from 1 to 2.
    Investigation edited = workspace;
    edited.title = "Orders by week";
    const Investigation saved = local.saveInvestigation(edited);
    EXPECT_EQ(saved.revision, 2);
    // Compares the whole record as read over the socket, title and revision included, with what
    // the in-process save returned.
    EXPECT_EQ(remote->investigation(workspace.id), saved);

    // Each road deletes one project; both see the one left of the three.
    local.saveProject(Project::make("beta", "Beta", {}, {}, {}));
    EXPECT_EQ(outcome([&] { local.deleteProject("beta"); }), "done");
    EXPECT_EQ(outcome([&] { remote->deleteProject("broken"); }), "done");
    // Beta was deleted in process, yet the socket must refuse it in the same words, which shows
    // that neither road keeps a list of its own.
    EXPECT_EQ(outcome([&] { local.deleteProject("beta"); }), "error not_found: no project beta");
    EXPECT_EQ(outcome([&] { remote->deleteProject("beta"); }), "error not_found: no project beta");
    EXPECT_EQ(local.projects(), remote->projects());

    local.deleteInvestigation(workspace.id);
    // The lambdas drop the record, so what is compared is the error text, or "done" if a call were
    // to succeed.
    EXPECT_EQ(outcome([&] { remote->investigation(workspace.id); }),
              outcome([&] { local.investigation(workspace.id); }));
}

TEST_F(LocalClientTest, ResolvesTheProjectOfANewWorkspace) {
    // The fixture left the projects Alpha and Broken, so the choice is a real one and Alpha comes
    // first by name.
    const Investigation made = local.createInvestigation({.title = "Anywhere", .project = std::nullopt});
    // No project given: the first project by name.
    EXPECT_EQ(made.project, "alpha");
    // Two are the fixture's "Orders" and the one made here, so the new workspace is also filed
    // under the project it names.
    EXPECT_EQ(local.investigations("alpha").size(), 2u);
}

}  // namespace
}  // namespace tolvan
