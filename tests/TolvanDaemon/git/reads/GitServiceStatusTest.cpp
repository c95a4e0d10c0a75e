/*
 * Checks what GitCheckouts reports about a working tree: its status entries and running operation,
 * untracked files, nested repositories and the list of worktrees. The fixture stores a repository
 * row directly, the tests change the folder with plain git commands, and the answers are then read
 * through the service. Statuses live in the shared GitStatusCache, which outlasts a single
 * fixture, so a test that changes the folder between two reads drops that cache itself. Worktree
 * lists are cached separately and age with the fake clock. A RecordingGit placed before a call
 * shows which git commands it really ran.
 */
#include "TolvanDaemon/git/actions/GitServices.h"

#include <climits>
#include <cstdlib>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/GitStatusCache.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/TolvanDaemon/support/RecordingGit.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using Status = GitFileChange::Status;

// The result points into `status`, so it is valid only as long as that object lives and is not
// changed. It is null when no entry has the path.
const GitStatusEntry* entryOf(const GitStatus& status, const std::string& path) {
    for (const GitStatusEntry& e : status.entries)
        if (e.path == path) return &e;
    return nullptr;
}

// The marker lookups among a recorder's runs (config scans run rev-parse too).
std::size_t markerLookups(const testing::RecordingGit& recorder) {
    // Each recorded run is its argument list beginning with the subcommand, so "--git-path" is
    // looked for at index 1, and shorter runs are skipped before indexing.
    std::size_t n = 0;
    for (const auto& args : recorder.calls("rev-parse"))
        if (args.size() > 1 && args[1] == "--git-path") ++n;
    return n;
}

class GitServiceStatus : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useGitSandbox();
        repo_ = dir_ / "falcon";
        testing::initRepo(repo_);
        add("falcon", repo_);
    }
    // Writes the row directly, without saveRepo's checks and its resolving of the folder. That
    // lets a test register a linked worktree under its own path, which saveRepo would turn into
    // the main working tree. Both trust fields start out unset.
    void add(const std::string& id, const std::filesystem::path& path) {
        git_.checkouts().store().save(GitRepo{id, id, path.string(), std::nullopt, std::nullopt});
    }
    void commitFile(const std::string& name, const std::string& text, const std::string& message) {
        testing::writeText(repo_ / name, text);
        testing::git(repo_, {"add", name});
        testing::git(repo_, {"commit", "-q", "-m", message});
    }
    // "shared.txt" conflicts between main and "other".
    void stopOnConflict(const std::vector<std::string>& command) {
        // The base commit comes before the branch, so both sides change the same line of a common
        // ancestor. Without it the file would be new on both sides.
        commitFile("shared.txt", "base\n", "base");
        testing::git(repo_, {"checkout", "-q", "-b", "other"});
        commitFile("shared.txt", "theirs\n", "theirs");
        testing::git(repo_, {"checkout", "-q", "main"});
        commitFile("shared.txt", "ours\n", "ours");
        std::vector<std::string> args = command;
        // git exits with an error when it stops on a conflict, and the sandbox helper reports that
        // by throwing. The exception is swallowed, and the repository is left in the middle of the
        // operation for the caller to inspect.
        try {
            testing::git(repo_, args);
        } catch (const std::runtime_error&) {
            // stopped on the conflict, as intended
        }
    }

    testing::TempDir dir_;
    testing::FakeClock clock_;
    GitServices git_{dir_ / "data", clock_};
    std::filesystem::path repo_;
};

