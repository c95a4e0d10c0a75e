/*
 * Checks how diffs, file contents, line counts and driver trust are read from real git
 * repositories built in a temporary directory. The fixture makes one repository, stores it under
 * the id falcon and clears the process-wide status cache; a test then writes files or runs git
 * there and reads the result back through git_.reads(). Summaries are searched by path with
 * changeOf, and refusals are compared as one string from failureOfRead. A test that changes a
 * repository and then depends on a new status clears the cache again first.
 */
#include <sys/stat.h>

#include <fstream>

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

// Joins the error code, a space and the message, so one comparison covers both. A message that
// itself starts with "invalid" therefore reads "invalid invalid ref: --all". A call that does not
// throw gives "(none)"; an exception of another type passes through and fails the test.
std::string failureOfRead(const std::function<void()>& call) {
    try {
        call();
    } catch (const DaemonError& e) {
        return e.apiError().code + " " + e.message();
    }
    return "(none)";
}

// The pointer aims into s.files, so it is good only while that summary lives: pass a named
// summary, not a temporary. A path without a change gives nullptr, which the tests use to show
// that a file was left out.
const GitFileChange* changeOf(const GitDiffSummary& s, const std::string& path) {
    for (const GitFileChange& f : s.files)
        if (f.path == path) return &f;
    return nullptr;
}

class GitServiceDiff : public ::testing::Test {
protected:
    // The sandbox comes before the first git command, so initRepo already runs inside it. The
    // status cache belongs to the process and not to the fixture, so entries of an earlier test
    // would still be there without the last line.
    void SetUp() override {
        testing::useGitSandbox();
        repo_ = dir_ / "falcon";
        testing::initRepo(repo_);
        git_.checkouts().store().save(GitRepo{"falcon", "Falcon", repo_.string(), std::nullopt, std::nullopt});
        GitStatusCache::shared().invalidateAll();
    }
    // Stages just the named file, so unstaged edits elsewhere stay out of the commit, and returns
    // the new commit's full id.
    std::string commit(const std::string& file, const std::string& text, const std::string& message) {
        testing::writeText(repo_ / file, text);
        testing::git(repo_, {"add", file});
        testing::git(repo_, {"commit", "-q", "-m", message});
        return head();
    }
    // rev-parse prints 40 hex digits and a newline; the cut drops the newline so the id compares
    // equal to the ids in a summary.
    std::string head() const { return testing::git(repo_, {"rev-parse", "HEAD"}).substr(0, 40); }

    // Must stay above git_, as must clock_: members are built from top to bottom, and git_ is
    // built from both of them.
    testing::TempDir dir_;
    testing::FakeClock clock_;
    GitServices git_{dir_ / "data", clock_};
    std::filesystem::path repo_;
};

