/*
 * Runs a ProjectStore over a temporary directory and checks what it writes to projects.json, which
 * requests it refuses and how it reassigns saved workspaces. A test plants a file or sets hooks
 * first and then calls store(), which builds the store on first use and returns the same one until
 * store_ is reset. Resetting store_ acts as a restart, because the next call reads the file again.
 * The bool given to save tells a request made on the computer (true) from one sent by another
 * device (false), and many refusals depend on it. The closing test needs no store and checks how a
 * default project is put together.
 */
#include "TolvanDaemon/workspace/ProjectStore.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>

#include <gtest/gtest.h>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/workspace/InvestigationStore.h"
#include "tests/support/CorruptFiles.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using Ids = std::vector<std::string>;

// Passes only when the call throws a DaemonError with this code and exactly this message, so
// rewording an error in the store breaks the tests that name it. An exception of another type is
// not caught here and fails the test through the framework.
void expectStoreError(const std::function<void()>& call, ErrorCode code, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), code);
        EXPECT_EQ(e.message(), message);
    }
}

class ProjectStoreTest : public ::testing::Test {
protected:
    // Built late so that a test can prepare files and hooks first. known_ is handed over as it
    // stands at this moment, so it must be assigned before the first call; seedHook_ is looked up
    // through this whenever a seed is asked for and may be set later. The creation is not locked,
    // so threads must not race to make the first call.
    ProjectStore& store() {
        if (!store_)
            store_ = std::make_unique<ProjectStore>(
                dir_.path(), investigations_,
                [this] {
                    // Counted before the hook runs, so a seed that throws counts too and a hook
                    // can read seeds_ to learn which attempt it is in.
                    ++seeds_;
                    return seedHook_ ? seedHook_() : Project::make("default", "Default", {}, {}, {});
                },
                [this](const Project& p) { opened_.push_back(p.id); }, known_, log_.sink());
        return *store_;
    }

    // Writes "projects.json" by hand and starts the store over it.
    void given(const std::vector<Project>& projects) {
        // Keyed by id, where emplace keeps the earlier of two projects with the same id.
        JSONListFile<Project>::Map map;
        for (const Project& p : projects) map.emplace(p.id, p);
        // Touches the file alone. A store that has already loaded keeps its list, so a test
        // calling this a second time must also reset store_.
        JSONListFile<Project>(dir_.path(), "projects.json").save(map);
    }

    fs::path file() const { return dir_ / "projects.json"; }

    // Declaration order matters from here on: dir_ comes first because investigations_ is built
    // from its path, and store_ comes last so that it is destroyed while the workspace store, the
    // hooks' state and the log still exist.
    testing::TempDir dir_;
    InvestigationStore investigations_{dir_.path()};
    std::function<Project()> seedHook_;
    // Supplies the ids that exist as repositories, folders and connections, in that order. Left
    // unset, as in many tests, it lets members be saved without such a lookup.
    ProjectStore::KnownHook known_;
    // Atomic because the seed hook may run on a std::async thread while the test thread owns the
    // fixture.
    std::atomic<int> seeds_{0};
    std::vector<std::string> opened_;
    testing::LogLines log_;
    std::unique_ptr<ProjectStore> store_;
};

// The seed's id is the slug of the first repository's name, so "Web App" gives "web-app". That id
// then becomes the owner of the loose workspace and the file name under recent/, where the old
// top-level recent.json is moved.
TEST_F(ProjectStoreTest, SeedsTheFirstProjectAndGivesItEveryWorkspace) {
    const Investigation loose = investigations_.create({"loose", std::nullopt});
    std::ofstream(dir_ / "recent.json") << "[]";
    seedHook_ = [] { return ProjectStore::defaultProject({GitRepo{"web", "Web App", "/w"}}, {}, {}); };

    const auto projects = store().list();
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].id, "web-app");
    EXPECT_EQ(seeds_, 1);
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_EQ(investigations_.investigation(loose.id).project, "web-app");
    EXPECT_TRUE(fs::exists(dir_ / "recent/web-app.json"));
    EXPECT_FALSE(fs::exists(dir_ / "recent.json"));
    // A second call must be answered from what was loaded, without seeding again.
    store().list();
    EXPECT_EQ(seeds_, 1);
}