TEST_F(GitServiceStatus, ReadsEveryKindOfChangeAsGitReportsIt) {
    // These files are committed before the conflict is set up, for two reasons: a commit cannot be
    // made while a merge has unresolved paths, and files already present on both branches are left
    // alone by the merge.
    commitFile("staged.txt", "one\n", "staged");
    commitFile("unstaged.txt", "one\n", "unstaged");
    commitFile("both.txt", "one\n", "both");
    commitFile("old name.txt", "rename me\n", "rename");
    stopOnConflict({"merge", "-q", "other"});
    // The edits wait until the merge has stopped, because git refuses to start a merge while the
    // index holds other staged changes.
    testing::writeText(repo_ / "staged.txt", "two\n");
    testing::git(repo_, {"add", "staged.txt"});
    testing::writeText(repo_ / "unstaged.txt", "two\n");
    testing::writeText(repo_ / "both.txt", "two\n");
    testing::git(repo_, {"add", "both.txt"});
    // "two" is in the index and "three" only on disk, so the file differs from HEAD to index and
    // again from index to disk. That gives Modified on both sides.
    testing::writeText(repo_ / "both.txt", "three\n");
    testing::git(repo_, {"mv", "old name.txt", "new name.txt"});
    std::filesystem::create_directories(repo_ / "dir");
    // The space and the non-ASCII letter check that a path arrives as raw bytes, not in the quoted
    // and escaped form git prints by default.
    testing::writeText(repo_ / "dir" / "untracked ö.txt", "new\n");

    const GitStatus status = git_.checkouts().status("falcon");
    EXPECT_EQ(status.branch, "main");
    EXPECT_EQ(status.operation, GitOperation::Merge);
    EXPECT_FALSE(status.localDriversOff.has_value());
    const struct {
        std::string path;
        std::optional<Status> staged;
        std::optional<Status> unstaged;
        bool untracked;
        bool conflicted;
        std::optional<std::string> oldPath;
    } cases[] = {
        {"staged.txt", Status::Modified, std::nullopt, false, false, std::nullopt},
        {"unstaged.txt", std::nullopt, Status::Modified, false, false, std::nullopt},
        {"both.txt", Status::Modified, Status::Modified, false, false, std::nullopt},
        {"new name.txt", Status::Renamed, std::nullopt, false, false, "old name.txt"},
        {"dir/untracked ö.txt", std::nullopt, std::nullopt, true, false, std::nullopt},
        {"shared.txt", std::nullopt, std::nullopt, false, true, std::nullopt},
    };
    // Together with the lookups below this rules out extra entries: six entries in all, and each
    // of six different paths is found.
    EXPECT_EQ(status.entries.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const GitStatusEntry* e = entryOf(status, c.path);
        ASSERT_NE(e, nullptr);
        // For a conflicted file only the flags and the old path are checked; what its staged and
        // unstaged fields hold is left open here.
        if (!c.conflicted) {
            EXPECT_EQ(e->staged, c.staged);
            EXPECT_EQ(e->unstaged, c.unstaged);
        }
        EXPECT_EQ(e->untracked, c.untracked);
        EXPECT_EQ(e->conflicted, c.conflicted);
        EXPECT_EQ(e->oldPath, c.oldPath);
    }
}

// How long a status is shared is the status cache's to say (its own test
// moves a clock through the two seconds); here: the box's calls share one
// run until a write drops it, and the next call runs git again.
TEST_F(GitServiceStatus, RunsOneFixedCommandLineAndSharesItsResultUntilAWriteDropsIt) {
    testing::RecordingGit recorder;
    // The cache is shared beyond this fixture, so it is emptied first; otherwise the count of runs
    // could depend on what came before.
    GitStatusCache::shared().invalidateAll();
    git_.checkouts().status("falcon");
    git_.checkouts().status("falcon");
    const std::vector<std::vector<std::string>> expected = {
        {"status", "--porcelain=v2", "-z", "--branch", "--untracked-files=all", "--ignore-submodules=dirty"}};
    // Two status calls but one recorded run: the second answer came from the cache.
    EXPECT_EQ(recorder.calls("status"), expected);
    EXPECT_EQ(markerLookups(recorder), 1u);  // the marker paths, once per checkout
    testing::writeText(repo_ / "README", "changed\n");
    // The file was written behind the service's back, so nothing else drops the cached status at
    // this point.
    GitStatusCache::shared().invalidateAll();
    EXPECT_EQ(entryOf(git_.checkouts().status("falcon"), "README")->unstaged, Status::Modified);
    EXPECT_EQ(recorder.calls("status").size(), 2u);
    // Still one lookup after the drop: the marker paths are remembered apart from the statuses,
    // and emptying the status cache does not forget them.
    EXPECT_EQ(markerLookups(recorder), 1u);
}

TEST_F(GitServiceStatus, ARebaseStoppedOnAConflictIsARebaseEvenBesideAMergeHead) {
    stopOnConflict({"rebase", "-q", "other"});
    GitStatusCache::shared().invalidateAll();
    EXPECT_EQ(git_.checkouts().status("falcon").operation, GitOperation::Rebase);
    // Puts a merge marker beside the running rebase. Rebase has to win, so the order in which the
    // markers are tested matters.
    testing::writeText(repo_ / ".git" / "MERGE_HEAD", testing::git(repo_, {"rev-parse", "other"}));
    GitStatusCache::shared().invalidateAll();
    EXPECT_EQ(git_.checkouts().status("falcon").operation, GitOperation::Rebase);
    // The abort also clears the MERGE_HEAD written above; if it stayed behind, the last check
    // would see a merge.
    testing::git(repo_, {"rebase", "--abort"});
    GitStatusCache::shared().invalidateAll();
    EXPECT_EQ(git_.checkouts().status("falcon").operation, std::nullopt);
}

