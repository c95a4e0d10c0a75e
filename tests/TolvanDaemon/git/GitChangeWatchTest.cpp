/*
 * Exercises a long poll for git changes on real repositories. A poll names repository ids and a
 * cursor, starts watching those it can find, and answers with the current generation and the ids
 * changed since the cursor. Changes come from file events under .git or from note(), and each one
 * counted raises the generation. The fixture supplies the lookup from id to .git folder, a
 * callback that records what the watch reports, and a fake clock for the expiry tests.
 */
#include "TolvanDaemon/git/GitChangeWatch.h"

#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;

// Repositories by id, each a real git repository in a temporary folder.
class Repos {
public:
    std::string add(const std::string& id) {
        const auto path = dir_ / id;
        testing::initRepo(path);
        std::scoped_lock lock(mutex_);
        paths_[id] = path;
        return path.string();
    }
    // The lookup handed to the watch. An unknown id gives nullopt rather than an exception, and
    // the function keeps a pointer to this object, which must therefore outlive the watch.
    GitChangeWatch::CommonDir commonDir() {
        return [this](const std::string& id) -> std::optional<std::string> {
            std::scoped_lock lock(mutex_);
            const auto it = paths_.find(id);
            if (it == paths_.end()) return std::nullopt;
            return (it->second / ".git").string();
        };
    }
    std::filesystem::path path(const std::string& id) {
        std::scoped_lock lock(mutex_);
        return paths_.at(id);
    }

private:
    testing::TempDir dir_;
    std::mutex mutex_;
    std::map<std::string, std::filesystem::path> paths_;
};

class GitChangeWatchTest : public ::testing::Test {
protected:
    void SetUp() override { testing::useGitSandbox(); }
    // Records each reported repository with the generation at that moment. The lock is needed
    // because file events arrive outside the test's own thread; -1 would mean that the callback
    // ran before watch_ was assigned.
    GitChangeWatch::OnChange recordChanges() {
        return [this](const std::string& repo) {
            std::scoped_lock lock(mutex_);
            changedRepos_.push_back(repo);
            // The callback runs before the generation rises.
            generationsSeen_.push_back(watch_ ? watch_->generation() : -1);
        };
    }
    void makeWatch() { watch_ = std::make_unique<GitChangeWatch>(repos_.commonDir(), recordChanges(), clock_, 10ms); }

    Repos repos_;
    testing::FakeClock clock_;
    std::mutex mutex_;
    std::vector<std::string> changedRepos_;
    std::vector<std::int64_t> generationsSeen_;
    // Declared last so that it is destroyed first: its callbacks use the members above.
    std::unique_ptr<GitChangeWatch> watch_;
};

TEST_F(GitChangeWatchTest, TheFirstPollAnswersAtOnceWithACursor) {
    repos_.add("falcon");
    makeWatch();
    // Without a cursor there is nothing to wait for, so the 60000 ms go unused and the generation,
    // 0, becomes the next poll's cursor.
    EXPECT_EQ(watch_->changes({"falcon"}, std::nullopt, 60000), (GitChanges{0, {}}));
    EXPECT_TRUE(watch_->isWatching("falcon"));
}

TEST_F(GitChangeWatchTest, APollFromBeforeARestartGetsEveryId) {
    makeWatch();
    // Cursor 7 is above the current generation 0, so it cannot come from this watch. Every id
    // asked about is returned, even though neither exists here.
    EXPECT_EQ(watch_->changes({"a", "b"}, 7, 60000), (GitChanges{0, {"a", "b"}}));
}

TEST_F(GitChangeWatchTest, NotedChangesCountOnlyForWatchedRepositories) {
    repos_.add("myrepo");
    makeWatch();
    // The part before the two dashes names the repository, as the later note shows by reporting
    // myrepo. Nothing watches it yet, so this note is dropped.
    watch_->note("myrepo--feature");
    EXPECT_EQ(watch_->generation(), 0);
    EXPECT_TRUE(changedRepos_.empty());
    watch_->changes({"myrepo"}, std::nullopt, 0);
    // Starting to watch clears the caches (what they held may predate a
    // change no event reports) without counting as a change.
    EXPECT_EQ(changedRepos_, std::vector<std::string>{"myrepo"});
    EXPECT_EQ(watch_->generation(), 0);
    watch_->note("myrepo--feature");
    EXPECT_EQ(watch_->generation(), 1);
    EXPECT_EQ(changedRepos_, (std::vector<std::string>{"myrepo", "myrepo"}));
    EXPECT_EQ(generationsSeen_, (std::vector<std::int64_t>{0, 0}));
    // Wait 0 and a negative wait answer at once; a twice-named id is listed twice.
    EXPECT_EQ(watch_->changes({"myrepo", "other", "myrepo"}, 0, 0), (GitChanges{1, {"myrepo", "myrepo"}}));
    // The cursor equals the generation of the last change, and only changes above the cursor are
    // listed.
    EXPECT_EQ(watch_->changes({"myrepo"}, 1, -5), (GitChanges{1, {}}));
    // Without an entry an id counts as changed at 0: every id for a cursor below it.
    EXPECT_EQ(watch_->changes({"other"}, -1, 0), (GitChanges{1, {"other"}}));
}