TEST_F(GitServiceDiff, TheSummaryCoversStagedUnstagedUntrackedRenamedAndConflictedFiles) {
    commit("staged.txt", "one\n", "s");
    commit("unstaged.txt", "one\n", "u");
    commit("old.txt", "move me\nplease\n", "o");
    // Keeps the committed line and adds one, which is why the summary must count exactly one
    // addition for this file.
    testing::writeText(repo_ / "staged.txt", "one\ntwo\n");
    testing::git(repo_, {"add", "staged.txt"});
    testing::writeText(repo_ / "unstaged.txt", "changed\n");
    // git mv stages the removal and the addition together with unchanged content, so git can pair
    // them as a rename.
    testing::git(repo_, {"mv", "old.txt", "new.txt"});
    testing::writeText(repo_ / "fresh.txt", "new\n");
    testing::writeText(repo_ / "intent.txt", "intent\n");
    // Intent-to-add puts the path in the index without its content, so the file is neither plainly
    // untracked nor staged. It must be listed once, not once by the diff and again among the
    // untracked files.
    testing::git(repo_, {"add", "-N", "intent.txt"});

    const GitDiffSummary all = git_.reads().diffs().diff("falcon", "HEAD", "WORKTREE", true, std::nullopt);
    EXPECT_EQ(all.base, head());
    EXPECT_EQ(all.head, "WORKTREE");
    EXPECT_TRUE(all.commits.empty());
    ASSERT_NE(changeOf(all, "staged.txt"), nullptr);
    EXPECT_EQ(changeOf(all, "staged.txt")->additions, 1);
    EXPECT_EQ(changeOf(all, "unstaged.txt")->status, GitFileChange::Status::Modified);
    ASSERT_NE(changeOf(all, "new.txt"), nullptr);
    EXPECT_EQ(changeOf(all, "new.txt")->status, GitFileChange::Status::Renamed);
    EXPECT_EQ(changeOf(all, "new.txt")->oldPath, "old.txt");
    ASSERT_NE(changeOf(all, "fresh.txt"), nullptr);
    EXPECT_TRUE(changeOf(all, "fresh.txt")->untracked);
    EXPECT_EQ(std::count_if(all.files.begin(), all.files.end(), [](auto& f) { return f.path == "intent.txt"; }), 1);
    EXPECT_EQ(all.files.back().path, "fresh.txt");  // untracked files come last

    // Against the index only staged content counts, so the edit to unstaged.txt and the untracked
    // fresh.txt must be missing.
    const GitDiffSummary staged = git_.reads().diffs().diff("falcon", "HEAD", "INDEX", true, std::nullopt);
    EXPECT_NE(changeOf(staged, "staged.txt"), nullptr);
    EXPECT_EQ(changeOf(staged, "unstaged.txt"), nullptr);
    EXPECT_EQ(changeOf(staged, "fresh.txt"), nullptr);

    // The opposite half: staged.txt is the same in the index and on disk, so it drops out. The
    // base stays the word INDEX because no commit stands for that side.
    const GitDiffSummary unstaged = git_.reads().diffs().diff("falcon", "INDEX", "WORKTREE", true, std::nullopt);
    EXPECT_EQ(unstaged.base, "INDEX");
    EXPECT_NE(changeOf(unstaged, "unstaged.txt"), nullptr);
    EXPECT_EQ(changeOf(unstaged, "staged.txt"), nullptr);
    EXPECT_NE(changeOf(unstaged, "fresh.txt"), nullptr);
}

TEST_F(GitServiceDiff, AConflictedFileIsAmongTheChanges) {
    commit("shared.txt", "base\n", "base");
    testing::git(repo_, {"checkout", "-q", "-b", "other"});
    commit("shared.txt", "theirs\n", "theirs");
    testing::git(repo_, {"checkout", "-q", "main"});
    commit("shared.txt", "ours\n", "ours");
    // Both branches changed the same line, so git stops with a conflict and a failing exit code,
    // which the helper raises as an exception. The file is left unmerged in the index, the state
    // the diff below has to cope with.
    EXPECT_ANY_THROW(testing::git(repo_, {"merge", "-q", "other"}));
    const GitDiffSummary s = git_.reads().diffs().diff("falcon", "HEAD", "WORKTREE", false, std::nullopt);
    EXPECT_NE(changeOf(s, "shared.txt"), nullptr);
}