TEST_F(GitServiceStatus, AStatusCutAtTheOutputCapIsAnErrorNotAShortList) {
    // The script answers any command line containing the word "status" with 70,000,000 zero bytes
    // and lets other commands through. The spaces around $* let the word match in first or last
    // place too. Because it exits with 0, the size of the output is the only sign that something
    // is wrong.
    testing::RecordingGit oversized("case \" $* \" in *\" status \"*) head -c 70000000 /dev/zero; exit 0;; esac");
    GitStatusCache::shared().invalidateAll();
    try {
        git_.checkouts().status("falcon");
        ADD_FAILURE() << "a cut status was answered";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::TooLarge);
        EXPECT_NE(e.message().find("too many changes"), std::string::npos) << e.message();
    }
}

TEST_F(GitServiceStatus, OwnFiltersAreOffUntilTrustedWithTheCurrentFingerprint) {
    testing::git(repo_, {"config", "filter.crypt.clean", "cat"});
    GitStatusCache::shared().invalidateAll();
    // The filter is defined in the repository's own config and no trust is stored, so the status
    // says that local drivers were left out.
    EXPECT_EQ(git_.checkouts().status("falcon").localDriversOff, true);
    // The fingerprint is computed from the config as it stands now, with the filter already set;
    // taken before that, it would not match.
    const std::string fingerprint = GitConfigScan::load(repo_.string()).driverFingerprint();
    git_.checkouts().store().save(GitRepo{"falcon", "falcon", repo_.string(), true, fingerprint});
    EXPECT_FALSE(git_.checkouts().status("falcon").localDriversOff.has_value());  // a new key: no stale answer
    // The trust flag alone is not enough: it is still true here, but the stored fingerprint no
    // longer matches the config, so the drivers are off again.
    git_.checkouts().store().save(GitRepo{"falcon", "falcon", repo_.string(), true, "0000"});
    EXPECT_EQ(git_.checkouts().status("falcon").localDriversOff, true);
}

TEST_F(GitServiceStatus, UntrackedFilesLeaveNestedRepositoriesOut) {
    testing::writeText(repo_ / "a.txt", "a\n");
    std::filesystem::create_directories(repo_ / "sub" / "deeper");
    testing::writeText(repo_ / "sub" / "deeper" / "b.txt", "b\n");
    testing::writeText(repo_ / "ignored.log", "x\n");
    // Hides ignored.log from the list, while .gitignore itself is untracked and therefore appears
    // in it.
    testing::writeText(repo_ / ".gitignore", "*.log\n");
    testing::initRepo(repo_ / "nested");
    const GitRunner read = git_.checkouts().runner("falcon");
    EXPECT_EQ(git_.checkouts().untrackedFiles(read, std::nullopt),
              (std::vector<std::string>{".gitignore", "a.txt", "sub/deeper/b.txt"}));
    // The folder narrows the search, but the results stay relative to the top of the checkout:
    // "sub/deeper/b.txt", not "deeper/b.txt".
    EXPECT_EQ(git_.checkouts().untrackedFiles(read, "sub"), (std::vector<std::string>{"sub/deeper/b.txt"}));
    // The path is taken literally, never as a pattern.
    EXPECT_TRUE(git_.checkouts().untrackedFiles(read, "*.txt").empty());
    GitStatusCache::shared().invalidateAll();
    // The nested repository is not lost: its folder is named here, while its files stay out of the
    // untracked list.
    EXPECT_EQ(git_.checkouts().status("falcon").nestedRepos, (std::vector<std::string>{"nested"}));

    const std::filesystem::path empty = dir_ / "empty";
    std::filesystem::create_directories(empty);
    // Only initialised, with no commit, so there is no HEAD to resolve. Listing must still work
    // and give an empty list.
    testing::git(empty, {"init", "-q"});
    add("empty", empty);
    EXPECT_TRUE(git_.checkouts().untrackedFiles(git_.checkouts().runner("empty"), std::nullopt).empty());
}

TEST_F(GitServiceStatus, WorktreeListsAreKeptForThreeSeconds) {
    testing::RecordingGit recorder;
    git_.checkouts().worktrees("falcon");
    // At 2999 ms the first list still serves. One more millisecond makes its age exactly 3000, and
    // that already counts as expired, so the limit itself is outside the lifetime.
    clock_.advance(2999);
    git_.checkouts().worktrees("falcon");
    EXPECT_EQ(recorder.calls("worktree").size(), 1u);
    clock_.advance(1);
    git_.checkouts().worktrees("falcon");
    EXPECT_EQ(recorder.calls("worktree").size(), 2u);
    EXPECT_EQ(recorder.calls("worktree").front(), (std::vector<std::string>{"worktree", "list", "--porcelain", "-z"}));
}

