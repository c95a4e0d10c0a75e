/*
 * Exercises how git history is read: parsing one ref record, listing refs, and the log, commit
 * detail and blame calls. The parser test works on strings it builds itself; the other tests run
 * git on a repository made anew for each test and registered under the id "falcon". Where the
 * exact command matters, a RecordingGit is put in scope before the call and its recorded argument
 * lists are compared. Refusals are compared as one string holding both the error code and the
 * message.
 */
#include "TolvanDaemon/git/GitServices.h"

#include <gtest/gtest.h>

#include "TolvanDaemon/box/DaemonError.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/TolvanDaemon/support/RecordingGit.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Folds the outcome of a call into one string: the code, a space, the message. That is why
// expected texts read "invalid invalid ref: -n": the first word is the code, the rest the message.
// A call that goes through gives "(none)", so a refusal that never came fails the comparison too.
// Exceptions other than DaemonError pass through to the test.
std::string failureOfCall(const std::function<void()>& call) {
    try {
        call();
    } catch (const DaemonError& e) {
        return e.apiError().code + " " + e.message();
    }
    return "(none)";
}

TEST(GitServiceParseRef, ReadsEachKindAndLeavesOddRecordsOut) {
    // Builds one record of eight fields split by \x1f: refname, hash, time, subject, the "*" of
    // the checked-out ref, track, remote ref and upstream. Each record begins with a newline, so
    // the parser has to accept one before the refname.
    const auto record = [](const std::string& refname, const std::string& track = "",
                           const std::string& remoteRef = "", const std::string& upstream = "",
                           const std::string& subject = "msg") {
        // The literals are split after "\x1f" because a hex escape takes in every hex digit that
        // follows: "\x1fabc123" would be read as one escape. The "a\x1f" "b" subject below is
        // split for the same reason.
        return "\n" + refname + "\x1f" + "abc123\x1f" + "2024-05-01T10:00:00+02:00\x1f" + subject + "\x1f*\x1f" +
               track + "\x1f" + remoteRef + "\x1f" + upstream;
    };
    const struct {
        std::string name;
        std::string record;
        // Empty where the record must be left out; the loop then looks at none of the columns
        // after it.
        std::optional<std::string> refName;
        GitRef::Kind kind;
        // Taken from the track field of a branch: "ahead 3, behind 2" gives 3 and 2, an empty
        // track gives neither. The remote branch row carries "ahead 1" and still expects no count.
        std::optional<std::int64_t> ahead, behind;
        std::optional<bool> gone;
        // Set only when the upstream has another name than the branch: fix tracking origin/main
        // gives "origin/main", main tracking origin/main gives nothing.
        std::optional<std::string> other;
    } cases[] = {
        {"branch tracking its namesake", record("refs/heads/main", "ahead 3, behind 2", "refs/heads/main", "origin/main"),
         "main", GitRef::Kind::Branch, 3, 2, std::nullopt, std::nullopt},
        {"branch tracking another name", record("refs/heads/fix", "", "refs/heads/main", "origin/main"), "fix",
         GitRef::Kind::Branch, std::nullopt, std::nullopt, std::nullopt, "origin/main"},
        {"upstream gone", record("refs/heads/old", "gone", "refs/heads/old", "origin/old"), "old", GitRef::Kind::Branch,
         std::nullopt, std::nullopt, true, std::nullopt},
        {"remote branch", record("refs/remotes/origin/main", "ahead 1"), "origin/main", GitRef::Kind::Remote,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"remote HEAD alias", record("refs/remotes/origin/HEAD"), std::nullopt, GitRef::Kind::Remote, {}, {}, {}, {}},
        {"tag named like a branch", record("refs/tags/main"), "main", GitRef::Kind::Tag, {}, {}, {}, {}},
        {"subject with a unit separator", record("refs/heads/x", "", "", "", "a\x1f" "b"), std::nullopt,
         GitRef::Kind::Branch, {}, {}, {}, {}},
    };
    // The last row has a separator inside its subject, which makes nine fields instead of eight.
    // Such a record is dropped whole, since the fields after the subject would otherwise be read
    // one place off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<GitRef> ref = GitService::parseRef(c.record);
        ASSERT_EQ(ref.has_value(), c.refName.has_value());
        // The assertion above has made sure that both sides agree, so a missing ref here is the
        // expected result.
        if (!ref) continue;
        EXPECT_EQ(ref->name, *c.refName);
        EXPECT_EQ(ref->kind, c.kind);
        EXPECT_EQ(ref->hash, "abc123");
        EXPECT_TRUE(ref->isHead);
        EXPECT_TRUE(ref->time().has_value());
        EXPECT_EQ(ref->ahead, c.ahead);
        EXPECT_EQ(ref->behind, c.behind);
        EXPECT_EQ(ref->upstreamGone, c.gone);
        EXPECT_EQ(ref->otherUpstream, c.other);
    }
}