TEST_F(GitServiceDiff, RangesResolveWithTheFewestGitRuns) {
    // The history forks here: feature gets f1 and f2, main gets m1, so root is the merge base of
    // the two branches.
    const std::string root = head();
    testing::git(repo_, {"checkout", "-q", "-b", "feature"});
    const std::string f1 = commit("f.txt", "1\n", "f1");
    const std::string f2 = commit("f.txt", "2\n", "f2");
    testing::git(repo_, {"checkout", "-q", "main"});
    const std::string m1 = commit("m.txt", "1\n", "m1");
    const struct {
        std::string name;
        std::string from, to;
        bool mergeBase;
        // Unset asks for files and commits together. Files leaves the log command out and Commits
        // leaves the diff command out, as the expected commands of those rows show.
        std::optional<GitDiffPart> only;
        // The two ends after resolving: a commit or tree id, or the words INDEX and WORKTREE kept
        // as they are. From main to feature the base is root with the merge base asked for, but
        // m1, main's own tip, without it.
        std::string base, headSide;
        std::vector<std::string> subjects;
        std::vector<std::string> commands;  // git commands of the call, in order, config scans aside
    } cases[] = {
        // The status's HEAD id is the base and the tip: no merge-base, rev-parse or log.
        {"HEAD to the working tree", "HEAD", "WORKTREE", true, {}, m1, "WORKTREE", {}, {"status", "diff"}},
        {"index to the working tree", "INDEX", "WORKTREE", true, {}, "INDEX", "WORKTREE", {}, {"diff", "ls-files"}},
        {"branches with their merge base",
         "main",
         "feature",
         true,
         {},
         root,
         f2,
         {"f2", "f1"},
         {"rev-parse", "merge-base", "diff", "log"}},
        {"a root commit's parent",
         root + "^",
         root,
         false,
         GitDiffPart::Commits,
         "4b825dc642cb6eb9a060e54bf8d69288fbee4904",
         root,
         {"first"},
         {"rev-parse", "hash-object", "log"}},
        {"only files", "main", "feature", false, GitDiffPart::Files, m1, f2, {}, {"rev-parse", "rev-parse", "diff"}},
        {"a tip that is its base", m1, "HEAD", false, {}, m1, m1, {}, {"rev-parse", "diff"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A status left in the cache would let the first row pass without running git status, and
        // its command list would not match.
        GitStatusCache::shared().invalidateAll();
        testing::RecordingGit recorder;
        const GitDiffSummary s = git_.reads().diffs().diff("falcon", c.from, c.to, c.mergeBase, c.only);
        EXPECT_EQ(s.from, c.from);
        EXPECT_EQ(s.to, c.to);
        EXPECT_EQ(s.base, c.base);
        EXPECT_EQ(s.head, c.headSide);
        std::vector<std::string> subjects;
        for (const GitCommit& commit : s.commits) subjects.push_back(commit.subject);
        EXPECT_EQ(subjects, c.subjects);
        std::vector<std::string> commands;
        for (const auto& args : recorder.calls()) {
            // --literal-pathspecs is an option of git itself and comes before the command, so the
            // command word is then the second argument.
            const std::string& word = args[0] == "--literal-pathspecs" ? args[1] : args[0];
            // Only rev-parse --verify, which resolves a name, counts as a command of the diff; a
            // rev-parse with another first argument is dropped along with the config reads.
            if (word == "config" || (word == "rev-parse" && args.size() > 1 && args[1] != "--verify")) continue;
            commands.push_back(word);
        }
        // Both lists are sorted before they are compared, so the check is on which commands ran
        // and how often. A second rev-parse would still fail it.
        std::sort(commands.begin(), commands.end());
        std::vector<std::string> expected = c.commands;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(commands, expected);
        if (c.from == "INDEX") {
            for (const auto& args : recorder.calls("diff")) EXPECT_EQ(args.size(), 8u);  // no range arguments
        }
    }
    // INDEX is accepted as the from side only when the other side is WORKTREE, and WORKTREE is not
    // accepted there at all.
    EXPECT_EQ(failureOfRead([&] { git_.reads().diffs().diff("falcon", "INDEX", "HEAD", true, {}); }),
              "invalid the working tree and the index can only be the head side (or staged → working tree)");
    EXPECT_EQ(failureOfRead([&] { git_.reads().diffs().diff("falcon", "WORKTREE", "HEAD", true, {}); }),
              "invalid the working tree and the index can only be the head side (or staged → working tree)");
    // Git would read a ref with a leading dash as an option and one with two dots as a range, so
    // neither may reach its command line.
    EXPECT_EQ(failureOfRead([&] { git_.reads().diffs().diff("falcon", "--all", "HEAD", true, {}); }),
              "invalid invalid ref: --all");
    EXPECT_EQ(failureOfRead([&] { git_.reads().diffs().diff("falcon", "HEAD", "a..b", true, {}); }),
              "invalid invalid ref: a..b");
    (void)f1;
}

TEST_F(GitServiceDiff, AnUnbornBranchListsWhatItsFirstCommitWouldHold) {
    const std::filesystem::path fresh = dir_ / "fresh";
    std::filesystem::create_directories(fresh);
    // After init HEAD names refs/heads/main, but that branch does not exist until the first
    // commit, so HEAD resolves to nothing.
    testing::git(fresh, {"init", "-q", "-b", "main"});
    testing::writeText(fresh / "a.txt", "1\n");
    testing::git(fresh, {"add", "a.txt"});
    // The disk copy now has one line more than the staged one. Against the empty tree the file is
    // still an addition, not a modification.
    testing::writeText(fresh / "a.txt", "1\n2\n");
    testing::writeText(fresh / "new.txt", "new\n");
    git_.checkouts().store().save(GitRepo{"fresh", "Fresh", fresh.string(), std::nullopt, std::nullopt});
    // Flattens a file into its path plus marks, such as "new.txt added untracked", so that order,
    // status and the untracked flag are checked in one comparison.
    const auto files = [](const GitDiffSummary& s) {
        std::vector<std::string> out;
        for (const GitFileChange& f : s.files)
            out.push_back(f.path + (f.status == GitFileChange::Status::Added ? " added" : " other") +
                          (f.untracked ? " untracked" : ""));
        return out;
    };
    const struct {
        const char* to;
        bool mergeBase;
        std::vector<std::string> files;
    } cases[] = {
        {"WORKTREE", true, {"a.txt added", "new.txt added untracked"}},
        {"WORKTREE", false, {"a.txt added", "new.txt added untracked"}},
        {"INDEX", false, {"a.txt added"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.to) + (c.mergeBase ? " from the merge base" : ""));
        GitStatusCache::shared().invalidateAll();
        const GitDiffSummary s = git_.reads().diffs().diff("fresh", "HEAD", c.to, c.mergeBase, {});
        EXPECT_EQ(s.base, "4b825dc642cb6eb9a060e54bf8d69288fbee4904");  // the empty tree
        EXPECT_EQ(files(s), c.files);
        EXPECT_TRUE(s.commits.empty());
        // The first file's patch, read from the card's ends and from the ends the summary resolved.
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"HEAD", c.to}, {s.base, s.head}}) {
            // The pair s.base and s.head must give the same kind of patch as the names the summary
            // was asked with, because a caller may pass either on to fileDiff.
            const GitFileDiff diff = git_.reads().files().fileDiff("fresh", from, to, "a.txt", {}, c.mergeBase);
            ASSERT_EQ(diff.hunks.size(), 1u) << from;
            // With no old side the hunk covers zero old lines: it adds two lines for the working
            // tree and one for the index.
            EXPECT_EQ(diff.hunks.front().oldCount, 0) << from;
        }
    }
    // Only HEAD against the working tree or the index stands for the empty
    // tree; other names that do not resolve still fail.
    EXPECT_EQ(failureOfRead([&] { git_.reads().diffs().diff("fresh", "main", "WORKTREE", false, GitDiffPart::Files); }),
              "invalid fatal: Needed a single revision");
    // The text of this failure is not pinned down, only that the call does fail.
    EXPECT_NE(failureOfRead([&] { git_.reads().diffs().diff("fresh", "HEAD", "main", false, GitDiffPart::Files); }),
              "(none)");
}

