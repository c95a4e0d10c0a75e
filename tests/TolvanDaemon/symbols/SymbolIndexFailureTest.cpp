// A symbol index build that the system refuses a thread or memory fails
// alone: the status says why, the roots that had a table keep answering
// from it, and a build is tried again once the wait is over.

#include "TolvanDaemon/symbols/SymbolIndex.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanSymbols/index/SymbolFileScan.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RefusedThreads.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToyLanguage.h"

namespace tolvan {
namespace {

using testing::FakeClock;
using testing::TempDir;

// Lists the root's files; a walk fails while `failWalk` holds an error.
class ListingFileIndex final : public SymbolFileIndex {
public:
    std::atomic<int> snapshots{0};
    std::function<void()> failWalk;

    bool touch(const std::string&, const std::string&, bool) override { return true; }
    FileIndexSnapshot snapshot(const std::string&, const std::string& rootReal, bool) override {
        ++snapshots;
        if (failWalk) failWalk();
        FileIndexSnapshot snap{{}, snapshots.load()};
        for (const auto& item : std::filesystem::recursive_directory_iterator(rootReal))
            if (item.is_regular_file()) snap.paths.push_back(std::filesystem::relative(item.path(), rootReal).string());
        std::sort(snap.paths.begin(), snap.paths.end());
        return snap;
    }
    std::vector<std::string> expire(std::optional<double>, Timestamp) override { return {}; }
    std::set<std::string> recentlyOpen(Timestamp) override { return {}; }
    void addListener(Listener) override {}
    void unload(const std::string&) override {}
    void warm(const std::string&, const std::string&, bool) override {}
};

struct FailingBuilds {
    TempDir rootDir;
    std::string root = std::filesystem::canonical(rootDir.path()).string();
    std::shared_ptr<testing::ToyLanguages> languages = std::make_shared<testing::ToyLanguages>();
    std::shared_ptr<ListingFileIndex> files = std::make_shared<ListingFileIndex>();
    FakeClock clock;
    // Runs before each file's scan: a test makes it throw.
    std::function<void(std::string_view path)> beforeRead;
    std::unique_ptr<SymbolIndex> index;

    explicit FailingBuilds(int fileCount) {
        // Enough files that the scan reads them on worker threads.
        for (int i = 0; i < fileCount; ++i)
            std::ofstream(rootDir / ("m" + std::to_string(i) + ".toy")) << "class Model" << i << "\n  def load\n";
        SymbolIndex::Options options;
        options.files = files;
        options.languages = languages;
        options.clock = &clock;
        options.backgroundThreads = false;
        options.read = [this](std::string_view rootReal, std::string_view path, SourceScanner& scanner) {
            if (beforeRead) beforeRead(path);
            return scanSymbolFile(rootReal, path, *languages, scanner);
        };
        index = std::make_unique<SymbolIndex>(std::move(options));
    }

    SymbolStatus status() { return index->status("web", root, false); }

