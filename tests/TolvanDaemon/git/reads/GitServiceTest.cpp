/*
 * Covers how GitCheckouts turns an id into a checkout and a runner, how it refuses bad refs and
 * paths, and how it reads branch upstreams. An id is either a repo id, answered from the stored
 * row, or "<repo>--<slug>", looked up in the cached worktree list and, if it is not there, in a
 * fresh one. The same caches are dropped when the change feed notices a commit made outside the
 * service. The validators and the output tail are tested without a repository, and the branch
 * tests extend the first fixture with a bare remote.
 */
#include <climits>
#include <cstdlib>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/GitStatusCache.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/TolvanDaemon/support/RecordingGit.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Used where the service answers with a resolved path, as the temporary directory may itself be
// reached through a symlink. An unresolvable path comes back as given.
std::string realPathOf(const std::filesystem::path& p) {
    char buffer[PATH_MAX];
    return ::realpath(p.c_str(), buffer) ? std::string(buffer) : p.string();
}

// What a call threw, as "<code> <message>"; "(none)" when it did not throw.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DaemonError& e) {
        return e.apiError().code + " " + e.message();
    }
    return "(none)";
}

class GitServiceFrame : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useGitSandbox();
        repo_ = dir_ / "falcon";
        testing::initRepo(repo_);
        // The name "Falcon" differs from the id "falcon" on purpose, so a test can tell which of
        // the two ended up in a field.
        git_.checkouts().store().save(GitRepo{"falcon", "Falcon", repo_.string(), std::nullopt, std::nullopt});
    }

    testing::TempDir dir_;
    testing::FakeClock clock_;
    GitServices git_{dir_ / "data", clock_};
    std::filesystem::path repo_;
};

