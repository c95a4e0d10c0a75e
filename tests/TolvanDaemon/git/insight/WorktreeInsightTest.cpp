/*
 * Checks what WorktreeInsight adds to a plain worktree list: base branch and commits ahead, agent
 * work, databases and signals. Commits, branches and worktrees are made in a real repository under
 * a temporary folder, while ScriptedGit supplies the list, statuses and diffs. A test first
 * arranges the repository and the scripted data, then asks insight() for the list and looks
 * entries up by id. Caching is observed through two counters, the runners ScriptedGit has handed
 * out and the entries WorktreeEnv holds.
 */
#include "TolvanDaemon/git/insight/WorktreeInsight.h"

#include <climits>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/AgentSignals.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Signals are stored under resolved paths, and the temporary folder may itself lie behind a link.
// A path that doesn't exist can't be resolved and comes back as spelled, which the test with a
// gone worktree relies on.
std::string realPath(const std::filesystem::path& p) {
    char buffer[PATH_MAX];
    return ::realpath(p.c_str(), buffer) ? std::string(buffer) : p.string();
}

// The Git service as insight sees it: worktree lists, statuses and diffs
// scripted by the test, git runs real.
class ScriptedGit : public WorktreeInsight::Git {
public:
    // The first entry must be the main checkout: refs() runs git in it, and SetUp puts it there.
    std::vector<GitWorktree> list;
    std::map<std::string, GitStatus> statuses;
    std::map<std::string, std::vector<GitFileChange>> diffs;
    // Counts requests for a runner, not git processes. A listing that leaves it unchanged was
    // answered without asking for git.
    int runners = 0;

    std::vector<GitWorktree> worktrees(const std::string& repo) override {
        if (repo != "falcon") throw DaemonError::notFound("no repo " + repo);
        return list;
    }
    GitWorktree worktree(const std::string& checkout) override {
        for (const GitWorktree& wt : list) {
            if (wt.id == checkout) return wt;
        }
        throw DaemonError::notFound("no checkout " + checkout);
    }
    // Counts before the lookup, so a request for an unknown checkout is counted too and then
    // throws NotFound.
    GitRunner runner(const std::string& checkout) override {
        ++runners;
        return GitRunner{worktree(checkout).path};
    }
    // Reads the branches git has at the moment of the call, so one deleted by a test is missing
    // from the answer. It bypasses runner() and leaves the counter alone, and it needs a non-empty
    // list.
    std::vector<GitRef> refs(const std::string& repo) override {
        std::vector<GitRef> refs;
        std::istringstream in(
            testing::git(list.front().path, {"for-each-ref", "--format=%(refname:short)", "refs/heads"}));
        for (std::string name; std::getline(in, name);) {
            GitRef ref;
            ref.name = name;
            ref.kind = GitRef::Kind::Branch;
            refs.push_back(ref);
        }
        return refs;
    }
    // A checkout without a scripted status throws instead of passing for an unchanged one; a test
    // that wants an idle worktree must store an empty GitStatus.
    GitStatus status(const std::string& checkout) override {
        const auto it = statuses.find(checkout);
        if (it == statuses.end()) throw DaemonError::invalid("no status");
        return it->second;
    }
    // The comparison arguments are ignored: a checkout has one scripted diff, empty when the test
    // set none.
    std::vector<GitFileChange> diffFiles(const std::string& checkout, const std::string&, const std::string&,
                                         bool) override {
        return diffs[checkout];
    }
};