// Gives each test its own repository, its own data folder and services that know the repository as
// "falcon".
class GitServiceHistory : public ::testing::Test {
protected:
    // The sandbox comes first so that it is in place for each git command that follows. The
    // repository is saved straight into the store, which is what lets the reads find it by its id.
    void SetUp() override {
        testing::useGitSandbox();
        repo_ = dir_ / "falcon";
        testing::initRepo(repo_);
        git_.checkouts().store().save(GitRepo{"falcon", "Falcon", repo_.string(), std::nullopt, std::nullopt});
    }
    // Stages only the named file, so other changes in the working tree stay out of the commit.
    void commit(const std::string& file, const std::string& text, const std::string& message) {
        testing::writeText(repo_ / file, text);
        testing::git(repo_, {"add", file});
        testing::git(repo_, {"commit", "-q", "-m", message});
    }

    // The order of these members matters: git_ is built from dir_ and clock_, so both must be
    // declared before it. Destruction runs the other way round, so the folder outlives the
    // services using it.
    testing::TempDir dir_;
    testing::FakeClock clock_;
    GitServices git_{dir_ / "data", clock_};
    std::filesystem::path repo_;
};

TEST_F(GitServiceHistory, RefsListBranchesRemotesAndTagsWithoutRemoteHead) {
    // A bare clone serves as origin, so fetching needs no network and leaves a real
    // refs/remotes/origin/main behind.
    const std::filesystem::path remote = dir_ / "remote.git";
    testing::git(dir_.path(), {"clone", "-q", "--bare", repo_.string(), remote.string()});
    testing::git(repo_, {"remote", "add", "origin", remote.string()});
    testing::git(repo_, {"fetch", "-q", "origin"});
    testing::git(remote, {"symbolic-ref", "HEAD", "refs/heads/main"});
    // Creates refs/remotes/origin/HEAD, the alias the list must leave out; without this step the
    // check for zero such ids would prove nothing.
    testing::git(repo_, {"remote", "set-head", "origin", "main"});
    testing::git(repo_, {"branch", "--set-upstream-to=origin/main", "main"});
    testing::git(repo_, {"tag", "v1"});
    // Committed after the fetch and never pushed, so main is exactly one commit ahead of
    // origin/main.
    commit("a.txt", "a\n", "second");
    std::vector<std::string> ids;
    std::optional<GitRef> main;
    for (const GitRef& ref : git_.reads().refs("falcon")) {
        ids.push_back(ref.id());
        // Ids carry the kind before the name, so the branch main and the remote origin/main cannot
        // be mixed up.
        if (ref.id() == "branch:main") main = ref;
    }
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "remote:origin/main"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "tag:v1"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "remote:origin/HEAD"), 0);
    ASSERT_TRUE(main.has_value());
    EXPECT_TRUE(main->isHead);
    EXPECT_EQ(main->ahead, 1);
    EXPECT_FALSE(main->otherUpstream.has_value());
}