// The file parses but holds no project, and a store needs at least one, so the seed is used.
// Asking for a project without an id returns the first one and triggers the load by itself.
TEST_F(ProjectStoreTest, AnEmptyFileIsLikeNone) {
    std::ofstream(file()) << "[]";
    EXPECT_EQ(store().project(std::nullopt).id, "default");
    EXPECT_EQ(seeds_, 1);
}

// Two kinds of workspace count as ownerless: one with no project, and one whose project id is not
// in the file ("gone"). Both go to the first project, Alpha, while the one owned by "b" stays
// where it is.
TEST_F(ProjectStoreTest, LoadedProjectsAdoptOwnerlessWorkspaces) {
    given({Project::make("b", "beta", {}, {}, {}), Project::make("a", "Alpha", {}, {}, {})});
    const Investigation loose = investigations_.create({"loose", std::nullopt});
    const Investigation orphan = investigations_.create({"orphan", "gone"});
    const Investigation kept = investigations_.create({"kept", "b"});
    // Loaded explicitly, since the checks below read the workspace store directly and would not
    // trigger adoption.
    store().load();
    EXPECT_EQ(seeds_, 0);
    EXPECT_EQ(investigations_.investigation(loose.id).project, "a");
    EXPECT_EQ(investigations_.investigation(orphan.id).project, "a");
    EXPECT_EQ(investigations_.investigation(kept.id).project, "b");
}

TEST_F(ProjectStoreTest, ConcurrentFirstCallsShareOneLoad) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Holds the load open until release is set, giving the two callers a chance to overlap.
    seedHook_ = [released] {
        released.wait();
        return Project::make("default", "Default", {}, {}, {});
    };
    // The store is built here on the test thread, because store() itself is not made for
    // concurrent first calls.
    ProjectStore& s = store();
    auto first = std::async(std::launch::async, [&] { return s.list(); });
    auto second = std::async(std::launch::async, [&] { return s.list(); });
    // Must come before the get() calls below, which would otherwise wait forever on a seed that is
    // still blocked. The expected count is one in either order: the later caller joins the running
    // load or finds it finished.
    release.set_value();
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(seeds_, 1);
}

// A failed load must leave no trace: the hook's error reaches the caller unchanged, no file is
// written, and the next call starts over instead of repeating a remembered failure.
TEST_F(ProjectStoreTest, AFailedFirstLoadIsTriedAgain) {
    seedHook_ = [this]() -> Project {
        // The count has already gone up when the hook runs, so 1 means the first attempt.
        if (seeds_ == 1) throw DaemonError::internal("no seed yet");
        return Project::make("default", "Default", {}, {}, {});
    };
    expectStoreError([&] { store().list(); }, ErrorCode::Internal, "no seed yet");
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(store().list().size(), 1u);
    EXPECT_EQ(seeds_, 2);
}

TEST_F(ProjectStoreTest, ACorruptFileIsSetAsideAndTheProjectsThatReadAreKept) {
    const std::string good = R"({"id":"web","name":"Web"})";
    auto cases = testing::corruptCases("[" + good + "]");
    // Here the JSON is valid and one entry is usable: "web" reads, "api" lacks its name. It is the
    // one case where something survives and no seed is needed.
    cases.push_back({"a project without a name", "[" + good + R"(,{"id":"api"}])"});
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.name);
        // Each round starts without the file or its set-aside copies, because a leftover copy
        // would push the next one to the "-2" name and upset the checks.
        fs::remove_all(file());
        fs::remove_all(dir_ / "projects.json.corrupt");
        fs::remove_all(dir_ / "projects.json.corrupt-2");
        log_.clear();
        seeds_ = 0;
        store_.reset();
        testing::plantCorrupt(damage, file());

        const bool partial = damage.name == std::string("a project without a name");
        const Ids expected = partial ? Ids{"web"} : Ids{"default"};
        Ids ids;
        for (const Project& p : store().list()) ids.push_back(p.id);
        EXPECT_EQ(ids, expected);
        EXPECT_EQ(seeds_, partial ? 0 : 1);  // nothing left reads like a missing file
        // The damaged content must survive under the new name, so that nothing the user had is
        // lost when the fresh file is written.
        EXPECT_TRUE(testing::holdsPlanted(damage, dir_ / "projects.json.corrupt"));
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_EQ(log_.naming(dir_ / "projects.json.corrupt"), 1u);
        ASSERT_TRUE(fs::exists(file()));  // a fresh file with what is kept
        EXPECT_EQ(JSONListFile<Project>(dir_.path(), "projects.json").load().size(), 1u);

        // Proves the repaired file is usable: one kept or seeded project plus "second" makes two
        // after a reload from disk.
        store().save(Project::make("second", "Second", {}, {}, {}), true);
        store_.reset();
        EXPECT_EQ(store().list().size(), 2u);

        // A second damage with nothing readable in it, so the reload falls back to the single
        // seed. The first set-aside copy must not be overwritten; the new one takes the "-2"
        // suffix and adds a second log line.
        std::ofstream(file()) << "[{";
        store_.reset();
        EXPECT_EQ(store().list().size(), 1u);
        EXPECT_TRUE(testing::holdsPlanted(damage, dir_ / "projects.json.corrupt"));
        std::ifstream second(dir_ / "projects.json.corrupt-2");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), "[{");
        EXPECT_EQ(log_.lines().size(), 2u);
    }
}