// KEY=VALUE lines merged in order; DB_DATABASE, DB_HOST and DB_PORT.
std::optional<ImportedConnection> readEnvironment(const std::vector<std::string>& texts, const std::string& id,
                                                  const std::string&) {
    std::map<std::string, std::string> vars;
    for (const std::string& text : texts) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (const auto eq = line.find('='); eq != std::string::npos) vars[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    if (!vars.contains("DB_DATABASE")) return std::nullopt;
    ImportedConnection found;
    found.connection.id = id;
    found.connection.database = vars["DB_DATABASE"];
    if (vars.contains("DB_HOST")) found.connection.host = vars["DB_HOST"];
    return found;
}

// The tests share this layout: the main checkout is the folder falcon, and linked worktrees lie
// beside it under their branch name, with the id falcon-- plus that name.
class WorktreeInsightTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useGitSandbox();
        main_ = dir_ / "falcon";
        testing::initRepo(main_);
        git_.list.push_back(checkout("falcon", main_, "main", true));
    }

    // The head is read once, when this is called, so commits made later don't show in the entry.
    // Git ends its output with a line feed, which is cut off to leave the bare hash.
    static GitWorktree checkout(const std::string& id, const std::filesystem::path& path,
                                std::optional<std::string> branch, bool isMain = false) {
        GitWorktree wt;
        wt.id = id;
        wt.repo = "falcon";
        wt.name = path.filename().string();
        wt.path = path.string();
        wt.branch = std::move(branch);
        wt.isMain = isMain;
        std::string head = testing::git(path, {"rev-parse", "HEAD"});
        wt.head = head.substr(0, head.size() - 1);
        return wt;
    }

    // A linked worktree of branch `branch`, which starts at `from`.
    GitWorktree addWorktree(const std::string& branch, const std::string& from, int commits = 0) {
        // The branch is created in a step of its own with the start spelled as the test gave it,
        // because a start at a branch name and one at a bare hash lead to different ways of
        // finding the base.
        testing::git(main_, {"branch", branch, from});
        const auto path = dir_ / branch;
        testing::git(main_, {"worktree", "add", "-q", path.string(), branch});
        for (int i = 0; i < commits; ++i) testing::git(path, {"commit", "-q", "--allow-empty", "-m", "work"});
        // Taken after the commits, so the recorded head is the tip of the branch including them.
        GitWorktree wt = checkout("falcon--" + branch, path, branch);
        git_.list.push_back(wt);
        return wt;
    }

    // Created on first use and then kept, so a second listing in a test meets the caches of the
    // first. The two functions read projects_ and saved_ when called, so a test may fill them
    // before or after this.
    WorktreeInsight& insight() {
        if (!insight_) {
            insight_ = std::make_unique<WorktreeInsight>(
                git_, [this] { return projects_; }, [this] { return saved_; }, signals_, env_);
        }
        return *insight_;
    }

    // Returns a reference into the given list. A caller passing a temporary list must copy the
    // entry or use it within the same expression.
    const GitWorktree& find(const std::vector<GitWorktree>& list, const std::string& id) {
        for (const GitWorktree& wt : list) {
            if (wt.id == id) return wt;
        }
        throw std::runtime_error("no " + id);
    }

    testing::TempDir dir_;
    std::filesystem::path main_;
    ScriptedGit git_;
    std::vector<Project> projects_;
    std::vector<DBConnection> saved_;
    AgentSignals signals_{[](std::string_view) {}};
    // Shared with the insight object so that tests can look at its cache count. The compose reader
    // is null because no test here writes a compose file.
    std::shared_ptr<WorktreeEnv> env_ = std::make_shared<WorktreeEnv>(readEnvironment, nullptr);
    // Declared last and so destroyed first, while the git, signals and environment objects it
    // works with still exist.
    std::unique_ptr<WorktreeInsight> insight_;
};

// With no worktrees there is nothing to compute, so no runner is requested. An unknown repository
// isn't turned into an empty list: the service's error reaches the caller.
TEST_F(WorktreeInsightTest, AnEmptyListIsAnsweredAsItIs) {
    git_.list.clear();
    EXPECT_TRUE(insight().worktrees("falcon").empty());
    EXPECT_EQ(git_.runners, 0);
    EXPECT_THROW(insight().worktrees("ghost"), DaemonError);
}

// Covers three origins of a branch: another branch, a bare commit, and a branch deleted since. The
// counts follow from the commits made on top: feature has 2 and from-hash has 1.
TEST_F(WorktreeInsightTest, FindsTheBaseBranchAndCommitsAhead) {
    testing::git(main_, {"branch", "gone"});
    const std::string hash = *git_.list.front().head;
    addWorktree("feature", "main", 2);
    addWorktree("from-hash", hash, 1);
    testing::git(main_, {"branch", "--set-upstream-to=main", "from-hash"});
    addWorktree("from-gone", "gone");
    // Deleted only after from-gone has been created from it, so the name is still known as the
    // start but no longer leads to a commit to count from.
    testing::git(main_, {"branch", "-D", "gone"});
    const std::vector<GitWorktree> list = insight().worktrees("falcon");

    const GitWorktree& main = find(list, "falcon");
    EXPECT_FALSE(main.base);
    EXPECT_FALSE(main.ahead);
    EXPECT_FALSE(main.isAgent);

    const GitWorktree& feature = find(list, "falcon--feature");
    EXPECT_EQ(feature.base, "main");
    EXPECT_EQ(feature.ahead, 2);
    // Made from a commit: the upstream names the base instead.
    EXPECT_EQ(find(list, "falcon--from-hash").base, "main");
    EXPECT_EQ(find(list, "falcon--from-hash").ahead, 1);
    // A base that no longer resolves keeps its name without a count.
    EXPECT_EQ(find(list, "falcon--from-gone").base, "gone");
    EXPECT_FALSE(find(list, "falcon--from-gone").ahead);

    // A second listing with the same heads runs no git for bases.
    const int runners = git_.runners;
    // The unresolvable base is remembered as well; otherwise each listing would run git for it
    // again.
    const std::vector<GitWorktree> again = insight().worktrees("falcon");
    EXPECT_EQ(git_.runners, runners);
    EXPECT_EQ(find(again, "falcon--from-gone").base, "gone");
}