TEST_F(GitServiceFrame, ARepoIdIsItsMainCheckoutWithoutRunningGit) {
    testing::git(repo_, {"worktree", "add", "-q", "-b", "side", (dir_ / "side").string()});
    // Created after the setup commands, so that only runs caused by the lookup itself are counted.
    testing::RecordingGit recorder;
    const GitWorktree main = git_.checkouts().checkout("falcon");
    EXPECT_EQ(main.id, "falcon");
    EXPECT_EQ(main.repo, "falcon");
    EXPECT_EQ(main.name, "Falcon");
    EXPECT_EQ(main.path, repo_.string());
    EXPECT_TRUE(main.isMain);
    EXPECT_FALSE(main.isAgent);
    // The head commit could be known only by asking git, so this quick answer leaves it empty.
    // Code that needs it has to read the status or the worktree list.
    EXPECT_FALSE(main.head.has_value());
    EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(GitServiceFrame, AWorktreeMadeInATerminalIsFoundByReadingTheListAgain) {
    ASSERT_EQ(git_.checkouts().worktrees("falcon").size(), 1u);  // now cached
    testing::git(repo_, {"worktree", "add", "-q", "-b", "fix-login", (dir_ / "fix-login").string()});
    // The cached list has one entry and lacks this id. Instead of failing at once, the lookup
    // reads the list again, though the clock has not moved.
    const GitWorktree wt = git_.checkouts().checkout("falcon--fix-login");
    EXPECT_EQ(wt.path, (dir_ / "fix-login").string());
    EXPECT_EQ(wt.branch, "fix-login");
    EXPECT_FALSE(wt.isMain);
    // A worktree's runner works in the worktree's own folder, not in that of the registered repo.
    EXPECT_EQ(git_.checkouts().runner("falcon--fix-login").repo, (dir_ / "fix-login").string());
}

TEST_F(GitServiceFrame, UnknownCheckoutsAreRefusedByName) {
    // The folder "x--y" gets the slug "x-y", so its id is "falcon--x-y". A slug never keeps a
    // double hyphen, which is why the first "--" in an id can safely mark the end of the repo
    // part.
    testing::git(repo_, {"worktree", "add", "-q", "-b", "x--y", (dir_ / "x--y").string()});
    const struct {
        std::string id;
        std::string failure;
        int listReads;  // fresh "worktree list" runs with a warm cache
    } cases[] = {
        {"heron", "not_found no repo heron", 0},
        {"heron--main", "not_found no repo heron", 0},
        {"falcon--nope", "not_found no worktree falcon--nope", 1},
        // The repo id ends at the first "--"; the whole id is looked up.
        {"falcon--x--y", "not_found no worktree falcon--x--y", 1},
        {"falcon--x-y", "(none)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Fills the list before the recorder exists, so the count holds only the extra reads made
        // by the lookup. An unknown repo costs none, an unknown worktree exactly one, and a known
        // worktree none.
        git_.checkouts().worktrees("falcon");
        testing::RecordingGit recorder;
        EXPECT_EQ(failureOf([&] { git_.checkouts().checkout(c.id); }), c.failure);
        EXPECT_EQ(recorder.calls("worktree").size(), static_cast<std::size_t>(c.listReads));
    }
}

TEST_F(GitServiceFrame, RunnersTrustDriversOnlyWhenTheOwnerTrustedThem) {
    // The last column is what the runner must carry. A fingerprint counts only with an explicit
    // true beside it: an unset flag is treated like false, and true without a fingerprint trusts
    // nothing.
    const struct {
        std::optional<bool> trustLocalDrivers;
        std::optional<std::string> fingerprint;
        std::optional<std::string> trusted;
    } cases[] = {
        {std::nullopt, "abc", std::nullopt},
        {false, "abc", std::nullopt},
        {true, "abc", "abc"},
        {true, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The label joins the fingerprint and the flag: "abc?", "abc0", "abc1" and "-1" for the
        // four cases.
        SCOPED_TRACE(c.fingerprint.value_or("-") + (c.trustLocalDrivers ? std::to_string(*c.trustLocalDrivers) : "?"));
        git_.checkouts().store().save(GitRepo{"falcon", "Falcon", repo_.string(), c.trustLocalDrivers, c.fingerprint});
        const GitRunner read = git_.checkouts().runner("falcon");
        EXPECT_EQ(read.repo, repo_.string());
        EXPECT_EQ(read.mode, GitRunner::Mode::Read);
        EXPECT_FALSE(read.scanning);
        EXPECT_EQ(read.trustedDrivers, c.trusted);
        EXPECT_EQ(git_.checkouts().writeRunner("falcon").mode, GitRunner::Mode::Write);
    }
}

TEST_F(GitServiceFrame, TheCommonDirectoryIsKnownForRegisteredReposOnly) {
    testing::git(repo_, {"worktree", "add", "-q", "-b", "side", (dir_ / "side").string()});
    EXPECT_EQ(git_.checkouts().commonDir("falcon"), realPathOf(repo_ / ".git"));
    // Empty even though the worktree shares the same git folder: only plain repo ids are answered.
    // An unknown repo gives an empty value as well, not an exception.
    EXPECT_EQ(git_.checkouts().commonDir("falcon--side"), std::nullopt);
    EXPECT_EQ(git_.checkouts().commonDir("heron"), std::nullopt);
}

// A commit made with the git command line wakes a waiting long poll, and the
// statuses cached before it are gone by the time the poll answers.
TEST_F(GitServiceFrame, ACommitOnDiskWakesTheFeedAndClearsTheCaches) {
    testing::git(repo_, {"worktree", "add", "-q", "-b", "side", (dir_ / "side").string()});
    // Without an earlier generation the feed answers at once with no changes. This starts the
    // watch and supplies the generation to wait from, so it must come before the commands that
    // change the repository.
    const GitChanges first = git_.checkouts().changes({"falcon"}, std::nullopt, 0);
    EXPECT_TRUE(first.repos.empty());
    // Fills the status cache, and the next line the worktree cache. Without both, the checks at
    // the end would pass even if nothing had been dropped.
    const std::string before = *git_.checkouts().status("falcon").head;
    ASSERT_EQ(git_.checkouts().worktrees("falcon").size(), 2u);
    testing::git(repo_, {"worktree", "remove", (dir_ / "side").string()});
    testing::git(repo_, {"commit", "-q", "--allow-empty", "-m", "second"});
    // Waiting from the first generation means a change noticed before this call still counts, so
    // it does not matter whether the watch sees the commit before or after the poll begins.
    const GitChanges woke = git_.checkouts().changes({"falcon"}, first.generation, 20'000);
    EXPECT_EQ(woke.repos, std::vector<std::string>{"falcon"});
    EXPECT_GT(woke.generation, first.generation);
    EXPECT_NE(*git_.checkouts().status("falcon").head, before);
    EXPECT_EQ(git_.checkouts().worktrees("falcon").size(), 1u);  // no clock move needed: the list was dropped
}

TEST(GitServiceChecks, RefsThatCouldBeReadAsSomethingElseAreRefused) {
    // Revision forms such as HEAD~3 pass. Refused are texts that git would take for an option
    // (leading "-") or a range (".."), and those with white space, Unicode spaces or control
    // characters, though \x7f is accepted. The case with a NUL gives its length explicitly; built
    // from the bare literal it would end at "a" and be a valid ref.
    const struct {
        std::string ref;
        bool ok;
    } cases[] = {
        {"main", true},
        {"feature/login", true},
        {"fönster", true},
        {"v1.2.3", true},
        {"HEAD~3", true},
        {"0123456789abcdef0123456789abcdef01234567", true},
        {"a\x7f", true},
        {"", false},
        {"-n", false},
        {"--output=/tmp/x", false},
        {"a..b", false},
        {"a...b", false},
        {"a b", false},
        {"a\tb", false},
        {"a\nb", false},
        {"a\r\nb", false},
        {std::string("a\0b", 3), false},
        {"a\x1b[31m", false},
        {"a\u00a0b", false},  // no-break space
        {"a\u3000b", false},  // ideographic space
        {"a\u2028b", false},  // line separator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref);
        const std::string failure = failureOf([&] { GitCheckouts::validateRef(c.ref); });
        // The doubled word is intended: the first "invalid" is the error code, the second begins
        // the message.
        EXPECT_EQ(failure, c.ok ? "(none)" : "invalid invalid ref: " + c.ref);
    }
}

TEST(GitServiceChecks, PathsMustStayInsideTheCheckout) {
    // ".." is refused only as a whole path component, so "a..b/c" passes. It is refused wherever
    // it stands, even in "a/..", which would not leave the checkout. Doubled slashes and a leading
    // "./" are accepted.
    const struct {
        std::string path;
        bool ok;
    } cases[] = {
        {"README", true}, {"src/main.cpp", true},          {"./src/a", true}, {"a..b/c", true},       {"src//a", true},
        {"", false},      {"/etc/passwd", false},          {"../x", false},   {"src/../../x", false}, {"a/..", false},
        {"a\nb", false},  {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string failure = failureOf([&] { GitCheckouts::validatePath(c.path); });
        EXPECT_EQ(failure, c.ok ? "(none)" : "invalid invalid path: " + c.path);
    }
}

TEST(GitRunnerOutputTail, QuotesTheLastSixLinesErrorsFirst) {
    // Builds numbered lines with both ends included and no final newline: lines(1, 2, "e") is
    // "e1\ne2".
    const auto lines = [](int from, int to, const std::string& word) {
        std::string text;
        for (int i = from; i <= to; ++i) text += (text.empty() ? "" : "\n") + word + std::to_string(i);
        return text;
    };
    // Errors and data are joined in that order, blank lines dropped and the rest trimmed, and then
    // the last six are kept. In the second case e1, e2 and o1 to o5 make seven lines, so e1 falls
    // out. Output of blank lines alone gives an empty tail.
    const struct {
        std::string errors;
        std::string data;
        std::string tail;
    } cases[] = {
        {lines(1, 20, "e"), "", lines(15, 20, "e")},
        {lines(1, 2, "e"), lines(1, 5, "o"), "e2\n" + lines(1, 5, "o")},
        {"", "  \n\n \n", ""},
        {"", "\n\nDone.\n\n", "Done."},
        {"warning\n\nfatal: x", " a \n", "warning\nfatal: x\na"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errors + "|" + c.data);
        GitRunner::Output out;
        out.errors = c.errors;
        out.data = c.data;
        EXPECT_EQ(out.tail(), c.tail);
    }
}

class GitServiceBranches : public GitServiceFrame {
protected:
    void SetUp() override {
        // The base set-up comes first, as it creates and registers the repository that is cloned
        // below.
        GitServiceFrame::SetUp();
        remote_ = dir_ / "remote.git";
        testing::git(dir_.path(), {"clone", "-q", "--bare", repo_.string(), remote_.string()});
        testing::git(repo_, {"remote", "add", "origin", remote_.string()});
        // Creates origin/main locally; git would not accept it as an upstream further down if that
        // ref did not exist. The later push does the same for origin/feature.
        testing::git(repo_, {"fetch", "-q", "origin"});
        testing::git(repo_, {"branch", "feature"});
        testing::git(repo_, {"push", "-q", "origin", "feature", "main"});
        testing::git(repo_, {"branch", "--set-upstream-to=origin/main", "main"});
        testing::git(repo_, {"branch", "--set-upstream-to=origin/main", "feature"});  // another name
        testing::git(repo_, {"branch", "loose"});
    }
    std::filesystem::path remote_;
};

TEST_F(GitServiceBranches, UpstreamsAreReadAsGitNamesThem) {
    const GitRunner read = git_.checkouts().runner("falcon");
    EXPECT_EQ(git_.checkouts().upstream(read, "main"), (BranchUpstream{"origin", "refs/heads/main", "origin/main"}));
    // The answer follows the configured upstream and not the branch's own name, so "feature"
    // reports main.
    EXPECT_EQ(git_.checkouts().upstream(read, "feature"), (BranchUpstream{"origin", "refs/heads/main", "origin/main"}));
    // A branch without an upstream gives an empty value, while the missing branch on the next line
    // throws. Callers can tell the two apart.
    EXPECT_EQ(git_.checkouts().upstream(read, "loose"), std::nullopt);
    EXPECT_EQ(failureOf([&] { git_.checkouts().upstream(read, "gone"); }), "not_found no branch gone");
    // A pattern that matches several branches is no upstream.
    EXPECT_EQ(git_.checkouts().upstream(read, "*"), std::nullopt);
}

TEST_F(GitServiceBranches, ANewBranchTracksOnlyTheRemoteBranchOfItsOwnName) {
    const GitRunner read = git_.checkouts().runner("falcon");
    // Only "origin/feature" has both an existing remote in front and exactly the new branch's name
    // behind it. A remote branch of another name, a local branch, no start point, an unknown
    // remote and a commit id all lead to --no-track.
    const struct {
        std::string name;
        std::optional<std::string> from;
        std::string flag;
    } cases[] = {
        {"feature", "origin/feature", "--track"},
        {"feature", "origin/main", "--no-track"},
        {"feature", "feature", "--no-track"},
        {"feature", std::nullopt, "--no-track"},
        {"feature", "upstream/feature", "--no-track"},
        {"feature", git_.checkouts().status("falcon").head, "--no-track"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.value_or("(none)"));
        EXPECT_EQ(git_.checkouts().trackingFlag(read, c.name, c.from), c.flag);
    }
    // With the remote gone, the same text that gave --track above no longer names a remote branch,
    // so the answer follows the current remotes and not the spelling alone.
    testing::git(repo_, {"remote", "remove", "origin"});
    EXPECT_EQ(git_.checkouts().trackingFlag(read, "feature", "origin/feature"), "--no-track");
}

TEST_F(GitServiceBranches, TheUpstreamLookupPutsTheBranchAfterTheEndOfOptions) {
    testing::RecordingGit recorder;
    git_.checkouts().upstream(git_.checkouts().runner("falcon"), "main");
    git_.checkouts().trackingFlag(git_.checkouts().runner("falcon"), "x", "origin/x");
    // Without a start point the remotes do not matter, so this call must not list them; the single
    // "remote" run expected below belongs to the call before it.
    git_.checkouts().trackingFlag(git_.checkouts().runner("falcon"), "x", std::nullopt);
    // The fields are separated by NUL, which cannot occur in a ref name, so splitting is
    // unambiguous. After --end-of-options git takes what follows as a pattern, even if it begins
    // with a hyphen.
    const std::vector<std::vector<std::string>> expected = {
        {"for-each-ref", "--format=%(upstream:remotename)%00%(upstream:remoteref)%00%(upstream:short)",
         "--end-of-options", "refs/heads/main"},
    };
    EXPECT_EQ(recorder.calls("for-each-ref"), expected);
    EXPECT_EQ(recorder.calls("remote"), (std::vector<std::vector<std::string>>{{"remote"}}));
}

}  // namespace
}  // namespace tolvan