TEST_F(GitChangeWatchTest, ACommitWakesAWaitingPoll) {
    const std::string path = repos_.add("falcon");
    makeWatch();
    // This poll starts the watch before the commit is made, and its generation is the cursor. A
    // commit that lands before the second poll begins to wait is therefore not lost: that poll
    // finds it and answers at once.
    const GitChanges first = watch_->changes({"falcon"}, std::nullopt, 0);
    auto waiting = std::async(std::launch::async, [&] { return watch_->changes({"falcon"}, first.generation, 25000); });
    testing::writeText(std::filesystem::path(path) / "new.txt", "new\n");
    testing::git(path, {"add", "new.txt"});
    testing::git(path, {"commit", "-q", "-m", "second"});
    const GitChanges answer = waiting.get();
    EXPECT_EQ(answer.repos, std::vector<std::string>{"falcon"});
    // Not compared with an exact number, since one commit writes several files under .git and may
    // be counted more than once.
    EXPECT_GT(answer.generation, first.generation);
    // Late events of the same commit may still be adding to the vectors.
    std::scoped_lock lock(mutex_);
    ASSERT_FALSE(generationsSeen_.empty());
    EXPECT_EQ(generationsSeen_.front(), 0);
}

TEST_F(GitChangeWatchTest, ACancelledPollAnswersWithWhatChangedSoFar) {
    repos_.add("falcon");
    makeWatch();
    watch_->changes({"falcon"}, std::nullopt, 0);
    std::stop_source stop;
    auto waiting =
        std::async(std::launch::async, [&] { return watch_->changes({"falcon"}, 0, 25000, stop.get_token()); });
    // Works whether or not the poll is already waiting, because a stop request stays set on its
    // token.
    stop.request_stop();
    EXPECT_EQ(waiting.get(), (GitChanges{0, {}}));
}

// Paths are relative to the .git folder, and the empty one is that folder itself. A single path
// outside the object stores makes the batch count, objectsx shows that whole folder names are
// compared, and a rescan counts even with no paths.
TEST_F(GitChangeWatchTest, DownloadsIntoObjectsAloneDoNotCount) {
    const struct Case {
        std::set<std::string> dirs;
        std::set<std::string> recursive;
        bool rescan;
        bool matters;
    } cases[] = {
        {{"objects/ab", "objects/pack"}, {}, false, false},
        {{"lfs/objects/aa"}, {"lfs/tmp"}, false, false},
        {{"objects"}, {"objects/cd"}, false, false},
        {{"objects/ab", ""}, {}, false, true},
        {{"refs/heads"}, {}, false, true},
        {{}, {"logs"}, false, true},
        {{"objectsx"}, {}, false, true},
        {{}, {}, true, true},
        {{}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.dirs));
        EXPECT_EQ(GitChangeWatch::matters(RootWatcher::Batch{c.dirs, c.recursive, c.rescan}), c.matters);
    }
}

TEST_F(GitChangeWatchTest, ForgetsRepositoriesNobodyAskedAboutFor300Seconds) {
    repos_.add("old");
    repos_.add("fresh");
    makeWatch();
    watch_->changes({"old"}, std::nullopt, 0);
    watch_->note("old");
    EXPECT_EQ(watch_->changes({"old"}, 0, 0).repos, std::vector<std::string>{"old"});
    // One second past the limit. Time alone removes nothing here; it is the next poll, for another
    // repository, that drops the old one.
    clock_.advance(301'000);
    watch_->changes({"fresh"}, std::nullopt, 0);
    EXPECT_FALSE(watch_->isWatching("old"));
    EXPECT_TRUE(watch_->isWatching("fresh"));
    // Its change is forgotten; naming it again watches it afresh.
    EXPECT_EQ(watch_->changes({"old"}, 0, 0).repos, std::vector<std::string>{});
    EXPECT_TRUE(watch_->isWatching("old"));
}

// The 300 seconds pass on the steady side: a wall clock stepped a day forward
// does not forget a watch at once, one stepped back does not keep it a day.
TEST_F(GitChangeWatchTest, AWallClockStepNeitherForgetsNorKeepsAWatch) {
    repos_.add("old");
    repos_.add("fresh");
    makeWatch();
    // The second round begins with old forgotten, so its first poll watches it afresh.
    for (const std::int64_t step : {testing::kDayMillis, -testing::kDayMillis}) {
        SCOPED_TRACE(step);
        watch_->changes({"old"}, std::nullopt, 0);
        clock_.stepWall(step);
        // Exactly 300 seconds still keeps the watch; the extra millisecond below ends it.
        clock_.advance(300'000);
        watch_->changes({"fresh"}, std::nullopt, 0);
        EXPECT_TRUE(watch_->isWatching("old"));
        clock_.advance(1);
        watch_->changes({"fresh"}, std::nullopt, 0);
        EXPECT_FALSE(watch_->isWatching("old"));
    }
}

TEST_F(GitChangeWatchTest, AnUnknownRepositoryIsNotWatchedButTheFeedStillAnswers) {
    makeWatch();
    EXPECT_EQ(watch_->changes({"ghost"}, std::nullopt, 0), (GitChanges{0, {}}));
    EXPECT_FALSE(watch_->isWatching("ghost"));
    // The lookup found no folder for ghost, so it is not watched and the note leaves the
    // generation at 0.
    watch_->note("ghost");
    EXPECT_EQ(watch_->generation(), 0);
}

}  // namespace
}  // namespace tolvan
