/*
 * Checks refs, logs, paging, commit details and blame as read from real git repositories. A table
 * test feeds raw records straight to the ref parser; the others build a small history and call the
 * reads on a stored repository. Where the exact git command matters, a RecordingGit made before
 * the call captures the arguments, and it can also slip in shell code that makes git misbehave.
 * Paged logs are compared with a plain git log or with one large read, so the expected order is
 * git's own. The fixture's repository already holds one commit, which the expected counts include.
 */
#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/TolvanDaemon/support/RecordingGit.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Gives the error code, a space and the message as one string, or "(none)" when nothing is thrown.
// Only DaemonError is turned into text; other exceptions fail the test.
std::string failureOfCall(const std::function<void()>& call) {
    try {
        call();
    } catch (const DaemonError& e) {
        return e.apiError().code + " " + e.message();
    }
    return "(none)";
}

// Runs parseRef on hand-made records without a repository, so odd cases need no git state to
// produce them.
TEST(GitServiceParseRef, ReadsEachKindAndLeavesOddRecordsOut) {
    const auto record = [](const std::string& refname, const std::string& track = "", const std::string& remoteRef = "",
                           const std::string& upstream = "", const std::string& subject = "msg") {
        // The record has eight fields split by the unit separator: name, hash, date, subject, HEAD
        // mark, tracking state, remote ref and upstream. The leading newline must not end up in
        // the name. The literals are cut after "\x1f" because a hex escape takes in the hex digits
        // that follow it, so "\x1f2024" would be read as one escape.
        return "\n" + refname + "\x1f" + "abc123\x1f" + "2024-05-01T10:00:00+02:00\x1f" + subject + "\x1f*\x1f" +
               track + "\x1f" + remoteRef + "\x1f" + upstream;
    };
    const struct {
        std::string name;
        std::string record;
        // Unset means that the whole record must be left out: the remote's HEAD alias, and a
        // subject holding a separator, which makes nine fields instead of eight.
        std::optional<std::string> refName;
        GitRef::Kind kind;
        // "ahead 3, behind 2" becomes 3 and 2; an empty tracking state leaves both unset rather
        // than zero. For a remote branch the state is ignored, even "ahead 1".
        std::optional<std::int64_t> ahead, behind;
        std::optional<bool> gone;
        // Set only when the upstream branch has another name: fix following refs/heads/main gives
        // origin/main, while main following main gives nothing.
        std::optional<std::string> other;
    } cases[] = {
        {"branch tracking its namesake",
         record("refs/heads/main", "ahead 3, behind 2", "refs/heads/main", "origin/main"), "main", GitRef::Kind::Branch,
         3, 2, std::nullopt, std::nullopt},
        {"branch tracking another name", record("refs/heads/fix", "", "refs/heads/main", "origin/main"), "fix",
         GitRef::Kind::Branch, std::nullopt, std::nullopt, std::nullopt, "origin/main"},
        {"upstream gone", record("refs/heads/old", "gone", "refs/heads/old", "origin/old"), "old", GitRef::Kind::Branch,
         std::nullopt, std::nullopt, true, std::nullopt},
        {"remote branch", record("refs/remotes/origin/main", "ahead 1"), "origin/main", GitRef::Kind::Remote,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"remote HEAD alias", record("refs/remotes/origin/HEAD"), std::nullopt, GitRef::Kind::Remote, {}, {}, {}, {}},
        {"tag named like a branch", record("refs/tags/main"), "main", GitRef::Kind::Tag, {}, {}, {}, {}},
        {"subject with a unit separator",
         record("refs/heads/x", "", "", "",
                "a\x1f"
                "b"),
         std::nullopt,
         GitRef::Kind::Branch,
         {},
         {},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<GitRef> ref = GitHistory::parseRef(c.record);
        ASSERT_EQ(ref.has_value(), c.refName.has_value());
        if (!ref) continue;
        EXPECT_EQ(ref->name, *c.refName);
        EXPECT_EQ(ref->kind, c.kind);
        EXPECT_EQ(ref->hash, "abc123");
        EXPECT_TRUE(ref->isHead);
        // The date carries a +02:00 offset, which the time reading has to accept.
        EXPECT_TRUE(ref->time().has_value());
        EXPECT_EQ(ref->ahead, c.ahead);
        EXPECT_EQ(ref->behind, c.behind);
        EXPECT_EQ(ref->upstreamGone, c.gone);
        EXPECT_EQ(ref->otherUpstream, c.other);
    }
}

// gtest builds a new object per test, so each test has its own directory, repository and stored
// data.
class GitServiceHistory : public ::testing::Test {
protected:
    // The sandbox must be in place before initRepo runs git. Storing the repository comes last
    // because reads find it by its id, falcon.
    void SetUp() override {
        testing::useGitSandbox();
        repo_ = dir_ / "falcon";
        testing::initRepo(repo_);
        git_.checkouts().store().save(GitRepo{"falcon", "Falcon", repo_.string(), std::nullopt, std::nullopt});
    }
    void commit(const std::string& file, const std::string& text, const std::string& message) {
        testing::writeText(repo_ / file, text);
        testing::git(repo_, {"add", file});
        testing::git(repo_, {"commit", "-q", "-m", message});
    }

    // git_ is built from the two members above it, so they have to stay declared before it.
    testing::TempDir dir_;
    testing::FakeClock clock_;
    GitServices git_{dir_ / "data", clock_};
    std::filesystem::path repo_;
};

TEST_F(GitServiceHistory, RefsListBranchesRemotesAndTagsWithoutRemoteHead) {
    const std::filesystem::path remote = dir_ / "remote.git";
    // The bare clone is taken before the commit "second" below, which is what later makes main one
    // commit ahead of its upstream.
    testing::git(dir_.path(), {"clone", "-q", "--bare", repo_.string(), remote.string()});
    testing::git(repo_, {"remote", "add", "origin", remote.string()});
    testing::git(repo_, {"fetch", "-q", "origin"});
    testing::git(remote, {"symbolic-ref", "HEAD", "refs/heads/main"});
    // Creates refs/remotes/origin/HEAD, the alias the list must leave out. Without this step the
    // zero count below would prove nothing.
    testing::git(repo_, {"remote", "set-head", "origin", "main"});
    testing::git(repo_, {"branch", "--set-upstream-to=origin/main", "main"});
    testing::git(repo_, {"tag", "v1"});
    commit("a.txt", "a\n", "second");
    std::vector<std::string> ids;
    std::optional<GitRef> main;
    for (const GitRef& ref : git_.reads().history().refs("falcon")) {
        ids.push_back(ref.id());
        if (ref.id() == "branch:main") main = ref;
    }
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "remote:origin/main"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "tag:v1"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "remote:origin/HEAD"), 0);
    ASSERT_TRUE(main.has_value());
    EXPECT_TRUE(main->isHead);
    EXPECT_EQ(main->ahead, 1);
    // The upstream is also called main, so it does not count as another one.
    EXPECT_FALSE(main->otherUpstream.has_value());
}