// An upstream that is merely the branch's own copy on the remote says nothing about where it came
// from, so it must not be taken for a base. A detached checkout has no branch to ask about.
TEST_F(WorktreeInsightTest, ABranchTrackingItsOwnNameOrDetachedHasNoBase) {
    const auto remote = dir_ / "remote.git";
    testing::git(dir_.path(), {"init", "-q", "--bare", remote.string()});
    testing::git(main_, {"remote", "add", "origin", remote.string()});
    // Publishes main under the name own; the fetch then makes sure origin/own exists locally,
    // which setting the upstream below requires.
    testing::git(main_, {"push", "-q", "origin", "main:own"});
    testing::git(main_, {"fetch", "-q", "origin"});
    const std::string hash = *git_.list.front().head;
    // Started from a bare hash, so the upstream is the remaining hint for a base, and here it has
    // to be turned down.
    addWorktree("own", hash);
    testing::git(main_, {"branch", "--set-upstream-to=origin/own", "own"});
    testing::git(main_, {"worktree", "add", "-q", "--detach", (dir_ / "detached").string()});
    GitWorktree detached = checkout("falcon--detached", dir_ / "detached", std::nullopt);
    git_.list.push_back(detached);
    const std::vector<GitWorktree> list = insight().worktrees("falcon");
    EXPECT_FALSE(find(list, "falcon--own").base);
    EXPECT_FALSE(find(list, "falcon--own").ahead);
    EXPECT_FALSE(find(list, "falcon--detached").base);
}

// The totals join two sources: line counts from the diff for tracked files, and lines counted on
// disk for untracked ones. README gives 3, notes.txt 2 although its last line is open, and
// blob.bin 0, which makes 5.
TEST_F(WorktreeInsightTest, AgentWorktreesGetTheirWorkCounted) {
    Project project;
    project.id = "p";
    project.name = "P";
    project.repos = {"falcon"};
    // The pattern is relative to the main checkout: from falcon, ../agent-* reaches the sibling
    // folder agent-1 but not falcon itself.
    project.agentWorktrees = std::vector<std::string>{"../agent-*"};
    projects_ = {project};
    const GitWorktree agent = addWorktree("agent-1", "main");
    testing::writeText(dir_ / "agent-1/notes.txt", "one\ntwo");
    // The length is passed explicitly, since the text would otherwise end at the NUL. That NUL is
    // what makes the file binary; counted as text it would add a line and the total would be 6.
    testing::writeText(dir_ / "agent-1/blob.bin", std::string("a\0b\n", 4));
    GitStatus status;
    status.entries.push_back(GitStatusEntry{"notes.txt", std::nullopt, std::nullopt, std::nullopt, true, false});
    git_.statuses[agent.id] = status;
    GitFileChange tracked;
    tracked.path = "README";
    tracked.additions = 3;
    tracked.deletions = 1;
    GitFileChange notes;
    notes.path = "notes.txt";
    notes.untracked = true;
    GitFileChange binary;
    binary.path = "blob.bin";
    binary.untracked = true;
    git_.diffs[agent.id] = {tracked, notes, binary};

    const GitWorktree got = find(insight().worktrees("falcon"), agent.id);
    EXPECT_TRUE(got.isAgent);
    EXPECT_EQ(got.additions, 5);
    EXPECT_EQ(got.deletions, 1);
    ASSERT_TRUE(got.lastChange);
    EXPECT_FALSE(find(insight().worktrees("falcon"), "falcon").isAgent);
}

// With an empty status there is no changed file to take a time from, so the committer date of the
// head commit is used. It is cached: the second listing gives the same time without asking for
// another runner.
TEST_F(WorktreeInsightTest, AnIdleAgentWorktreeTakesItsLastChangeFromTheHeadCommit) {
    Project project;
    project.name = "P";
    project.repos = {"falcon"};
    project.agentWorktrees = std::vector<std::string>{"../agent-*"};
    projects_ = {project};
    const GitWorktree agent = addWorktree("agent-2", "main", 1);
    git_.statuses[agent.id] = GitStatus{};
    const std::string committed = testing::git(dir_ / "agent-2", {"log", "-1", "--format=%cI"});
    const GitWorktree got = find(insight().worktrees("falcon"), agent.id);
    EXPECT_EQ(got.lastChange, parseIsoDateTime(committed.substr(0, committed.size() - 1)));
    const int runners = git_.runners;
    EXPECT_EQ(find(insight().worktrees("falcon"), agent.id).lastChange, got.lastChange);
    EXPECT_EQ(git_.runners, runners);
}

