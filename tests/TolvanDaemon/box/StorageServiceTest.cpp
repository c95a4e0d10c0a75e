#include "TolvanDaemon/box/StorageService.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"
#include "tests/support/FakeClock.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;

// Every call the service makes, in order, across the fakes.
using Calls = std::vector<std::string>;

class FakeFiles final : public StorageFiles {
public:
    explicit FakeFiles(Calls& calls) : calls_(calls) {}
    std::vector<IndexUsage> indexUsage() override {
        calls_.push_back("files.indexUsage");
        return usage;
    }
    std::vector<PackStorage> packStorage() override {
        calls_.push_back("files.packStorage");
        return packs;
    }
    Unloaded freeMemory() override {
        calls_.push_back("files.freeMemory");
        return unloaded;
    }
    DiskCleaned cleanDisk(bool manual, Timestamp now) override {
        calls_.push_back(std::string("files.cleanDisk ") + (manual ? "manual " : "janitor ") +
                         std::to_string(now.millisSinceEpoch));
        return cleaned;
    }
    StorageRules storageRules() override {
        calls_.push_back("files.storageRules");
        return rules;
    }
    void setStorageRules(const StorageRules& next) override {
        calls_.push_back("files.setStorageRules");
        if (next.closedProjectMinutes && *next.closedProjectMinutes <= 0)
            throw DaemonError::invalid("keep closed projects at least a minute");
        rules = next;
    }

    std::vector<IndexUsage> usage;
    std::vector<PackStorage> packs;
    Unloaded unloaded;
    DiskCleaned cleaned;
    StorageRules rules;

private:
    Calls& calls_;
};

class FakeResults final : public StorageResults {
public:
    explicit FakeResults(Calls& calls) : calls_(calls) {}
    std::int64_t resultCount() override {
        calls_.push_back("results.count");
        return count;
    }
    std::int64_t resultBytes() override {
        calls_.push_back("results.bytes");
        return bytes;
    }
    std::int64_t count = 0;
    std::int64_t bytes = 0;

private:
    Calls& calls_;
};

class FakeGrammars final : public StorageGrammars {
public:
    explicit FakeGrammars(Calls& calls) : calls_(calls) {}
    std::vector<GrammarMemory> stats() override {
        calls_.push_back("grammars.stats");
        return held;
    }
    Evicted freeMemory() override {
        calls_.push_back("grammars.freeMemory");
        return evicted;
    }
    std::vector<GrammarMemory> held;
    Evicted evicted;

private:
    Calls& calls_;
};

class StorageServiceTest : public ::testing::Test {
protected:
    StorageService::Options options(std::string processName = "tolvand") {
        StorageService::Options o;
        o.processName = std::move(processName);
        o.footprint = [this]() -> std::optional<std::int64_t> {
            calls.push_back("footprint");
            if (footprints.empty()) return std::nullopt;
            const std::int64_t next = footprints.front();
            footprints.erase(footprints.begin());
            return next;
        };
        o.pause = [this](std::chrono::milliseconds wait, std::stop_token) {
            calls.push_back("pause " + std::to_string(wait.count()) + " ms");
        };
        return o;
    }

    Calls calls;
    std::vector<std::int64_t> footprints;
    FakeFiles files{calls};
    FakeResults results{calls};
    FakeGrammars grammars{calls};
    testing::FakeClock clock{1'700'000'000'000};
};