    std::string tableError() {
        try {
            index->table("web", root, false);
            return "a table";
        } catch (const DaemonError& e) {
            return std::to_string(e.status().code) + " " + e.message();
        }
    }
};

constexpr const char* kNoThread = "the symbol index could not be built: resource temporarily unavailable";

TEST(SymbolIndexFailure, ABuildWhoseThreadIsRefusedFailsAloneAndIsTriedAgainLater) {
    FailingBuilds f(3);
    SymbolStatus refused;
    ASSERT_TRUE(testing::runWithThreadsRefused([&] { refused = f.status(); })) << "no seccomp here";
    EXPECT_FALSE(refused.ready);
    EXPECT_EQ(refused.failure, kNoThread);
    EXPECT_EQ(f.files->snapshots, 0);

    // Within the wait nothing starts: the callers hear the failure.
    EXPECT_EQ(f.tableError(), std::string("429 ") + kNoThread + "; it is tried again shortly");
    EXPECT_EQ(f.status().failure, kNoThread);
    EXPECT_EQ(f.files->snapshots, 0);

    f.clock.advance(SymbolIndex::kRetryFailedBuildMillis);
    EXPECT_EQ(f.index->table("web", f.root, false)->files.size(), 3u);
    const SymbolStatus built = f.status();
    EXPECT_TRUE(built.ready);
    EXPECT_EQ(built.indexed, 3);
    EXPECT_EQ(built.failure, std::nullopt);
}

// A first build and a rebuild alike, failing in the walk, in the scan on
// the build's own thread (one chunk) or on the scan's workers (many).
TEST(SymbolIndexFailure, ABuildThatRunsOutOfMemoryOrThreadsFailsAndTheOldTableAnswers) {
    struct Case {
        const char* name;
        int files;
        bool inWalk;
        std::function<void()> thrown;
        const char* failure;
    };
    const Case cases[] = {
        {"walk without memory", 3, true, [] { throw std::bad_alloc(); },
         "the symbol index could not be built: out of memory"},
        {"walk whose thread is refused", 3, true,
         [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }, kNoThread},
        {"scan of one chunk without memory", 3, false, [] { throw std::bad_alloc(); },
         "the symbol index could not be built: out of memory"},
        {"scan on workers without memory", 64, false, [] { throw std::bad_alloc(); },
         "the symbol index could not be built: out of memory"},
        {"scan on workers, a mapping refused", 64, false,
         [] { throw std::system_error(ENOMEM, std::generic_category(), "mmap"); },
         "the symbol index could not be built: cannot allocate memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool rebuild : {false, true}) {
            SCOPED_TRACE(rebuild ? "rebuild" : "first build");
            FailingBuilds f(c.files);
            SymbolTablePtr before;
            if (rebuild) {
                before = f.index->table("web", f.root, false);
                ASSERT_EQ(before->files.size(), static_cast<std::size_t>(c.files));
                // Changed, so the rebuild reads it again.
                std::ofstream(f.rootDir / "m1.toy", std::ios::app) << "  def save\n";
            }
            const auto arm = [&] {
                if (c.inWalk) f.files->failWalk = c.thrown;
                else
                    f.beforeRead = [&](std::string_view path) {
                        if (path == "m1.toy") c.thrown();
                    };
            };
            arm();
            if (rebuild) {
                f.index->startBuild("web", f.root, false, SymbolIndex::Source::Walk);
                f.index->waitForBuilds();
                // The table built before still answers; the status tells why it is not new.
                EXPECT_EQ(f.index->table("web", f.root, false), before);
                const SymbolStatus status = f.status();
                EXPECT_TRUE(status.ready);
                EXPECT_EQ(status.indexed, c.files);
                EXPECT_EQ(status.failure, c.failure);
            } else {
                EXPECT_EQ(f.tableError(), std::string("429 ") + c.failure + "; it is tried again shortly");
                const SymbolStatus status = f.status();
                EXPECT_FALSE(status.ready);
                EXPECT_EQ(status.phase, SymbolStatus::Phase::Idle);
                EXPECT_EQ(status.failure, c.failure);
            }
            f.files->failWalk = nullptr;
            f.beforeRead = nullptr;

            // Tried again once the wait is over: by the sweep for a root
            // that has a table, by the next caller for one that has none.
            const int walks = f.files->snapshots;
            f.index->sweep(f.clock.now());
            f.index->waitForBuilds();
            EXPECT_EQ(f.files->snapshots, walks);
            f.clock.advance(SymbolIndex::kRetryFailedBuildMillis);
            f.index->sweep(f.clock.now());
            f.index->waitForBuilds();
            EXPECT_EQ(f.index->table("web", f.root, false)->files.size(), static_cast<std::size_t>(c.files));
            EXPECT_EQ(f.status().failure, std::nullopt);
        }
    }
}

}  // namespace
}  // namespace tolvan