TEST_F(GitServiceDiff, FileDiffsCoverNewBinaryDeletedAndOpenEndedFiles) {
    commit("text.txt", "a\nb\nc\n", "text");
    commit("gone.txt", "x\n", "gone");
    commit("open.txt", "a\nb", "no final newline");
    testing::writeText(repo_ / "text.txt", "a\nB\nc\nd\n");
    testing::writeText(repo_ / "new.txt", "one\ntwo\n");
    std::filesystem::remove(repo_ / "gone.txt");
    testing::writeText(repo_ / "open.txt", "A\nb");
    // The length is given because the data starts with a NUL byte, which would otherwise end the
    // string at once.
    testing::writeText(repo_ / "blob.bin", std::string("\0\1\2", 3));

    const GitFileDiff text = git_.reads().files().fileDiff("falcon", "HEAD", "WORKTREE", "text.txt", {}, true);
    EXPECT_FALSE(text.hunks.empty());
    // newLines is the length of the new file, not of the patch: a, B, c and d. The checks below
    // cover the cases where it is absent: a new file, a binary one, a deleted one and one without
    // a final newline.
    EXPECT_EQ(text.newLines, 4);

    const GitFileDiff added = git_.reads().files().fileDiff("falcon", "HEAD", "WORKTREE", "new.txt", {}, true);
    ASSERT_EQ(added.hunks.size(), 1u);
    EXPECT_FALSE(added.newLines.has_value());  // nothing existed before
    // The same untracked file yields no hunks once an old path is given, although it yields one
    // hunk without it.
    EXPECT_TRUE(
        git_.reads().files().fileDiff("falcon", "HEAD", "WORKTREE", "new.txt", "older.txt", true).hunks.empty());

    const GitFileDiff binary = git_.reads().files().fileDiff("falcon", "HEAD", "WORKTREE", "blob.bin", {}, true);
    EXPECT_TRUE(binary.isBinary);
    EXPECT_TRUE(binary.hunks.empty());
    EXPECT_FALSE(binary.newLines.has_value());

    EXPECT_FALSE(
        git_.reads().files().fileDiff("falcon", "HEAD", "WORKTREE", "gone.txt", {}, true).newLines.has_value());
    EXPECT_FALSE(
        git_.reads().files().fileDiff("falcon", "HEAD", "WORKTREE", "open.txt", {}, true).newLines.has_value());
    EXPECT_EQ(
        failureOfRead([&] { git_.reads().files().fileDiff("falcon", "HEAD", "WORKTREE", "/etc/passwd", {}, true); }),
        "invalid invalid path: /etc/passwd");
    // The old path goes through the same check as the path itself, so it cannot climb out of the
    // repository either.
    EXPECT_EQ(failureOfRead([&] { git_.reads().files().fileDiff("falcon", "HEAD", "WORKTREE", "a", "../b", true); }),
              "invalid invalid path: ../b");
}

