#include "TolvanDaemon/git/GitConfigCache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Files the tests make were changed "just now"; a clock a minute ahead lets
// their scans be kept, as they would be a while later.
std::int64_t aMinuteFromNow() { return Timestamp::now().millisSinceEpoch + 60'000; }

// Moves a file's modification time on, as an edit would.
void touchLater(const std::filesystem::path& file, int seconds) {
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += seconds;
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class GitConfigCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useGitSandbox();
        repo_ = (dir_ / "repo").string();
        testing::initRepo(repo_);
    }
    testing::TempDir dir_;
    std::string repo_;
    testing::FakeClock clock_{aMinuteFromNow()};
};

TEST_F(GitConfigCacheTest, LoadLocatesTheRepositoryAndStampsItsFiles) {
    const GitConfigScan scan = GitConfigScan::load(repo_);
    EXPECT_TRUE(scan.located);
    EXPECT_TRUE(scan.cacheable());
    const auto has = [&](const std::string& f) {
        return std::find(scan.files.begin(), scan.files.end(), f) != scan.files.end();
    };
    EXPECT_TRUE(has(repo_ + "/.git/config"));
    EXPECT_TRUE(has(repo_ + "/.git/config.worktree"));
    EXPECT_TRUE(has((testing::sandboxHome() / ".gitconfig").string()));
    EXPECT_TRUE(has((testing::sandboxHome() / ".config/git/config").string()));
    EXPECT_FALSE(has(repo_ + "/.git/HEAD"));
}

TEST_F(GitConfigCacheTest, ReusesAScanUntilOneOfItsFilesChanges) {
    GitConfigCache cache(clock_);
    cache.scan(repo_);
    cache.scan(repo_);
    EXPECT_EQ(cache.scans(), 1);
    testing::writeText(dir_ / "unrelated", "x");
    cache.scan(repo_);
    EXPECT_EQ(cache.scans(), 1);
    touchLater(std::filesystem::path(repo_) / ".git/config", 5);
    cache.scan(repo_);
    EXPECT_EQ(cache.scans(), 2);
    cache.invalidateAll();
    cache.scan(repo_);
    EXPECT_EQ(cache.scans(), 3);
}

TEST_F(GitConfigCacheTest, AFileChangedJustBeforeTheScanLeavesItUncached) {
    testing::FakeClock now;  // now: the repository's files are younger than a second
    now.set(Timestamp::now());
    GitConfigCache cache(now);
    cache.scan(repo_);
    cache.scan(repo_);
    EXPECT_EQ(cache.scans(), 2);
}

TEST_F(GitConfigCacheTest, ConditionalIncludesDecideWhatIsStampedAndKept) {
    const struct Case {
        const char* condition;
        bool stampsHead;
        bool realCheckout;
        bool kept;
    } cases[] = {
        {"onbranch:main", true, false, true},
        {"gitdir:~/work/", false, true, true},
        {"hasconfig:other", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        testing::TempDir dir;
        const std::string repo = (dir / "repo").string();
        testing::initRepo(repo);
        testing::git(repo, {"config", std::string("includeIf.") + c.condition + ".path", "extra.inc"});
        GitConfigCache cache(clock_);
        const GitConfigScan scan = cache.scan(repo);
        EXPECT_EQ(std::find(scan.files.begin(), scan.files.end(), repo + "/.git/HEAD") != scan.files.end(),
                  c.stampsHead);
        EXPECT_EQ(scan.realCheckout.has_value(), c.realCheckout);
        cache.scan(repo);
        EXPECT_EQ(cache.scans(), c.kept ? 1 : 2);
    }
}

// A loader that holds its first call until released.
class HeldLoader {
public:
    GitConfigCache::Loader loader() {
        return [this](const std::string& repo) {
            std::unique_lock lock(mutex_);
            const int call = ++calls_;
            changed_.notify_all();
            if (call == 1) changed_.wait(lock, [&] { return released_; });
            GitConfigScan scan;
            scan.located = true;
            scan.entries.push_back({"local", "filter.x.clean", "call " + std::to_string(call), GitConfigKind::Driver});
            return scan;
        };
    }
    void waitForCalls(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return calls_ >= n; });
    }
    void release() {
        std::scoped_lock lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
    bool released_ = false;
};