TEST_F(GitServiceHistory, RefsListTagsNewestFirstWhetherAnnotatedOrNot) {
    // An annotated tag is an object of its own, dated by its tagger; a
    // lightweight one names a commit, dated by its committer. Each object is
    // written with a date of its own, so the order never hangs on the clock.
    const auto trimmed = [](std::string text) { return text.substr(0, text.find_last_not_of('\n') + 1); };
    const std::string tree = trimmed(testing::git(repo_, {"rev-parse", "HEAD^{tree}"}));
    const std::string head = trimmed(testing::git(repo_, {"rev-parse", "HEAD"}));
    // mktag reads the whole tag object from standard input, which lets the tagger date be chosen
    // freely, and prints the new object's id. The object is only a tag by name once update-ref
    // points refs/tags at it.
    const auto annotated = [&](const std::string& name, const std::string& seconds) {
        const std::string tag =
            trimmed(testing::git(repo_, {"mktag"},
                                 "object " + head + "\ntype commit\ntag " + name + "\ntagger Ada <ada@example.org> " +
                                     seconds + " +0000\n\n" + name + "\n"));
        testing::git(repo_, {"update-ref", "refs/tags/" + name, tag});
    };
    // The tags are made in the order alpha, zulu, middle, and git's default order by name would
    // put alpha first. Neither gives the expected newest-first list.
    annotated("alpha", "1580000000");  // 2020
    annotated("zulu", "1710000000");   // 2024
    const std::string dated =
        trimmed(testing::git(repo_, {"hash-object", "-t", "commit", "-w", "--stdin"},
                             "tree " + tree + "\nparent " + head + "\nauthor Ada <ada@example.org> 1650000000 +0000\n" +
                                 "committer Ada <ada@example.org> 1650000000 +0000\n\nmiddle\n"));  // 2022
    // Pointing the ref straight at a commit makes the tag lightweight, so its date has to come
    // from the committer line.
    testing::git(repo_, {"update-ref", "refs/tags/middle", dated});

    std::vector<std::string> tags;
    for (const GitRef& ref : git_.reads().history().refs("falcon")) {
        if (ref.kind != GitRef::Kind::Tag) continue;
        tags.push_back(ref.name);
        EXPECT_TRUE(ref.time().has_value()) << ref.name;
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"zulu", "middle", "alpha"}));
}