// Pins the whole argument list. Limits are held between 1 and 5000: 0 and -5 become 1, 10'000
// becomes 5000, 200 stays. WORKTREE is asked of git as HEAD. Blank search texts add no flag, while
// " fix (bug) " is trimmed and, thanks to --fixed-strings, its brackets are matched as plain
// characters.
TEST_F(GitServiceHistory, LogRequestsBecomeFixedArgumentLists) {
    // Seven fields for each commit, split by %x1f, with %x1e closing the commit. A subject cannot
    // hold a line break, but splitting on these control characters also copes with spaces and
    // punctuation in names.
    const std::string format = "--format=%H%x1f%h%x1f%an%x1f%ae%x1f%aI%x1f%s%x1f%P%x1e";
    const struct {
        std::string ref;
        std::int64_t limit;
        std::optional<std::string> path, q, author;
        // --end-of-options keeps git from reading the ref as an option, and "--" does the same for
        // a path such as "-x.txt".
        std::vector<std::string> argv;
    } cases[] = {
        {"HEAD", 200, {}, {}, {}, {"--literal-pathspecs", "log", "-n", "200", format, "--end-of-options", "HEAD"}},
        {"WORKTREE", 0, {}, {}, {}, {"--literal-pathspecs", "log", "-n", "1", format, "--end-of-options", "HEAD"}},
        {"main", 10'000, "-x.txt", "  ", "\t",
         {"--literal-pathspecs", "log", "-n", "5000", format, "--end-of-options", "main", "--", "-x.txt"}},
        {"main", -5, {}, " fix (bug) ", "Ada",
         {"--literal-pathspecs", "log", "-n", "1", format, "--fixed-strings", "--regexp-ignore-case",
          "--grep=fix (bug)", "--author=Ada", "--end-of-options", "main"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref);
        // A new recorder for each row, so the comparison below sees one log call and not those of
        // earlier rows.
        testing::RecordingGit recorder;
        const GitLogResponse response = git_.reads().log("falcon", c.ref, c.limit, c.path, c.q, c.author);
        // The answer names the ref as it was asked for: WORKTREE stays WORKTREE although git was
        // given HEAD.
        EXPECT_EQ(response.ref, c.ref);
        EXPECT_EQ(recorder.calls("log"), std::vector<std::vector<std::string>>{c.argv});
    }
}

TEST_F(GitServiceHistory, LogReadsHistoryAndRefusesBadInputBeforeResolving) {
    commit("a.txt", "a\n", "Fix the login");
    commit("b.txt", "b\n", "other");
    // Three commits: the one the repository starts with and the two made above.
    EXPECT_EQ(git_.reads().log("falcon", "WORKTREE", 200, {}, {}, {}).commits.size(), 3u);
    // The search ignores case: "LOGIN" finds "Fix the login".
    const GitLogResponse found = git_.reads().log("falcon", "HEAD", 200, {}, "LOGIN", {});
    ASSERT_EQ(found.commits.size(), 1u);
    EXPECT_EQ(found.commits[0].subject, "Fix the login");
    EXPECT_EQ(git_.reads().log("falcon", "HEAD", 200, "b.txt", {}, {}).commits.size(), 1u);
    // Pages: the newest commits left out, then the rest.
    const GitLogResponse first = git_.reads().log("falcon", "HEAD", 2, {}, {}, {}, 0);
    // The last argument is the number of commits to skip. With three commits and a limit of 2,
    // skipping 0 gives the two newest and skipping 2 gives the one left over.
    const GitLogResponse rest = git_.reads().log("falcon", "HEAD", 2, {}, {}, {}, 2);
    ASSERT_EQ(first.commits.size(), 2u);
    ASSERT_EQ(rest.commits.size(), 1u);
    EXPECT_EQ(first.commits[0].subject, "other");
    EXPECT_NE(rest.commits[0].hash, first.commits[1].hash);
    // Skipping as many commits as there are gives an empty page, not an error.
    EXPECT_TRUE(git_.reads().log("falcon", "HEAD", 2, {}, {}, {}, 3).commits.empty());
    // The repository "nope" does not exist, yet this call and the next complain about the ref and
    // the path: arguments are checked before the repository is looked up. Only the third call,
    // with good arguments, gets as far as not_found.
    EXPECT_EQ(failureOfCall([&] { git_.reads().log("nope", "-n", 5, {}, {}, {}); }), "invalid invalid ref: -n");
    // An empty path is not the same as no path: {} means no filter, "" is refused.
    EXPECT_EQ(failureOfCall([&] { git_.reads().log("nope", "HEAD", 5, "", {}, {}); }), "invalid invalid path: ");
    EXPECT_EQ(failureOfCall([&] { git_.reads().log("nope", "HEAD", 5, {}, {}, {}); }), "not_found no repo nope");
}

TEST_F(GitServiceHistory, CommitDetailChecksTheHashThenReadsFilesAndCounts) {
    commit("a.txt", "one\ntwo\n", "add a\n\nwith a body");
    // git ends its output with a newline; the cut keeps just the 40 hex digits.
    const std::string hash = testing::git(repo_, {"rev-parse", "HEAD"}).substr(0, 40);
    // A hash in capitals is accepted, and the answer carries it in git's own lower case.
    std::string upper = hash;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const GitCommitDetail detail = git_.reads().commitDetail("falcon", upper);
    EXPECT_EQ(detail.commit.hash, hash);
    EXPECT_EQ(detail.commit.subject, "add a");
    ASSERT_EQ(detail.files.size(), 1u);
    EXPECT_EQ(detail.files[0].path, "a.txt");
    EXPECT_EQ(detail.files[0].additions, 2);
    // Six digits are too few, 65 are too many, and "abcdefg" ends in a letter that is no hex
    // digit.
    for (const std::string& bad : {std::string("abc123"), std::string(65, 'a'), std::string("abcdefg")}) {
        SCOPED_TRACE(bad);
        testing::RecordingGit recorder;
        EXPECT_EQ(failureOfCall([&] { git_.reads().commitDetail("falcon", bad); }), "invalid invalid commit hash: " + bad);
        // The refusal has to come before git is started, so no show command may be recorded.
        EXPECT_TRUE(recorder.calls("show").empty());
    }
    // Well formed, but naming no commit here: it passes the check of its form and still ends as
    // invalid. Only the code and the space after it, eight characters, are compared.
    EXPECT_EQ(failureOfCall([&] { git_.reads().commitDetail("falcon", std::string(40, 'a')); }).substr(0, 8), "invalid ");
}

TEST_F(GitServiceHistory, BlameRefusesTheIndexAndPutsTheRefBeforeTheDoubleDash) {
    testing::writeText(repo_ / "-dash.txt", "one\n");
    testing::git(repo_, {"add", "--", "-dash.txt"});
    testing::git(repo_, {"commit", "-q", "-m", "dash"});
    // Made after the setup commits and kept for both blames, so the list compared below holds the
    // two calls in order.
    testing::RecordingGit recorder;
    const GitBlame atHead = git_.reads().blame("falcon", "HEAD", "-dash.txt");
    ASSERT_EQ(atHead.runs.size(), 1u);
    EXPECT_EQ(atHead.runs[0].count, 1);
    testing::writeText(repo_ / "-dash.txt", "one\nuncommitted\n");
    // For the working tree no ref is passed, so git blames the file as it is on disk. The
    // uncommitted line belongs to no commit and forms a second run.
    const GitBlame onDisk = git_.reads().blame("falcon", "WORKTREE", "-dash.txt");
    EXPECT_EQ(onDisk.runs.size(), 2u);
    EXPECT_EQ(recorder.calls("blame"),
              (std::vector<std::vector<std::string>>{
                  {"blame", "--porcelain", "--no-textconv", "HEAD", "--", "-dash.txt"},
                  {"blame", "--porcelain", "--no-textconv", "--", "-dash.txt"}}));
    // The index is refused by name with its own message, unlike "--since=x", which fails as a
    // malformed ref.
    EXPECT_EQ(failureOfCall([&] { git_.reads().blame("falcon", "INDEX", "-dash.txt"); }),
              "invalid blame needs a commit or the working tree, not the index");
    EXPECT_EQ(failureOfCall([&] { git_.reads().blame("falcon", "--since=x", "a"); }), "invalid invalid ref: --since=x");
    EXPECT_EQ(failureOfCall([&] { git_.reads().blame("falcon", "HEAD", "../x"); }), "invalid invalid path: ../x");
}

TEST_F(GitServiceHistory, BlameStopsAtTwentyThousandLines) {
    std::string text;
    for (int i = 0; i < 25'000; ++i) text += std::to_string(i) + "\n";
    commit("long.txt", text, "long");
    const GitBlame blame = git_.reads().blame("falcon", "HEAD", "long.txt");
    EXPECT_TRUE(blame.truncated);
    // Adjacent lines of one commit share a run, so the limit shows in the sum of the counts and
    // not in the number of runs: 25'000 lines go in, 20'000 come out.
    std::int64_t lines = 0;
    for (const GitBlameRun& run : blame.runs) lines += run.count;
    EXPECT_EQ(lines, 20'000);
}

}  // namespace
}  // namespace tolvan