// An id becomes part of a file name under recent/, so one with slashes or dots could point outside
// that folder. Such entries are dropped on load. "Aaa" would sort ahead of "Ok", so the loose
// workspace going to "ok" shows that the dropped entry took no part in adoption either.
TEST_F(ProjectStoreTest, IdsThatAreNotSlugsNeverReachTheWorkspaceStore) {
    std::ofstream(file()) << R"([{"id":"../../evil","name":"Evil"},{"id":"A b","name":"Aaa"},{"id":"ok","name":"Ok"}])";
    const Investigation loose = investigations_.create({"loose", std::nullopt});
    const auto projects = store().list();
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].id, "ok");
    EXPECT_EQ(investigations_.investigation(loose.id).project, "ok");
    // The bad id fails as merely unknown, before it is used for anything else.
    expectStoreError([&] { store().remove("../../evil"); }, ErrorCode::NotFound, "no project ../../evil");
}

TEST_F(ProjectStoreTest, ChecksIdsAndNames) {
    // A slug here is lowercase letters and digits in groups joined by single hyphens, so
    // "web-app-2" passes and "a--b" does not. Names are trimmed at both ends, and one that is
    // blank after trimming is refused.
    const struct {
        const char* id;
        const char* name;
        const char* stored;  // nullptr: refused
        const char* error;
    } cases[] = {
        {"falcon", "Falcon", "Falcon", nullptr},
        {"web-app-2", "  Web App \n", "Web App", nullptr},
        {"", "X", nullptr, "project id must be a slug like falcon"},
        {"Falcon", "X", nullptr, "project id must be a slug like falcon"},
        {"web app", "X", nullptr, "project id must be a slug like falcon"},
        {"web_app", "X", nullptr, "project id must be a slug like falcon"},
        {"a--b", "X", nullptr, "project id must be a slug like falcon"},
        {"../etc", "X", nullptr, "project id must be a slug like falcon"},
        {"a/b", "X", nullptr, "project id must be a slug like falcon"},
        {"named", " \t\n", nullptr, "a project needs a name"},
    };
    // Id and name rules do not depend on where the request comes from, so both passes expect the
    // same results. The second pass saves over the projects of the first.
    for (bool onComputer : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.id) + (onComputer ? " on the computer" : " from a device"));
            const Project p = Project::make(c.id, c.name, {}, {}, {});
            if (c.stored) EXPECT_EQ(store().save(p, onComputer).name, c.stored);
            else expectStoreError([&] { store().save(p, onComputer); }, ErrorCode::Invalid, c.error);
        }
    }
    EXPECT_EQ(store().project("web-app-2").name, "Web App");
    EXPECT_EQ(store().list().size(), 3u);  // the seed, falcon and web-app-2
}