// Pins the exact arguments, because the limits, the option order and the guards against odd input
// are visible only there.
TEST_F(GitServiceHistory, LogRequestsBecomeFixedArgumentLists) {
    // Fields are split by the unit separator and records end with a record separator, so a newline
    // in the output does not mark where a commit ends.
    const std::string format = "--format=%H%x1f%h%x1f%an%x1f%ae%x1f%aI%x1f%s%x1f%P%x1e";
    const struct {
        std::string ref;
        // The limit is held between 1 and 5000: 200 passes unchanged, 0 and -5 become 1, and
        // 10,000 becomes 5000.
        std::int64_t limit;
        // A blank search text or author is dropped and other text is trimmed, so " fix (bug) "
        // becomes --grep=fix (bug). Fixed strings keep the brackets literal. The path follows a
        // double dash, so "-x.txt" is not taken for an option.
        std::optional<std::string> path, q, author;
        std::vector<std::string> argv;
    } cases[] = {
        {"HEAD", 200, {}, {}, {}, {"--literal-pathspecs", "log", "-n", "200", format, "--end-of-options", "HEAD"}},
        {"WORKTREE", 0, {}, {}, {}, {"--literal-pathspecs", "log", "-n", "1", format, "--end-of-options", "HEAD"}},
        {"main",
         10'000,
         "-x.txt",
         "  ",
         "\t",
         {"--literal-pathspecs", "log", "-n", "5000", format, "--end-of-options", "main", "--", "-x.txt"}},
        {"main",
         -5,
         {},
         " fix (bug) ",
         "Ada",
         {"--literal-pathspecs", "log", "-n", "1", format, "--fixed-strings", "--regexp-ignore-case",
          "--grep=fix (bug)", "--author=Ada", "--end-of-options", "main"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref);
        testing::RecordingGit recorder;
        const GitLogResponse response = git_.reads().history().log("falcon", c.ref, c.limit, c.path, c.q, c.author);
        // The answer repeats the ref as it was asked for, even for WORKTREE, where git is given
        // HEAD.
        EXPECT_EQ(response.ref, c.ref);
        // Comparing the whole list of calls also shows that a page takes one log command and no
        // more.
        EXPECT_EQ(recorder.calls("log"), std::vector<std::vector<std::string>>{c.argv});
    }
}

TEST_F(GitServiceHistory, LogReadsHistoryAndRefusesBadInputBeforeResolving) {
    commit("a.txt", "a\n", "Fix the login");
    commit("b.txt", "b\n", "other");
    // Two commits made here plus the first one; WORKTREE lists what HEAD lists.
    EXPECT_EQ(git_.reads().history().log("falcon", "WORKTREE", 200, {}, {}, {}).commits.size(), 3u);
    // Upper case finds the lower-case word, so the search ignores case.
    const GitLogResponse found = git_.reads().history().log("falcon", "HEAD", 200, {}, "LOGIN", {});
    ASSERT_EQ(found.commits.size(), 1u);
    EXPECT_EQ(found.commits[0].subject, "Fix the login");
    EXPECT_EQ(git_.reads().history().log("falcon", "HEAD", 200, "b.txt", {}, {}).commits.size(), 1u);
    // Pages: the newest commits left out, then the rest.
    const GitLogResponse first = git_.reads().history().log("falcon", "HEAD", 2, {}, {}, {}, 0);
    // The last argument is how many of the newest commits to leave out. Of three commits, skipping
    // 2 leaves one, and skipping 3 gives an empty page instead of an error.
    const GitLogResponse rest = git_.reads().history().log("falcon", "HEAD", 2, {}, {}, {}, 2);
    ASSERT_EQ(first.commits.size(), 2u);
    ASSERT_EQ(rest.commits.size(), 1u);
    EXPECT_EQ(first.commits[0].subject, "other");
    EXPECT_NE(rest.commits[0].hash, first.commits[1].hash);
    EXPECT_TRUE(git_.reads().history().log("falcon", "HEAD", 2, {}, {}, {}, 3).commits.empty());
    // The repository nope does not exist, yet the bad ref is what gets reported: ref and path are
    // checked before the repository is looked up. Only with both in order does the missing
    // repository show.
    EXPECT_EQ(failureOfCall([&] { git_.reads().history().log("nope", "-n", 5, {}, {}, {}); }),
              "invalid invalid ref: -n");
    // An empty path is refused; it does not mean the same as no path.
    EXPECT_EQ(failureOfCall([&] { git_.reads().history().log("nope", "HEAD", 5, "", {}, {}); }),
              "invalid invalid path: ");
    EXPECT_EQ(failureOfCall([&] { git_.reads().history().log("nope", "HEAD", 5, {}, {}, {}); }),
              "not_found no repo nope");
}

TEST_F(GitServiceHistory, PagesAfterTheLastCommitSeenListTheLogInGitsOwnOrder) {
    // A main line that merges a side line every fifth commit, most commits
    // in the same second, so the order rests on git's walk alone.
    std::string stream;
    // fast-import marks start at 1 here, so 0 can stand for "no commit yet" in the tips and in the
    // arguments of add.
    int mark = 0;
    int mainTip = 0;
    int sideTip = 0;
    // Appends one commit to the fast-import stream and returns its mark, which later commits name
    // as parent. One process then writes the whole history, and the dates can be set.
    const auto add = [&](const std::string& ref, int from, int merge, const std::string& subject, int n) {
        const std::string who = n % 3 == 0 ? "Grace <grace@example.invalid>" : "Ada <ada@example.invalid>";
        // The integer division gives eight values of n the same second, so 40 values spread over
        // only five seconds and dates alone cannot settle the order.
        const std::string at = std::to_string(1'700'000'000 + n / 8);
        // fast-import reads exactly as many bytes as the data line announces, so the size must
        // match the subject. The same holds for the file text below.
        stream += "commit " + ref + "\nmark :" + std::to_string(++mark) + "\nauthor " + who + " " + at +
                  " +0000\ncommitter " + who + " " + at + " +0000\ndata " + std::to_string(subject.size()) + "\n" +
                  subject + "\n";
        // A commit without a from line has no parent, which happens just for the first one.
        if (from > 0) stream += "from :" + std::to_string(from) + "\n";
        if (merge > 0) stream += "merge :" + std::to_string(merge) + "\n";
        const std::string text = std::to_string(n) + "\n";
        stream += "M 100644 inline f" + std::to_string(n % 3) + ".txt\ndata " + std::to_string(text.size()) + "\n" +
                  text + "\n";
        return mark;
    };
    for (int n = 0; n < 40; ++n) {
        if (n % 5 == 4) {
            // The side line starts at main's tip the first time and goes on from its own tip after
            // that. With n = 4, 9, up to 39 there are eight side commits, so the history holds 48
            // commits in all.
            sideTip = add("refs/heads/side", sideTip > 0 ? sideTip : mainTip, 0, "side " + std::to_string(n), n);
            mainTip = add("refs/heads/main", mainTip, sideTip, "merge " + std::to_string(n), n);
        } else {
            mainTip = add("refs/heads/main", mainTip, 0, "change " + std::to_string(n), n);
        }
    }
    const std::filesystem::path repo = dir_ / "merges";
    std::filesystem::create_directories(repo);
    testing::git(repo, {"init", "-q", "-b", "main"});
    testing::git(repo, {"fast-import", "--quiet"}, stream + "done\n");
    // fast-import writes objects and refs but leaves the index and the working tree alone. The
    // reset fills them, so that the commands run in this repository further down start from a
    // clean checkout.
    testing::git(repo, {"reset", "-q", "--hard", "main"});
    git_.checkouts().store().save(GitRepo{"merges", "Merges", repo.string(), std::nullopt, std::nullopt});
    // Relies on the last line ending in a newline too, as git prints it, since the next start is
    // taken from the newline found.
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            out.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return out;
    };
    const auto hashes = [](const std::vector<GitCommit>& commits) {
        std::vector<std::string> out;
        for (const GitCommit& commit : commits) out.push_back(commit.hash);
        return out;
    };

    // Holds each filter twice: as arguments for log() and as the options that make plain git
    // select the same commits.
    const struct Filter {
        const char* name;
        std::optional<std::string> path, q, author;
        std::vector<std::string> gitArgs;
    } filters[] = {
        {"whole log", {}, {}, {}, {}},
        {"one file", "f1.txt", {}, {}, {"--", "f1.txt"}},
        {"message words", {}, "SIDE", {}, {"--fixed-strings", "--regexp-ignore-case", "--grep=SIDE"}},
        {"author", {}, {}, "grace", {"--fixed-strings", "--regexp-ignore-case", "--author=grace"}},
    };
    for (const Filter& f : filters) {
        SCOPED_TRACE(f.name);
        std::vector<std::string> args = {"log", "--format=%H", "HEAD"};
        args.insert(args.end(), f.gitArgs.begin(), f.gitArgs.end());
        const std::vector<std::string> expected = lines(testing::git(repo, args));
        // Guarantees more commits than the page size of 3, so that there is a second page to ask
        // for.
        ASSERT_GE(expected.size(), 4u);
        // One page size puts the first page's last commit on a merge.
        std::vector<std::int64_t> sizes = {3, 7};
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (testing::git(repo, {"rev-list", "--no-walk", "--min-parents=2", expected[i]}).size() > 0) {
                // The merge at index i is the last commit of a page of i + 1. In the whole log the
                // tip itself is a merge, so that size is 1 and the log is read commit by commit.
                sizes.push_back(static_cast<std::int64_t>(i) + 1);
                break;
            }
        if (!f.q && !f.path) {
            ASSERT_EQ(sizes.size(), 3u);  // merges touch no file of their own
        }
        for (const std::int64_t size : sizes) {
            SCOPED_TRACE(size);
            const GitLogResponse first = git_.reads().history().log("merges", "HEAD", size, f.path, f.q, f.author);
            // The first page already tells the count, by git's own count and then by the kept order.
            EXPECT_EQ(first.total, static_cast<std::int64_t>(expected.size()));
            std::vector<std::string> got = hashes(first.commits);
            for (;;) {
                // The page is asked for by the last hash seen, with no commits skipped by count.
                // An empty page marks the end of the log, and it still carries the total.
                const GitLogResponse page =
                    git_.reads().history().log("merges", "HEAD", size, f.path, f.q, f.author, 0, got.back());
                EXPECT_EQ(page.total, static_cast<std::int64_t>(expected.size()));
                if (page.commits.empty()) break;
                for (const std::string& hash : hashes(page.commits)) got.push_back(hash);
            }
            EXPECT_EQ(got, expected);
            // By place, as the end of a long log is read.
            const std::int64_t from = std::max<std::int64_t>(1, static_cast<std::int64_t>(expected.size()) - size);
            // With 48 commits and a size of 7 the place is 41, and the page must hold the last
            // seven commits.
            const GitLogResponse last = git_.reads().history().log("merges", "HEAD", size, f.path, f.q, f.author, from);
            EXPECT_EQ(hashes(last.commits), std::vector<std::string>(expected.begin() + from, expected.end()));
        }
    }

    // The ref moves on: the kept order is the old tip's, so it is listed anew.
    const std::string seen = hashes(git_.reads().history().log("merges", "HEAD", 3, {}, {}, {}).commits).back();
    // Reading on after seen makes sure an order for the old tip is already kept before the ref
    // moves; otherwise the case below would not be put to the test.
    ASSERT_EQ(git_.reads().history().log("merges", "HEAD", 3, {}, {}, {}, 0, seen).commits.size(), 3u);
    testing::git(repo, {"merge", "-q", "--no-ff", "-m", "late merge", "side"});
    // An empty commit is enough to move HEAD, and git refuses to make one without --allow-empty.
    testing::git(repo, {"commit", "-q", "--allow-empty", "-m", "newest"});
    const std::vector<std::string> now = lines(testing::git(repo, {"log", "--format=%H", "HEAD"}));
    const auto at = std::find(now.begin(), now.end(), seen);
    ASSERT_NE(at, now.end());
    const GitLogResponse moved = git_.reads().history().log("merges", "HEAD", 4, {}, {}, {}, 0, seen);
    // The page continues right after seen in the new log, and the total below is that of the new
    // tip, not the old one.
    EXPECT_EQ(hashes(moved.commits), std::vector<std::string>(at + 1, at + 5));
    EXPECT_EQ(moved.total, static_cast<std::int64_t>(now.size()));

    // A well-formed hash that the log does not contain is told apart from text that is no hash at
    // all, which is refused below.
    EXPECT_EQ(
        failureOfCall([&] { git_.reads().history().log("merges", "HEAD", 3, {}, {}, {}, 0, std::string(40, 'a')); }),
        "invalid commit " + std::string(40, 'a') + " is not in this log");
    EXPECT_EQ(failureOfCall([&] { git_.reads().history().log("merges", "HEAD", 3, {}, {}, {}, 0, "-n"); }),
              "invalid invalid commit hash: -n");
}

TEST_F(GitServiceHistory, PagesFromTheRunningLogAreGitsOwnWhateverTheReaderDoes) {
    // Fourteen commits and the one from the fixture make 15. The file f1.txt is written for n = 1,
    // 4, 7, 10 and 13, hence five in its log. One message holds a byte that is not valid UTF-8, so
    // subjects must come out alike whichever way a commit is read.
    for (int n = 0; n < 14; ++n)
        commit("f" + std::to_string(n % 3) + ".txt", std::to_string(n) + "\n",
               n == 6 ? std::string("bad \xff bytes") : "change " + std::to_string(n));
    const std::vector<GitCommit> whole = git_.reads().history().log("falcon", "HEAD", 5000, {}, {}, {}).commits;
    const std::vector<GitCommit> oneFile = git_.reads().history().log("falcon", "HEAD", 5000, "f1.txt", {}, {}).commits;
    ASSERT_EQ(whole.size(), 15u);
    ASSERT_EQ(oneFile.size(), 5u);
    // The expected page, cut at the end of the log: slice(13, 3) holds only commits 13 and 14.
    const auto slice = [&](std::size_t from, std::size_t n) {
        return std::vector<GitCommit>(whole.begin() + from, whole.begin() + std::min(whole.size(), from + n));
    };
    const auto has = [](const std::vector<std::string>& args, std::string_view prefix) {
        return std::any_of(args.begin(), args.end(), [&](const std::string& a) { return a.starts_with(prefix); });
    };
    // The running log starts past the commits before the page (--skip).
    const struct {
        const char* name;
        // Shell code put in front of the real git, touching only calls with --skip. One variant
        // cuts the output after 500 bytes yet reports success; the other turns --skip=4 into
        // --skip=5, so the commit that should come first is missing.
        std::string prelude;
    } gits[] = {
        {"git as it is", ""},
        {"git stopping in the middle of the log",
         "case \"$*\" in *--skip=*) /usr/bin/git \"$@\" | head -c 500; exit 0;; esac"},
        {"git giving the log one commit late",
         "case \"$*\" in *--skip=*) for a do shift; case $a in --skip=*) a=\"--skip=$((${a#--skip=} + 1))\";; esac; "
         "set -- \"$@\" \"$a\"; done;; esac"},
    };
    int round = 0;
    for (const auto& g : gits) {
        SCOPED_TRACE(g.name);
        // A data directory and services of its own for each round, so that an order or running log
        // kept from the round before cannot answer in this one.
        GitServices services{dir_ / ("data" + std::to_string(++round)), clock_};
        services.checkouts().store().save(GitRepo{"falcon", "Falcon", repo_.string(), std::nullopt, std::nullopt});
        GitHistory& reads = services.reads().history();
        testing::RecordingGit recorder(g.prelude);
        // Two logs read down to their ends side by side.
        std::vector<GitCommit> gotWhole = reads.log("falcon", "HEAD", 4, {}, {}, {}).commits;
        std::vector<GitCommit> gotOneFile = reads.log("falcon", "HEAD", 2, "f1.txt", {}, {}).commits;
        // The two logs take turns, so neither may disturb the other's place. The short one ends
        // first and is then asked again past its end, which must give another empty page.
        for (bool more = true; more;) {
            const auto wholePage = reads.log("falcon", "HEAD", 4, {}, {}, {}, 0, gotWhole.back().hash).commits;
            const auto filePage = reads.log("falcon", "HEAD", 2, "f1.txt", {}, {}, 0, gotOneFile.back().hash).commits;
            gotWhole.insert(gotWhole.end(), wholePage.begin(), wholePage.end());
            gotOneFile.insert(gotOneFile.end(), filePage.begin(), filePage.end());
            more = !wholePage.empty() || !filePage.empty();
        }
        // This holds for the misbehaving gits too: a cut or shifted running log has to be noticed,
        // and the right commits still have to be delivered.
        EXPECT_EQ(gotWhole, whole);
        EXPECT_EQ(gotOneFile, oneFile);
        if (g.prelude.empty()) {
            // One running log per order gave every page after the first.
            std::size_t running = 0;
            for (const auto& args : recorder.calls("log")) {
                // With git untouched there is no reason to look commits up by hash, so a --no-walk
                // call would mean the running log was not used.
                EXPECT_FALSE(has(args, "--no-walk")) << args.back();
                running += has(args, "--skip=") ? 1 : 0;
            }
            // One for the whole log and one for f1.txt, however many pages were read.
            EXPECT_EQ(running, 2u);
        }
        // Back up, jump ahead, read by place.
        EXPECT_EQ(reads.log("falcon", "HEAD", 3, {}, {}, {}, 0, whole[1].hash).commits, slice(2, 3));
        // Reading after a hash leaves that commit out, so after whole[9] the page starts at 10.
        // Reading by place, as with 5 below, includes the commit at that place.
        EXPECT_EQ(reads.log("falcon", "HEAD", 3, {}, {}, {}, 0, whole[9].hash).commits, slice(10, 3));
        EXPECT_EQ(reads.log("falcon", "HEAD", 3, {}, {}, {}, 0, whole[12].hash).commits, slice(13, 3));
        EXPECT_EQ(reads.log("falcon", "HEAD", 3, {}, {}, {}, 5).commits, slice(5, 3));
        EXPECT_EQ(reads.log("falcon", "HEAD", 3, {}, {}, {}, 0, whole[7].hash).commits, slice(8, 3));
    }
}

// The count beside the first page is a git of its own that may walk a long
// history: one that does not answer in its time leaves the page its commits,
// without a total, instead of holding it back.
TEST_F(GitServiceHistory, AFirstPageWhoseCountOutlastsItsTimeComesWithoutATotal) {
    commit("a.txt", "a\n", "one");
    commit("b.txt", "b\n", "two");
    // Only the counting rev-list hangs; the log itself answers as usual. exec replaces the shell
    // with sleep, so ending that process leaves no child behind.
    testing::RecordingGit silent("case \"$*\" in *rev-list*--count*) exec sleep 60;; esac");
    // Measures real time, because the fixture's fake clock would not show how long the call truly
    // waited.
    const auto started = std::chrono::steady_clock::now();
    const GitLogResponse first = git_.reads().history().log("falcon", "HEAD", 200, {}, {}, {});
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(first.commits.size(), 3u);
    EXPECT_EQ(first.total, std::nullopt);
    // One attempt at the count, with no second try after it ran out of time.
    EXPECT_EQ(silent.calls("rev-list").size(), 1u);
    // Its deadline, not the silent git's minute, ended the wait.
    EXPECT_LT(took, std::chrono::seconds(30));
}

TEST_F(GitServiceHistory, CommitDetailChecksTheHashThenReadsFilesAndCounts) {
    commit("a.txt", "one\ntwo\n", "add a\n\nwith a body");
    const std::string hash = testing::git(repo_, {"rev-parse", "HEAD"}).substr(0, 40);
    // A hash in capitals must be accepted, and the detail must still report the lower-case form
    // git uses.
    std::string upper = hash;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const GitCommitDetail detail = git_.reads().history().commitDetail("falcon", upper);
    EXPECT_EQ(detail.commit.hash, hash);
    // The subject is the first line only; the body after the blank line stays out of it.
    EXPECT_EQ(detail.commit.subject, "add a");
    ASSERT_EQ(detail.files.size(), 1u);
    EXPECT_EQ(detail.files[0].path, "a.txt");
    EXPECT_EQ(detail.files[0].additions, 2);
    // Six digits are too few, 65 are too many, and the g in the last one is not a hex digit.
    for (const std::string& bad : {std::string("abc123"), std::string(65, 'a'), std::string("abcdefg")}) {
        SCOPED_TRACE(bad);
        testing::RecordingGit recorder;
        EXPECT_EQ(failureOfCall([&] { git_.reads().history().commitDetail("falcon", bad); }),
                  "invalid invalid commit hash: " + bad);
        // No show command was recorded, so the refusal comes before git is asked to read the
        // commit.
        EXPECT_TRUE(recorder.calls("show").empty());
    }
    // The hash is well formed but names no commit. Only the error code is compared here, as the
    // first eight characters are "invalid" and the space.
    EXPECT_EQ(failureOfCall([&] { git_.reads().history().commitDetail("falcon", std::string(40, 'a')); }).substr(0, 8),
              "invalid ");
}

TEST_F(GitServiceHistory, BlameRefusesTheIndexAndPutsTheRefBeforeTheDoubleDash) {
    testing::writeText(repo_ / "-dash.txt", "one\n");
    // The file name starts with a dash, so git add needs the double dash to take it as a path.
    testing::git(repo_, {"add", "--", "-dash.txt"});
    testing::git(repo_, {"commit", "-q", "-m", "dash"});
    testing::RecordingGit recorder;
    const GitBlame atHead = git_.reads().files().blame("falcon", "HEAD", "-dash.txt");
    ASSERT_EQ(atHead.runs.size(), 1u);
    EXPECT_EQ(atHead.runs[0].count, 1);
    testing::writeText(repo_ / "-dash.txt", "one\nuncommitted\n");
    const GitBlame onDisk = git_.reads().files().blame("falcon", "WORKTREE", "-dash.txt");
    // The committed line and the uncommitted one have different origins, so they fall into two
    // runs.
    EXPECT_EQ(onDisk.runs.size(), 2u);
    // For the working tree no ref is passed at all, which makes git blame the file on disk. The
    // double dash stands before the path in both calls, so "-dash.txt" is not read as an option.
    EXPECT_EQ(recorder.calls("blame"), (std::vector<std::vector<std::string>>{
                                           {"blame", "--porcelain", "--no-textconv", "HEAD", "--", "-dash.txt"},
                                           {"blame", "--porcelain", "--no-textconv", "--", "-dash.txt"}}));
    EXPECT_EQ(failureOfCall([&] { git_.reads().files().blame("falcon", "INDEX", "-dash.txt"); }),
              "invalid blame needs a commit or the working tree, not the index");
    EXPECT_EQ(failureOfCall([&] { git_.reads().files().blame("falcon", "--since=x", "a"); }),
              "invalid invalid ref: --since=x");
    EXPECT_EQ(failureOfCall([&] { git_.reads().files().blame("falcon", "HEAD", "../x"); }),
              "invalid invalid path: ../x");
}

TEST_F(GitServiceHistory, BlameStopsAtTwentyThousandLines) {
    std::string text;
    for (int i = 0; i < 25'000; ++i) text += std::to_string(i) + "\n";
    commit("long.txt", text, "long");
    const GitBlame blame = git_.reads().files().blame("falcon", "HEAD", "long.txt");
    EXPECT_TRUE(blame.truncated);
    // Adds up the lines of the runs instead of counting runs, because neighbouring lines of one
    // commit share a run. Of 25,000 lines exactly 20,000 must be covered.
    std::int64_t lines = 0;
    for (const GitBlameRun& run : blame.runs) lines += run.count;
    EXPECT_EQ(lines, 20'000);
}

}  // namespace
}  // namespace tolvan