TEST_F(WorktreeInsightTest, MatchesDatabasesWithSavedConnectionsAndTheMainCheckout) {
    testing::writeText(main_ / ".env", "DB_DATABASE=app\nDB_HOST=localhost\n");
    addWorktree("feature", "main");
    testing::writeText(dir_ / "feature/.env", "DB_DATABASE=APP\nDB_HOST=127.0.0.1\n");
    addWorktree("other", "main");
    testing::writeText(dir_ / "other/.env", "DB_DATABASE=elsewhere\n");
    DBConnection alpha, beta;
    alpha.id = "alpha";
    alpha.name = "Alpha";
    alpha.database = "app";
    beta.id = "beta";
    beta.name = "Beta";
    beta.database = "app";
    saved_ = {alpha, beta};

    const std::vector<GitWorktree> list = insight().worktrees("falcon");
    const GitWorktree& main = find(list, "falcon");
    ASSERT_TRUE(main.db);
    EXPECT_EQ(main.db->connection, "alpha");
    EXPECT_FALSE(main.db->sameAsMain);
    ASSERT_TRUE(find(list, "falcon--feature").db);
    EXPECT_EQ(find(list, "falcon--feature").db->sameAsMain, true);
    EXPECT_EQ(find(list, "falcon--other").db->sameAsMain, false);
    EXPECT_FALSE(find(list, "falcon--other").db->connection);
}

// Listing a repository also tidies its signals: the one whose folder is not among the listed
// worktrees is dropped, the other appears on its entry.
TEST_F(WorktreeInsightTest, ShowsAgentSignalsAndForgetsThoseOfGoneWorktrees) {
    const GitWorktree feature = addWorktree("feature", "main");
    AgentSignal waiting;
    waiting.state = AgentSignal::State::Waiting;
    signals_.set(realPath(feature.path), "falcon", feature.id, waiting);
    signals_.set(realPath(dir_ / "gone"), "falcon", "falcon--gone", waiting);
    const std::vector<GitWorktree> list = insight().worktrees("falcon");
    ASSERT_TRUE(find(list, feature.id).signal);
    EXPECT_EQ(find(list, feature.id).signal->state, AgentSignal::State::Waiting);
    EXPECT_FALSE(signals_.signal(realPath(dir_ / "gone")));
}

// The folder stays on disk; only the list changes. The first count is 2 because the main checkout,
// which has no .env, holds a cached answer too.
TEST_F(WorktreeInsightTest, ARemovedWorktreeLosesItsCachedInsight) {
    const GitWorktree feature = addWorktree("feature", "main");
    testing::writeText(dir_ / "feature/.env", "DB_DATABASE=app\n");
    insight().worktrees("falcon");
    EXPECT_EQ(env_->cachedCount(), 2u);
    git_.list.pop_back();
    insight().worktrees("falcon");
    // Pruning may still be running when worktrees() returns, so the count is meaningful only after
    // this wait.
    insight().waitForPruning();
    EXPECT_EQ(env_->cachedCount(), 1u);
    git_.list.push_back(feature);
    const int runners = git_.runners;
    insight().worktrees("falcon");
    EXPECT_GT(git_.runners, runners);  // its base is computed again
}

// The error is caught by hand because its code and message are checked too. The message, id and
// name use the folder, feature-x, not the checkout id falcon--feature-x. Once the .env exists the
// next call finds it, so the earlier failure doesn't stick.
TEST_F(WorktreeInsightTest, TheEnvironmentConnectionNamesTheFolderWhenThereIsNone) {
    addWorktree("feature-x", "main");
    try {
        insight().envDatabase("falcon--feature-x");
        FAIL() << "found a database";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::NotFound);
        EXPECT_EQ(e.message(), "feature-x's .env names no database.");
    }
    testing::writeText(dir_ / "feature-x/.env", "DB_DATABASE=app\n");
    const ImportedConnection found = insight().envDatabase("falcon--feature-x");
    EXPECT_EQ(found.connection.id, "feature-x");
    EXPECT_EQ(found.connection.name, "feature-x");
    EXPECT_THROW(insight().envDatabase("falcon--nothing"), DaemonError);
}

}  // namespace
}  // namespace tolvan