TEST_F(ProjectStoreTest, CleansMemberListsAndSettings) {
    known_ = [] { return ProjectStore::Known{{"web", "api"}, {"notes"}, {"shop"}}; };
    // Unknown ids and repeats are dropped and the first occurrence keeps its place: web, gone,
    // web, api becomes web, api.
    Project p = Project::make("a", "A", {"web", "gone", "web", "api"}, {"notes", "notes"}, {"shop", "missing"});
    // Off is stored as an absent value, so an explicit false and an unset switch end up the same.
    p.remoteShell = false;
    // Entries are split at line breaks, trimmed, and dropped when blank: "a\n\n b\t" yields "a"
    // and "b".
    p.agentWorktrees = Ids{" ~/.worktrees/* ", "a\n\n b\t", "", "  "};
    const Project stored = store().save(p, true);
    EXPECT_EQ(stored.repos, (Ids{"web", "api"}));
    EXPECT_EQ(stored.folders, Ids{"notes"});
    EXPECT_EQ(stored.connections, Ids{"shop"});
    EXPECT_FALSE(stored.remoteShell.has_value());
    EXPECT_EQ(stored.agentWorktrees, (Ids{"~/.worktrees/*", "a", "b"}));
    // When cleaning leaves no entry, the setting is removed rather than kept as an empty list.
    p.agentWorktrees = Ids{" ", ""};
    EXPECT_FALSE(store().save(p, true).agentWorktrees.has_value());
    EXPECT_EQ(store().project("a"), store().save(p, true));
}

TEST_F(ProjectStoreTest, OnlyTheComputerTurnsSwitchesOnOrOff) {
    // The three flags of Project::make are git writes, file edits and shell, in that order, so
    // Alpha starts with shell on.
    given({Project::make("a", "Alpha", {"web"}, {"notes"}, {}, false, false, true)});
    // Every switch turned on at once: the shell check comes first.
    expectStoreError([&] { store().save(Project::make("b", "B", {}, {}, {}, true, true, true), false); },
                     ErrorCode::Forbidden,
                     "shell commands from other devices are turned on only on the computer that runs them "
                     "(Settings \u2192 Projects)");
    // With shell left out the git check answers, and with git left out too, the file check below
    // does. The order decides which message a user sees when several switches are sent.
    expectStoreError([&] { store().save(Project::make("b", "B", {}, {}, {}, true, true, false), false); },
                     ErrorCode::Forbidden,
                     "git writes from other devices are turned on only on the computer that has the repos "
                     "(Settings \u2192 Projects)");
    expectStoreError([&] { store().save(Project::make("b", "B", {}, {}, {}, false, true, false), false); },
                     ErrorCode::Forbidden,
                     "file edits from other devices are turned on only on the computer that has the files "
                     "(Settings \u2192 Projects)");

    // Sending a switch off from a device leaves it on; on the computer it goes.
    Project off = Project::make("a", "Alpha renamed", {"web"}, {"notes"}, {});
    // From a device the rest of the save still goes through, so the rename is kept while the
    // switch stays on. A device can therefore neither turn a switch on nor off.
    off.remoteShell = false;
    const Project fromDevice = store().save(off, false);
    EXPECT_EQ(fromDevice.remoteShell, true);
    EXPECT_EQ(fromDevice.name, "Alpha renamed");
    EXPECT_FALSE(store().save(off, true).remoteShell.has_value());
    EXPECT_FALSE(store().allowsRemoteShell("web"));
}

TEST_F(ProjectStoreTest, ANewProjectFromADeviceSharesNothing) {
    Project p = Project::make("new", "New", {"web"}, {"notes"}, {});
    // A compose default from a device is accepted only where shell is already on, which a project
    // created by a device cannot have, so it is dropped without an error. Starred branches carry
    // no such condition.
    p.setComposeDefault("compose.yaml#db", "web");
    p.setStarred({"main"}, "web");
    const Project stored = store().save(p, false);
    EXPECT_FALSE(stored.anySwitchOn());
    EXPECT_FALSE(stored.composeDefaults.has_value());
    EXPECT_EQ(stored.starredBranches, p.starredBranches);  // stored as sent
    EXPECT_EQ(stored.repos, Ids{"web"});                   // nothing shared: members may join
}