TEST_F(GitServiceDiff, FilesAtARefAreCappedAndBinaryFilesHaveNoText) {
    // 3 << 20 is 3,145,728 bytes, one mebibyte above the limit the text is cut to.
    std::string big(3 << 20, 'x');
    commit("big.txt", big, "big");
    commit("blob.bin", std::string("a\0b", 3), "blob");
    const GitFileContent cut = git_.reads().files().file("falcon", "HEAD", "big.txt");
    EXPECT_TRUE(cut.truncated);
    // size reports the whole file even when the text is cut, so a reader can tell how much is left
    // out.
    EXPECT_EQ(cut.size, 3 << 20);
    EXPECT_EQ(cut.text->size(), 2u << 20);
    // The NUL byte makes the content binary: the text is absent rather than empty, while the size
    // is still given.
    const GitFileContent blob = git_.reads().files().file("falcon", "INDEX", "blob.bin");
    EXPECT_FALSE(blob.text.has_value());
    EXPECT_EQ(blob.size, 3);
    // Only the disk copy shrinks; HEAD keeps the large blob. Reading six bytes back shows that
    // WORKTREE goes to the disk.
    testing::writeText(repo_ / "big.txt", "small\n");
    const GitFileContent disk = git_.reads().files().file("falcon", "WORKTREE", "big.txt");
    EXPECT_EQ(disk.text, "small\n");
    EXPECT_FALSE(disk.truncated);
    EXPECT_EQ(failureOfRead([&] { git_.reads().files().file("falcon", "-p", "big.txt"); }), "invalid invalid ref: -p");
    // A missing file is not_found, whereas a path that exists but is a directory is invalid.
    EXPECT_EQ(failureOfRead([&] { git_.reads().files().file("falcon", "WORKTREE", "missing.txt"); }),
              "not_found missing.txt is not in the working tree");
    std::filesystem::create_directories(repo_ / "folder");
    EXPECT_EQ(failureOfRead([&] { git_.reads().files().file("falcon", "WORKTREE", "folder"); }),
              "invalid folder is not a file");
}