TEST_F(StorageServiceTest, ReportAsksEachServiceOnce) {
    const struct Case {
        const char* name;
        std::string processName;
        std::int64_t results;
        std::int64_t bytes;
        std::vector<std::int64_t> footprints;
    } cases[] = {
        {"daemon, empty buffer", "tolvand", 0, 0, {5'000'000}},
        {"desktop program, buffered results", "tolvanbox", 3, 12'345, {7'000'000}},
        {"no footprint", "tolvand", 1, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        footprints = c.footprints;
        results.count = c.results;
        results.bytes = c.bytes;
        files.rules = StorageRules{30, std::nullopt};
        StorageService storage(files, results, grammars, clock, options(c.processName));

        const StorageReport report = storage.report();
        EXPECT_EQ(report.results, c.results);
        EXPECT_EQ(report.resultsBytes, c.bytes);
        EXPECT_EQ(report.processName, c.processName);
        EXPECT_EQ(report.processBytes,
                  c.footprints.empty() ? std::nullopt : std::optional<std::int64_t>(c.footprints.front()));
        EXPECT_EQ(report.rules, files.rules);
        EXPECT_EQ(calls, (Calls{"results.count", "results.bytes", "files.indexUsage", "files.packStorage",
                                "grammars.stats", "footprint", "files.storageRules"}));
    }
}

TEST_F(StorageServiceTest, FreeMemoryTakesTwoFootprintsAroundASettlingPause) {
    files.unloaded = {{"root-a", "root-b"}, 4096};
    grammars.evicted = {{"sql", "rust"}, 3};
    footprints = {900, 700};
    StorageService storage(files, results, grammars, clock, options());

    const MemoryFreed freed = storage.freeMemory();
    EXPECT_EQ(freed.unloaded, (std::vector<std::string>{"root-a", "root-b"}));
    EXPECT_EQ(freed.indexBytes, 4096);
    EXPECT_EQ(freed.grammars, (std::vector<std::string>{"sql", "rust"}));
    EXPECT_EQ(freed.parsers, 3);
    EXPECT_EQ(freed.before, 900);
    EXPECT_EQ(freed.after, 700);
    EXPECT_EQ(calls, (Calls{"footprint", "files.freeMemory", "grammars.freeMemory", "pause 300 ms", "footprint"}));
}

TEST_F(StorageServiceTest, FreeMemoryWithNothingLoaded) {
    StorageService storage(files, results, grammars, clock, options());
    const MemoryFreed freed = storage.freeMemory();
    EXPECT_TRUE(freed.unloaded.empty());
    EXPECT_TRUE(freed.grammars.empty());
    EXPECT_EQ(freed.parsers, 0);
    EXPECT_EQ(freed.indexBytes, 0);
    EXPECT_EQ(freed.before, std::nullopt);
    EXPECT_EQ(freed.after, std::nullopt);
}

// A pause of an hour, stopped before it starts or while it waits, ends with
// the stop; the deadline only keeps a broken pause from holding the run.
TEST_F(StorageServiceTest, AStoppedPauseEndsAtOnce) {
    for (const bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "stopped before it starts" : "stopped while it waits");
        std::stop_source stop;
        if (stopFirst) stop.request_stop();
        auto ended = std::make_shared<std::promise<void>>();
        std::future<void> end = ended->get_future();
        std::thread pausing([token = stop.get_token(), ended] {
            StorageService::pauseFor(std::chrono::hours(1), token);
            ended->set_value();
        });
        if (!stopFirst) stop.request_stop();
        const bool over = end.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        EXPECT_TRUE(over);
        if (over) pausing.join();
        else pausing.detach();
    }
}

TEST_F(StorageServiceTest, CleanDiskIsManualAndNow) {
    files.cleaned = DiskCleaned{{"gone-root"}, 123};
    StorageService storage(files, results, grammars, clock, options());
    clock.advance(5000);
    EXPECT_EQ(storage.cleanDisk(), files.cleaned);
    EXPECT_EQ(calls, Calls{"files.cleanDisk manual " + std::to_string(clock.now().millisSinceEpoch)});
}

TEST_F(StorageServiceTest, SetRulesGoesToTheFileService) {
    StorageService storage(files, results, grammars, clock, options());
    storage.setRules(StorageRules{std::nullopt, std::nullopt});
    EXPECT_EQ(files.rules, (StorageRules{std::nullopt, std::nullopt}));
    storage.setRules(StorageRules{10, 7});
    EXPECT_EQ(files.rules, (StorageRules{10, 7}));

    try {
        storage.setRules(StorageRules{0, 7});
        ADD_FAILURE() << "a rule of 0 minutes was accepted";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::Invalid);
        EXPECT_EQ(e.message(), "keep closed projects at least a minute");
    }
    EXPECT_EQ(files.rules, (StorageRules{10, 7}));
}

// Memory freed before the footprints (as an unloaded index's is) leaves this
// process by the second one, even when it lies below blocks still in use.
TEST_F(StorageServiceTest, FreedMemoryLeavesTheProcess) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's own allocator holds freed blocks back to catch their
    // reuse; what is measured here is the C library's.
    GTEST_SKIP() << "built with AddressSanitizer, whose allocator replaces the C library's";
#endif
    constexpr std::size_t kBlocks = 96 * 1024;
    constexpr std::size_t kBlockBytes = 1024;
    std::vector<char*> blocks;
    blocks.reserve(kBlocks);
    for (std::size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(kBlockBytes)));
        std::memset(blocks.back(), 1, kBlockBytes);
    }
    // Allocated last, so the freed blocks are no longer the heap's top.
    char* pin = static_cast<char*>(std::malloc(kBlockBytes));
    std::memset(pin, 1, kBlockBytes);
    for (char* block : blocks) std::free(block);

    StorageService::Options o;
    o.pause = [](std::chrono::milliseconds, std::stop_token) {};
    StorageService storage(files, results, grammars, clock, o);
    const MemoryFreed freed = storage.freeMemory();
    std::free(pin);
    ASSERT_TRUE(freed.before && freed.after);
    EXPECT_LT(*freed.after, *freed.before - static_cast<std::int64_t>(kBlocks * kBlockBytes / 2));
}

TEST(StorageServiceFootprint, ReadsThisProcess) {
    const std::optional<std::int64_t> bytes = StorageService::residentBytes();
    ASSERT_TRUE(bytes);
    EXPECT_GT(*bytes, 0);
}

}  // namespace
}  // namespace tolvan