// A worktree made while nothing watched the repository, within the cached
// list's 3 s: no event will ever tell of it, so the watch's start must.
TEST_F(GitServiceStatus, AWorktreeMadeBeforeTheRepositoryWasWatchedIsListedOnceItIs) {
    EXPECT_EQ(git_.checkouts().worktrees("falcon").size(), 1u);
    testing::git(repo_, {"worktree", "add", "-q", "-b", "side", (dir_ / "side").string()});
    // The call has no earlier generation and no waiting time, so it is made only for its effect of
    // starting the watch. The clock has not moved, so the second worktree can appear only because
    // the cached list was dropped.
    git_.checkouts().changeWatch().changes({"falcon"}, std::nullopt, 0);
    EXPECT_EQ(git_.checkouts().worktrees("falcon").size(), 2u);
}

TEST_F(GitServiceStatus, ARepoRegisteredByALinkedWorktreeListsThatWorktreeFirst) {
    const std::filesystem::path linked = dir_ / "linked";
    testing::git(repo_, {"worktree", "add", "-q", "-b", "work", linked.string()});
    // "Falcon" and the main folder "falcon" give the same slug, which forces the numbered id
    // checked below.
    testing::git(repo_, {"worktree", "add", "-q", "-b", "other", (dir_ / "Falcon").string()});
    add("heron", linked);
    const std::vector<GitWorktree> list = git_.checkouts().worktrees("heron");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, "heron");
    // The registered worktree takes the repo id and the main flag, although git itself treats
    // another folder as the main one.
    EXPECT_EQ(list[0].path, linked.string());
    EXPECT_TRUE(list[0].isMain);
    EXPECT_EQ(list[0].branch, "work");
    // git's own main worktree, under a slug of its name that no other entry has.
    EXPECT_EQ(list[1].path, repo_.string());
    // "heron--falcon" already belongs to the folder "Falcon", so git's main worktree gets the
    // suffix -2 and the other entry keeps its id.
    EXPECT_EQ(list[1].id, "heron--falcon-2");
    EXPECT_FALSE(list[1].isMain);
    EXPECT_EQ(list[2].id, "heron--falcon");
    // The made-up id has to work as a lookup key too, not only as a label in the list.
    EXPECT_EQ(git_.checkouts().checkout("heron--falcon-2").path, repo_.string());
}

// Works on hand-made entries and bare folders, without running git. The folders must exist,
// because the arrangement depends on the disk: once "main" is deleted, its entry disappears.
TEST(GitServiceArrange, TheRegisteredFolderBecomesTheMainEntry) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir / "main" / ".git");
    std::filesystem::create_directories(dir / "wt");
    const auto entry = [&](const std::string& id, const std::string& folder, bool isMain) {
        GitWorktree w;
        w.id = id;
        w.repo = "r";
        w.name = folder;
        w.path = (dir / folder).string();
        w.isMain = isMain;
        return w;
    };
    // "wt/../wt" names the same folder as the entry "wt" but differs as text, so a plain string
    // comparison would miss it. The spelling must still come back unchanged in the arranged entry.
    const GitRepo viaLink{"r", "r", (dir / "wt" / ".." / "wt").string(), std::nullopt, std::nullopt};
    const std::vector<GitWorktree> parsed = {entry("r", "main", true), entry("r--wt", "wt", false)};

    const std::vector<GitWorktree> arranged = GitCheckouts::arrangeMainWorktree(parsed, viaLink);
    ASSERT_EQ(arranged.size(), 2u);
    EXPECT_EQ(arranged[0].id, "r");
    EXPECT_EQ(arranged[0].path, viaLink.path);  // as registered
    EXPECT_TRUE(arranged[0].isMain);
    EXPECT_EQ(arranged[1].id, "r--main");
    EXPECT_FALSE(arranged[1].isMain);

    // git's main worktree is gone: it is left out.
    std::filesystem::remove_all(dir / "main");
    const std::vector<GitWorktree> withoutMain = GitCheckouts::arrangeMainWorktree(parsed, viaLink);
    ASSERT_EQ(withoutMain.size(), 1u);
    EXPECT_EQ(withoutMain[0].id, "r");

    // Registered elsewhere: unchanged.
    const GitRepo elsewhere{"r", "r", (dir / "other").string(), std::nullopt, std::nullopt};
    EXPECT_EQ(GitCheckouts::arrangeMainWorktree(parsed, elsewhere), parsed);
}

}  // namespace
}  // namespace tolvan