TEST_F(GitConfigCacheTest, ConcurrentCallersShareOneScanPerGeneration) {
    HeldLoader held;
    GitConfigCache cache(clock_, held.loader());
    auto first = std::async(std::launch::async, [&] { return cache.scan(repo_); });
    held.waitForCalls(1);
    auto second = std::async(std::launch::async, [&] { return cache.scan(repo_); });
    // The first scan is held until the second request waits for it: released
    // sooner, the second could come after it and start a scan of its own.
    while (cache.joins() == 0) std::this_thread::yield();
    EXPECT_EQ(cache.scans(), 1);
    held.release();
    EXPECT_EQ(first.get().entries[0].value, "call 1");
    EXPECT_EQ(second.get().entries[0].value, "call 1");
    EXPECT_EQ(cache.scans(), 1);
}

TEST_F(GitConfigCacheTest, AnInvalidationWhileScanningStartsAFreshScanAndDropsTheOld) {
    HeldLoader held;
    GitConfigCache cache(clock_, held.loader());
    auto stale = std::async(std::launch::async, [&] { return cache.scan(repo_); });
    held.waitForCalls(1);
    cache.invalidateAll();
    EXPECT_EQ(cache.scan(repo_).entries[0].value, "call 2");
    EXPECT_EQ(cache.scans(), 2);
    held.release();
    EXPECT_EQ(stale.get().entries[0].value, "call 1");        // its caller still gets it
    EXPECT_EQ(cache.scan(repo_).entries[0].value, "call 2");  // but it was not kept
    EXPECT_EQ(cache.scans(), 2);
}

TEST_F(GitConfigCacheTest, AFailedScanIsForgottenAndTriedAgain) {
    int calls = 0;
    GitConfigCache cache(clock_, [&](const std::string&) -> GitConfigScan {
        if (++calls == 1) throw DaemonError::invalid("broken config");
        GitConfigScan scan;
        scan.located = true;
        return scan;
    });
    EXPECT_THROW(cache.scan(repo_), DaemonError);
    EXPECT_NO_THROW(cache.scan(repo_));
    EXPECT_EQ(calls, 2);
}

// git itself refuses a listing whose includes it follows into a cycle or
// deeper than ten files; behind a condition that does not hold, it never
// follows them, while the walk for the file service does.
constexpr const char* kNotThisBranch = "includeIf.onbranch:not-this-branch.path";

TEST_F(GitConfigCacheTest, FollowsIncludesOnceWithinTheLimits) {
    // a includes b, b includes a and c: a cycle and one more file.
    testing::writeText(dir_ / "a.inc", "[include]\n\tpath = b.inc\n");
    testing::writeText(dir_ / "b.inc", "[include]\n\tpath = a.inc\n\tpath = c.inc\n");
    testing::writeText(dir_ / "c.inc", "[user]\n\tname = c\n");
    testing::git(repo_, {"config", kNotThisBranch, (dir_ / "a.inc").string()});
    GitConfigCache cache(clock_);
    EXPECT_EQ(cache.includeFiles(repo_), (std::vector<std::string>{(dir_ / "a.inc").string(), (dir_ / "b.inc").string(),
                                                                   (dir_ / "c.inc").string()}));
}

TEST_F(GitConfigCacheTest, StopsReadingOnce64FilesAreListed) {
    std::string many = "[include]\n";
    for (int i = 0; i < 70; ++i) {
        const std::string name = "f" + std::to_string(i) + ".inc";
        many += "\tpath = " + name + "\n";
        testing::writeText(dir_ / name, "[include]\n\tpath = deeper" + std::to_string(i) + ".inc\n");
    }
    testing::writeText(dir_ / "many.inc", many);
    testing::git(repo_, {"config", kNotThisBranch, (dir_ / "many.inc").string()});
    GitConfigCache cache(clock_);
    const std::vector<std::string> files = cache.includeFiles(repo_);
    EXPECT_EQ(files.size(), 71u);  // many.inc and the 70 it names; none of them is read
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& f) { return f.find("deeper") != std::string::npos; }),
              0);
}

TEST_F(GitConfigCacheTest, StopsAtTenLevelsOfIncludes) {
    for (int i = 0; i < 14; ++i) {
        testing::writeText(dir_ / ("level" + std::to_string(i) + ".inc"),
                           "[include]\n\tpath = level" + std::to_string(i + 1) + ".inc\n");
    }
    testing::git(repo_, {"config", kNotThisBranch, (dir_ / "level0.inc").string()});
    GitConfigCache cache(clock_);
    const std::vector<std::string> files = cache.includeFiles(repo_);
    // The repository's own include is the first level; ten levels read give
    // the files they name.
    ASSERT_EQ(files.size(), 11u);
    EXPECT_EQ(files.back(), (dir_ / "level10.inc").string());
}

}  // namespace
}  // namespace tolvan