TEST_F(ProjectStoreTest, MembersJoinASharingProjectOnlyOnTheComputer) {
    // Git writes guard repositories only; file edits and shell guard folders as well. When several
    // are on, shell is named before git. Removing members is open to devices even with everything
    // on, since it widens nothing.
    const struct {
        const char* what;
        bool git, files, shell;
        Ids repos, folders;
        const char* error;  // nullptr: saved
    } cases[] = {
        {"repo into git writes",
         true,
         false,
         false,
         {"web", "api"},
         {"notes"},
         "api can join Alpha only on the computer: the project takes git writes from other devices"},
        {"folder into git writes only", true, false, false, {"web"}, {"notes", "docs"}, nullptr},
        {"folder into file edits",
         false,
         true,
         false,
         {"web"},
         {"docs", "notes"},
         "docs can join Alpha only on the computer: the project takes file edits from other devices"},
        {"repo into shell and git",
         true,
         false,
         true,
         {"api"},
         {"notes"},
         "api can join Alpha only on the computer: the project takes shell commands from other devices"},
        {"folder into shell",
         false,
         false,
         true,
         {"web"},
         {"docs"},
         "docs can join Alpha only on the computer: the project takes shell commands from other devices"},
        {"repo into file edits",
         false,
         true,
         false,
         {"api"},
         {},
         "api can join Alpha only on the computer: the project takes file edits from other devices"},
        {"removing members", true, true, true, {}, {}, nullptr},
        {"nothing shared", false, false, false, {"api", "web"}, {"docs"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        given({Project::make("a", "Alpha", {"web"}, {"notes"}, {"shop"}, c.git, c.files, c.shell)});
        store_.reset();
        // The switches are sent just as they are stored, so no switch is being turned on and the
        // member check alone decides. The changed connection goes along in every case.
        Project sent = Project::make("a", "Alpha", c.repos, c.folders, {"new-connection"}, c.git, c.files, c.shell);
        if (c.error) {
            expectStoreError([&] { store().save(sent, false); }, ErrorCode::Forbidden, c.error);
            // A refused save must leave the stored project as it was.
            EXPECT_EQ(store().project("a").repos, Ids{"web"});
        } else {
            const Project stored = store().save(sent, false);
            EXPECT_EQ(stored.repos, c.repos);
            EXPECT_EQ(stored.folders, c.folders);
            EXPECT_EQ(stored.connections, Ids{"new-connection"});  // connections are not checked
        }
    }
}

TEST_F(ProjectStoreTest, ComposeDefaultsFromADeviceNeedShell) {
    Project stored = Project::make("a", "A", {"web"}, {}, {});
    stored.setComposeDefault("old", "web");
    given({stored});
    Project sent = stored;
    sent.setComposeDefault("new", "web");
    // With shell off the save succeeds but keeps the old default, so a device gets no error for
    // the value that was ignored.
    EXPECT_EQ(store().save(sent, false).composeDefault("web"), "old");
    stored.remoteShell = true;
    given({stored});
    // Makes the store read the rewritten file, now with shell on, which lets the same request
    // through.
    store_.reset();
    sent.remoteShell = true;
    EXPECT_EQ(store().save(sent, false).composeDefault("web"), "new");
}

TEST_F(ProjectStoreTest, ADeviceSaveIsJudgedAgainAfterTheComputerChangedTheProject) {
    given({Project::make("a", "Alpha", {"web"}, {}, {})});
    ProjectStore* s = nullptr;
    std::function<void()> meanwhile;
    // save calls this hook on its way, so a save made inside it plays the part of another request
    // landing in the middle. It also means the store must be able to take a nested save while the
    // hook runs.
    known_ = [&] {
        // Cleared before it is called, because the nested save runs this hook again and would
        // otherwise recurse without end.
        if (meanwhile) std::exchange(meanwhile, nullptr)();
        return ProjectStore::Known{{"web", "api"}, {}, {}};
    };
    // Taken only after known_ is set, as the store receives the hook when it is built. The lambdas
    // reach the store through s.
    s = &store();

    // The computer turns file edits on while the device's save waits for the
    // hook: the device's new repository may no longer join.
    meanwhile = [&] { s->save(Project::make("a", "Alpha", {"web"}, {}, {}, false, true, false), true); };
    expectStoreError(
        [&] {
            s->save(Project::make("a", "Alpha", {"web", "api"}, {}, {}), false);
        },
        ErrorCode::Forbidden,
        "api can join Alpha only on the computer: the project takes file edits from other devices");
    // The computer's version stands; nothing of the refused save was merged in.
    EXPECT_EQ(s->project("a").repos, Ids{"web"});

    // The computer turns shell on meanwhile: the device's save keeps it on.
    meanwhile = [&] { s->save(Project::make("a", "Alpha", {"web"}, {}, {}, false, true, true), true); };
    // Sent without switches and judged against the project as the computer just left it, so both
    // switches stay on and only the name changes.
    const Project stored = s->save(Project::make("a", "Renamed", {"web"}, {}, {}), false);
    EXPECT_TRUE(stored.shellOn());
    EXPECT_TRUE(stored.fileEditsOn());
    EXPECT_EQ(s->project("a"), stored);
}

TEST_F(ProjectStoreTest, AnswersWhatOtherDevicesMayDoPerRoot) {
    // One project that allows an action is enough: web is also in Closed, where all is off, and
    // still gets its yes from Both. For only-git, whose project Git has git writes on but file
    // edits off, the expected git answer is no.
    given({
        Project::make("git", "Git", {"only-git"}, {}, {}, true, false, false),
        Project::make("both", "Both", {"web"}, {"notes"}, {}, true, true, false),
        Project::make("closed", "Closed", {"web", "only-git"}, {"notes"}, {}),
        Project::make("shell", "Shell", {}, {"scripts"}, {"scripts"}, false, false, true),
    });
    // The columns run files, git, shell, while Project::make above takes git, files, shell.
    const struct {
        const char* root;
        bool files, git, shell;
    } cases[] = {
        {"web", true, true, false},        {"notes", true, true, false},  // a folder in a project allowing git writes
        {"only-git", false, false, false}, {"scripts", false, false, true}, {"unknown", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(store().allowsRemoteFileWrites(c.root), c.files);
        EXPECT_EQ(store().allowsRemoteGitWrites(c.root), c.git);
        EXPECT_EQ(store().allowsRemoteShell(c.root), c.shell);
    }
}

TEST_F(ProjectStoreTest, RemovesDeletedMembersEverywhere) {
    // The same id serves as repository (listed twice), folder and connection, to show that removal
    // takes out each repeat but only within the kind asked for.
    Project a = Project::make("a", "A", {"web", "api", "web"}, {"web"}, {});
    a.setStarred({"main"}, "web");
    a.setStarred({"dev"}, "api");
    Project b = Project::make("b", "B", {"web"}, {}, {"web"});
    b.setStarred({"main"}, "web");
    given({a, b});
    store().removeMember("web", ProjectSharing::Kind::Repo);
    EXPECT_EQ(store().project("a").repos, Ids{"api"});
    EXPECT_EQ(store().project("a").folders, Ids{"web"});  // another kind stays
    // The stars of "api" keep the map alive in this project. In "b" the removed repository had the
    // only entry, so there the whole field is cleared.
    EXPECT_EQ(store().project("a").starredBranches->count("web"), 0u);
    EXPECT_FALSE(store().project("b").starredBranches.has_value());
    EXPECT_EQ(store().project("b").connections, Ids{"web"});
    EXPECT_EQ(JSONListFile<Project>(dir_.path(), "projects.json").load().at("a").repos, Ids{"api"});

    // With the file gone from disk, any write would bring it back, which makes a needless save
    // visible.
    fs::remove(file());
    store().removeMember("nobody", ProjectSharing::Kind::Folder);
    EXPECT_FALSE(fs::exists(file()));  // nothing changed, nothing written
}

// Workspaces of a deleted project move to the first one left in list order: from "b" to Alpha, and
// after Alpha is deleted to Gamma. The last project is refused, so there is still an heir to take
// them.
TEST_F(ProjectStoreTest, DeletesAProjectIntoItsHeir) {
    given({Project::make("a", "Alpha", {}, {}, {}), Project::make("b", "beta", {}, {}, {}),
           Project::make("c", "Gamma", {}, {}, {})});
    store().load();
    const Investigation work = investigations_.create({"work", "b"});
    investigations_.setRecent({}, "b");
    ASSERT_TRUE(fs::exists(dir_ / "recent/b.json"));

    store().remove("b");
    EXPECT_EQ(investigations_.investigation(work.id).project, "a");
    // The recent list goes with its project instead of being merged into the heir's.
    EXPECT_FALSE(fs::exists(dir_ / "recent/b.json"));
    expectStoreError([&] { store().project("b"); }, ErrorCode::NotFound, "no project b");
    expectStoreError([&] { store().remove("b"); }, ErrorCode::NotFound, "no project b");

    store().remove("a");
    EXPECT_EQ(investigations_.investigation(work.id).project, "c");
    expectStoreError([&] { store().remove("c"); }, ErrorCode::Invalid, "the last project cannot be deleted");
    EXPECT_EQ(JSONListFile<Project>(dir_.path(), "projects.json").load().size(), 1u);
}

TEST_F(ProjectStoreTest, FindsProjectsByIdOrFirstByName) {
    // Sorting ignores case and compares digits as numbers, so "proj 9" comes before "Proj 10";
    // compared character by character, the 1 would put 10 first.
    given({Project::make("p10", "Proj 10", {}, {}, {}), Project::make("p9", "proj 9", {}, {}, {}),
           Project::make("z", "Zeta", {}, {}, {})});
    EXPECT_EQ(store().project(std::nullopt).id, "p9");
    EXPECT_EQ(store().project("z").name, "Zeta");
    expectStoreError([&] { store().project("nope"); }, ErrorCode::NotFound, "no project nope");
    Ids order;
    for (const Project& p : store().list()) order.push_back(p.id);
    EXPECT_EQ(order, (Ids{"p9", "p10", "z"}));

    store().open("z");
    // Opening an unknown id is silently ignored, and the hook does not hear of it.
    store().open("nope");
    EXPECT_EQ(opened_, Ids{"z"});
}

TEST_F(ProjectStoreTest, TheSharedListStaysUntilAChange) {
    given({Project::make("b", "Beta", {}, {}, {})});
    const auto first = store().sortedList();
    EXPECT_EQ(store().sortedList(), first);  // unchanged: the very same list

    store().save(Project::make("a", "Alpha", {}, {}, {}), true);
    const auto second = store().sortedList();
    // Pointers are compared, so this asks for a new list object, not merely different content.
    // Callers may go on reading an old list while the store moves to the next one.
    ASSERT_NE(second, first);
    Ids order;
    for (const Project& p : *second) order.push_back(p.id);
    EXPECT_EQ(order, (Ids{"a", "b"}));
    EXPECT_EQ(first->size(), 1u);  // a list handed out earlier is never changed

    store().remove("b");
    EXPECT_EQ(store().list().size(), 1u);
}

TEST_F(ProjectStoreTest, AFailedWriteKeepsTheStoredList) {
    given({Project::make("a", "A", {}, {}, {})});
    store().load();
    fs::remove(file());
    // Creates projects.json itself as a folder with something in it, so putting a file in its
    // place fails.
    fs::create_directories(file() / "blocker");  // the new file cannot replace a folder
    EXPECT_THROW(store().save(Project::make("b", "B", {}, {}, {}), true), DaemonError);
    // The list in memory must change only after the write succeeds; otherwise "b" would be visible
    // now and gone after a restart.
    expectStoreError([&] { store().project("b"); }, ErrorCode::NotFound, "no project b");
    EXPECT_EQ(store().list().size(), 1u);
}

TEST(ProjectStoreDefault, IsNamedAfterTheFirstRepository) {
    const std::vector<DBConnection> connections = [] {
        DBConnection c;
        c.id = "shop";
        return std::vector<DBConnection>{c};
    }();
    // Without a repository the name falls back to "Default", but the given folders and connections
    // still become members.
    const Project none = ProjectStore::defaultProject({}, {FileRoot{"notes", "Notes", "/n", false}}, connections);
    EXPECT_EQ(none, Project::make("default", "Default", {}, {"notes"}, {"shop"}));
    // The folder "web", which has the repository's id and path and true in its last field, is left
    // out, while "notes" stays.
    const Project web = ProjectStore::defaultProject(
        {GitRepo{"web", "Web App", "/w"}, GitRepo{"api", "Api", "/a"}},
        {FileRoot{"web", "Web App", "/w", true}, FileRoot{"notes", "Notes", "/n", false}}, {});
    EXPECT_EQ(web, Project::make("web-app", "Web App", {"web", "api"}, {"notes"}, {}));
    // A name with nothing usable for a slug cannot give an id, so the id falls back to "default".
    EXPECT_EQ(ProjectStore::defaultProject({GitRepo{"x", "!!!", "/x"}}, {}, {}).id, "default");
}

}  // namespace
}  // namespace tolvan