// A link out of the checkout is refused, and a FIFO planted in the working
// tree is refused at once instead of stalling the read (the read would wait
// for a writer forever without the non-blocking open).
TEST_F(GitServiceDiff, WorktreeReadsStayInsideAndNeverWaitOnSpecialFiles) {
    // This file lies beside the checkout, not in it, so link.txt leads outside while inner.txt
    // below leads to a file inside and is followed.
    testing::writeText(dir_ / "secret.txt", "secret\n");
    std::filesystem::create_symlink(dir_ / "secret.txt", repo_ / "link.txt");
    std::filesystem::create_symlink(repo_ / "README", repo_ / "inner.txt");
    ASSERT_EQ(::mkfifo((repo_ / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(failureOfRead([&] { git_.reads().files().file("falcon", "WORKTREE", "link.txt"); }),
              "invalid invalid path: link.txt");
    EXPECT_EQ(git_.reads().files().file("falcon", "WORKTREE", "inner.txt").text, "hello\n");
    EXPECT_EQ(failureOfRead([&] { git_.reads().files().file("falcon", "WORKTREE", "pipe"); }),
              "invalid pipe is not a file");
    // The line count answers a link that leaves the checkout with no value, where file() throws. A
    // FIFO is an error in both.
    EXPECT_EQ(git_.reads().files().newLineCount(git_.checkouts().runner("falcon"), "WORKTREE", "link.txt"),
              std::nullopt);
    EXPECT_EQ(failureOfRead(
                  [&] { git_.reads().files().newLineCount(git_.checkouts().runner("falcon"), "WORKTREE", "pipe"); }),
              "invalid pipe is not a file");
}

TEST_F(GitServiceDiff, LineCountsStopAtSixteenMebibytes) {
    // 16 << 20 is 16,777,216 bytes. A file of exactly that size is still counted; one byte more
    // gives no count.
    const std::int64_t cap = 16ll << 20;
    for (const std::int64_t size : {cap, cap + 1}) {
        SCOPED_TRACE(size);
        std::string data(static_cast<std::size_t>(size), 'x');
        // One newline gives two lines: bytes 0 to 10, then the rest, which counts although no
        // newline ends it.
        data[10] = '\n';
        testing::writeText(repo_ / "huge.txt", data);
        const std::optional<std::int64_t> lines =
            git_.reads().files().newLineCount(git_.checkouts().runner("falcon"), "WORKTREE", "huge.txt");
        EXPECT_EQ(lines, size == cap ? std::optional<std::int64_t>(2) : std::nullopt);
    }
}

TEST_F(GitServiceDiff, DriversAreListedAndTrustedByFingerprint) {
    const GitLocalDrivers none = git_.reads().drivers().localDrivers("falcon");
    EXPECT_TRUE(none.drivers.empty());
    EXPECT_EQ(none.fingerprint, "");
    EXPECT_FALSE(none.trusted);
    // Trust is tied to a set of drivers, so there is nothing to agree to while the repository
    // defines none.
    EXPECT_EQ(failureOfRead([&] {
                  git_.reads().drivers().trustDrivers("falcon", GitTrustRequest{true, ""});
              }),
              "invalid Falcon sets no filters or diff drivers of its own");

    // The global driver is bait: only drivers from the repository's own config may be listed, so
    // exactly one key is expected below.
    testing::git(testing::sandboxHome(), {"config", "--global", "diff.global.textconv", "cat"});
    testing::git(repo_, {"config", "filter.crypt.clean", "cat"});
    const GitLocalDrivers shown = git_.reads().drivers().localDrivers("falcon");
    ASSERT_EQ(shown.drivers.size(), 1u);
    EXPECT_EQ(shown.drivers[0].key, "filter.crypt.clean");
    EXPECT_FALSE(shown.trusted);
    // The config changed behind the cache's back, so the status has to be read anew to report that
    // the local drivers are off.
    GitStatusCache::shared().invalidateAll();
    EXPECT_EQ(git_.checkouts().status("falcon").localDriversOff, true);

    // Trusting hands back the fingerprint that was shown, which binds the consent to those exact
    // settings.
    const GitRepo trusted = git_.reads().drivers().trustDrivers("falcon", GitTrustRequest{true, shown.fingerprint});
    EXPECT_EQ(trusted.trustLocalDrivers, true);
    EXPECT_EQ(trusted.trustedDrivers, shown.fingerprint);
    EXPECT_TRUE(git_.reads().drivers().localDrivers("falcon").trusted);
    EXPECT_FALSE(git_.checkouts().status("falcon").localDriversOff.has_value());

    // Same key, other command: the fingerprint no longer matches, so trust lapses by itself, and
    // agreeing with the old fingerprint is a conflict.
    testing::git(repo_, {"config", "filter.crypt.clean", "tac"});
    EXPECT_FALSE(git_.reads().drivers().localDrivers("falcon").trusted);
    EXPECT_EQ(failureOfRead([&] {
                  git_.reads().drivers().trustDrivers("falcon", GitTrustRequest{true, shown.fingerprint});
              }),
              "conflict the filters of Falcon changed since they were shown, look again");

    // Withdrawing needs no fingerprint and clears both stored fields instead of setting them to
    // false or empty.
    const GitRepo withdrawn = git_.reads().drivers().trustDrivers("falcon", GitTrustRequest{false, std::nullopt});
    EXPECT_FALSE(withdrawn.trustLocalDrivers.has_value());
    EXPECT_FALSE(withdrawn.trustedDrivers.has_value());
    // The global setting lies outside this fixture's repository, so it is taken back here to keep
    // it from later tests.
    testing::git(testing::sandboxHome(), {"config", "--global", "--unset", "diff.global.textconv"});
}

}  // namespace
}  // namespace tolvan
