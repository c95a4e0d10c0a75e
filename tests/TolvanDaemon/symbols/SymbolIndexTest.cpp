#include "TolvanDaemon/symbols/SymbolIndex.h"

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanSymbols/index/SymbolIndexFile.h"
#include "TolvanSymbols/index/SymbolSearch.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToyLanguage.h"

namespace tolvan {
namespace {

using testing::TempDir;
using testing::ToyLanguages;

// A file index over real folders: a snapshot lists the folder's files.
class WalkingFileIndex final : public SymbolFileIndex {
public:
    std::atomic<int> snapshots{0};
    std::atomic<bool> watched{true};
    std::vector<std::string> gone;
    std::set<std::string> open;
    std::vector<Listener> listeners;

    bool touch(const std::string&, const std::string&, bool) override { return watched; }
    FileIndexSnapshot snapshot(const std::string&, const std::string& rootReal, bool) override {
        {
            std::unique_lock lock(holdMutex_);
            released_.wait(lock, [this] { return !held_; });
        }
        ++snapshots;
        FileIndexSnapshot snap{{}, ++generation_};
        for (const auto& item : std::filesystem::recursive_directory_iterator(rootReal))
            if (item.is_regular_file()) snap.paths.push_back(std::filesystem::relative(item.path(), rootReal).string());
        std::sort(snap.paths.begin(), snap.paths.end());
        return snap;
    }
    std::vector<std::string> expire(std::optional<double>, Timestamp) override { return gone; }
    std::set<std::string> recentlyOpen(Timestamp) override { return open; }
    void addListener(Listener listener) override { listeners.push_back(std::move(listener)); }
    void unload(const std::string&) override {}
    void warm(const std::string&, const std::string&, bool) override {}

    // While held, a walk does not end: a large root's walk, still going.
    void hold() {
        std::scoped_lock lock(holdMutex_);
        held_ = true;
    }
    void release() {
        {
            std::scoped_lock lock(holdMutex_);
            held_ = false;
        }
        released_.notify_all();
    }

private:
    std::mutex holdMutex_;
    std::condition_variable released_;
    bool held_ = false;  // guarded by holdMutex_
    std::atomic<std::int64_t> generation_{0};
};

void writeText(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct IndexFixture {
    TempDir data;
    TempDir rootDir;
    std::string root = std::filesystem::canonical(rootDir.path()).string();
    std::shared_ptr<ToyLanguages> languages = std::make_shared<ToyLanguages>();
    std::shared_ptr<WalkingFileIndex> files = std::make_shared<WalkingFileIndex>();

    SymbolIndex::Options options() const {
        SymbolIndex::Options options;
        options.files = files;
        options.languages = languages;
        options.cacheDir = data / "index";
        return options;
    }

    // Cache writes are never due while the index lives: only its end writes.
    SymbolIndex::Options writtenAtTheEnd() const {
        SymbolIndex::Options options = this->options();
        options.cacheDelay = std::chrono::hours(1);
        return options;
    }

    std::unique_ptr<SymbolIndex> makeIndex() {
        SymbolIndex::Options options = this->options();
        options.backgroundThreads = false;
        return std::make_unique<SymbolIndex>(std::move(options));
    }
};

// A root's `.h` headers are C++'s once the root holds a C++ source, whatever
// packs read them: the window names and offers them by this.
TEST(SymbolIndex, TheStatusSaysWhetherTheRootsHeadersAreCpp) {
    const struct {
        const char* name;
        std::vector<const char*> files;
        bool cppHeaders;
    } cases[] = {
        {"headers and C sources", {"include/geo.h", "src/geo.c"}, false},
        {"headers and a C++ source", {"include/geo.h", "src/geo.cpp"}, true},
        {"a C++ source of another spelling", {"include/geo.h", "test/geo_test.cc"}, true},
        {"no source at all", {"include/geo.h", "src/model.toy"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndexFixture f;
        for (const char* file : c.files) writeText(f.rootDir / file, "");
        auto index = f.makeIndex();
        index->table("lib", f.root, false);
        const SymbolStatus status = index->status("lib", f.root, false);
        ASSERT_TRUE(status.ready);
        EXPECT_EQ(status.cppHeaders, c.cppHeaders);
    }
}

TEST(SymbolIndex, BuildsOnceForConcurrentCallersAndAnswersQueries) {
    IndexFixture f;
    writeText(f.rootDir / "src/model.toy", "class Model extends Base\n  def load\n");
    writeText(f.rootDir / "src/base.toy", "class Base\n  def save\n");
    writeText(f.rootDir / "notes.rb", "");
    auto index = f.makeIndex();

    const SymbolStatus before = index->status("web", f.root, false);
    EXPECT_FALSE(before.ready);
    SymbolTablePtr a, b;
    std::jthread other([&] { a = index->table("web", f.root, false); });
    b = index->table("web", f.root, false);
    other.join();
    EXPECT_EQ(f.files->snapshots, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->files.size(), 2u);

    const SymbolStatus after = index->status("web", f.root, false);
    EXPECT_TRUE(after.ready);
    EXPECT_EQ(after.indexed, 2);
    EXPECT_EQ(after.symbols, 4);
    EXPECT_EQ(after.phase, SymbolStatus::Phase::Idle);
    EXPECT_EQ(after.missing, (std::map<std::string, std::int64_t>{{"rb", 1}}));
    EXPECT_EQ(after.suggested, std::vector<std::string>{"ruby"});

    const auto hits = index->definitions("web", f.root, false, "save", SymbolContext{});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].root, "web");
    EXPECT_EQ(hits[0].path, "src/base.toy");
}

TEST(SymbolIndex, CacheFileLetsARestartScanOnlyWhatChanged) {
    IndexFixture f;
    writeText(f.rootDir / "a.toy", "fn alpha\n");
    writeText(f.rootDir / "b.toy", "fn beta\n");
    {
        auto index = f.makeIndex();
        index->table("web", f.root, false);
        index->flushCacheWrites();
        EXPECT_EQ(index->cacheWritesStored(), 1);
        EXPECT_TRUE(std::filesystem::exists(f.data / "index/web.bin"));
        EXPECT_TRUE(index->unload("web"));
        const SymbolStatus summary = index->status("web", f.root, false);
        EXPECT_TRUE(summary.ready);
        EXPECT_EQ(summary.symbols, 2);
        index->waitForBuilds();
    }
    f.languages->scans = 0;
    writeText(f.rootDir / "b.toy", "fn beta\nfn gamma\n");
    auto restarted = f.makeIndex();
    const SymbolTablePtr cached = restarted->table("web", f.root, false);
    restarted->waitForBuilds();
    EXPECT_EQ(f.languages->scans, 1);  // only the edited file was read again
    const SymbolTablePtr fresh = restarted->table("web", f.root, false);
    EXPECT_EQ(fresh->symbolCount, 3);
    EXPECT_EQ(restarted->usage().at("web").symbols, 3);
}

// An index that ends writes the cache files still waiting out their delay,
// as a box that stops right after its first answers does: the next start
// answers its first question from the file while its walk is still going,
// and scans nothing that did not change. A root dropped meanwhile leaves no
// file behind.
TEST(SymbolIndex, AnIndexThatEndsWritesWhatWaitedForItsDelay) {
    const struct {
        const char* what;
        std::function<void(SymbolIndex&, IndexFixture&)> then;
        std::int64_t symbols;  // in the file the restart reads; none: no file
    } cases[] = {
        {"a first build", [](SymbolIndex&, IndexFixture&) {}, 2},
        {"a file written after the cache file",
         [](SymbolIndex& index, IndexFixture& f) {
             index.flushCacheWrites();
             writeText(f.rootDir / "a.toy", "fn alpha\nfn beta\nfn gamma\n");
             index.fileWritten("web", f.root, "a.toy");
         },
         3},
        {"a root dropped", [](SymbolIndex& index, IndexFixture&) { index.drop("web"); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IndexFixture f;
        writeText(f.rootDir / "a.toy", "fn alpha\nfn beta\n");
        {
            SymbolIndex index(f.writtenAtTheEnd());
            index.table("web", f.root, false);
            index.waitForBuilds();
            c.then(index, f);
        }
        if (c.symbols < 0) {
            EXPECT_FALSE(std::filesystem::exists(f.data / "index/web.bin"));
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(f.data / "index/web.bin"));

        f.files->hold();
        f.languages->scans = 0;
        auto restarted = f.makeIndex();
        auto first = std::async(std::launch::async,
                                [&] { return restarted->definitions("web", f.root, false, "beta", SymbolContext{}); });
        // Only a first question that waits for the walk reaches the deadline.
        const bool answered = first.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        const SymbolStatus during = restarted->status("web", f.root, false);
        f.files->release();
        ASSERT_TRUE(answered) << "the first question waited for the walk";
        EXPECT_EQ(first.get().size(), 1u);
        EXPECT_TRUE(during.ready);
        EXPECT_EQ(during.symbols, c.symbols);
        restarted->waitForBuilds();
        EXPECT_EQ(f.languages->scans, 0);
        EXPECT_EQ(restarted->table("web", f.root, false)->symbolCount, c.symbols);
    }
}

// What a cache folder holds: each file's name and bytes; nothing when the
// folder is missing.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    std::error_code missing;
    for (const auto& item : std::filesystem::directory_iterator(folder, missing)) {
        std::ifstream in(item.path(), std::ios::binary);
        contents[item.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return contents;
}

// The box that owns the cache folder ends while a walk is still going and
// some callers keep the index (a task left suspended at the quit): the end
// waits for the build and stores it, and whatever those callers do later
// answers from memory and touches no cache file, also when the index ends.
TEST(SymbolIndex, AClosedIndexStoresItsRunningBuildAndWritesNothingAfter) {
    const struct {
        const char* what;
        std::function<void(SymbolIndex&, IndexFixture&)> then;
        std::int64_t symbols;  // the table answers this many afterwards
    } cases[] = {
        {"nothing more", [](SymbolIndex&, IndexFixture&) {}, 2},
        {"a file written",
         [](SymbolIndex& index, IndexFixture& f) {
             writeText(f.rootDir / "a.toy", "fn alpha\nfn beta\nfn gamma\n");
             index.fileWritten("web", f.root, "a.toy");
         },
         3},
        {"a rebuild",
         [](SymbolIndex& index, IndexFixture& f) {
             writeText(f.rootDir / "b.toy", "fn delta\n");
             index.onDelta("web", FileIndexDelta{f.root, 99, {"a.toy", "b.toy"}, {"b.toy"}, {}, false});
             index.waitForBuilds();
             index.reindex("web", f.root);
         },
         3},
        {"an unload", [](SymbolIndex& index, IndexFixture&) { EXPECT_TRUE(index.unload("web").has_value()); }, 2},
        {"a drop", [](SymbolIndex& index, IndexFixture&) { index.drop("web"); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IndexFixture f;
        writeText(f.rootDir / "a.toy", "fn alpha\nfn beta\n");
        auto index = std::make_unique<SymbolIndex>(f.writtenAtTheEnd());
        f.files->hold();
        index->warm("web", f.root, false);  // the walk now runs until released
        auto closed = std::async(std::launch::async, [&] { index->close(); });
        f.files->release();
        ASSERT_EQ(closed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        const auto stored = folderContents(f.data / "index");
        ASSERT_EQ(stored.size(), 1u);
        ASSERT_TRUE(stored.contains("web.bin"));
        EXPECT_EQ(index->cacheWritesStored(), 1);

        c.then(*index, f);
        index->waitForBuilds();
        index->flushCacheWrites();
        EXPECT_EQ(index->table("web", f.root, false)->symbolCount, c.symbols);
        index->waitForBuilds();
        index.reset();
        EXPECT_EQ(folderContents(f.data / "index"), stored);
    }
}

// The cache folder is made at a first start inside the data folder, but a
// data folder that is gone (removed with its box) is not made again.
TEST(SymbolIndex, AWriteMakesTheCacheFolderButNeverItsDataFolder) {
    const struct {
        const char* what;
        bool dataFolderGone;
    } cases[] = {
        {"a first start", false},
        {"a data folder removed", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IndexFixture f;
        writeText(f.rootDir / "a.toy", "fn alpha\n");
        const std::filesystem::path data = f.data / "box";
        std::filesystem::create_directories(data);
        SymbolIndex::Options options;
        options.files = f.files;
        options.languages = f.languages;
        options.cacheDir = data / "index";
        options.backgroundThreads = false;
        SymbolIndex index(std::move(options));
        EXPECT_EQ(index.table("web", f.root, false)->symbolCount, 1);
        index.waitForBuilds();
        if (c.dataFolderGone) std::filesystem::remove_all(data);
        index.flushCacheWrites();
        EXPECT_EQ(index.cacheWritesStored(), c.dataFolderGone ? 0 : 1);
        EXPECT_EQ(std::filesystem::exists(data), !c.dataFolderGone);
        if (!c.dataFolderGone)
            EXPECT_EQ(std::filesystem::status(data / "index").permissions(), std::filesystem::perms::owner_all);
    }
}

// A disk that takes no more when the index ends: the file of the last write
// stays as it was, no temporary is left, and the next start reads it and
// scans again what changed since.
TEST(SymbolIndex, AnIndexThatEndsOnAFullDiskKeepsTheLastFile) {
    testing::FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    IndexFixture f;
    writeText(f.rootDir / "a.toy", "fn alpha\n");
    SymbolIndex::Options options;
    options.files = f.files;
    options.languages = f.languages;
    options.cacheDir = disk / "index";
    options.backgroundThreads = false;
    {
        SymbolIndex index(options);
        index.table("web", f.root, false);
        index.flushCacheWrites();
        ASSERT_EQ(index.cacheWritesStored(), 1);
        writeText(f.rootDir / "a.toy", "fn alpha\nfn beta\n");
        index.fileWritten("web", f.root, "a.toy");
        disk.fill();
    }
    EXPECT_EQ(disk.namesIn(disk / "index"), std::set<std::string>{"web.bin"});
    const auto stored = SymbolIndex::mapCacheFile(disk / "index/web.bin");
    ASSERT_TRUE(stored);
    const std::optional<SymbolTable> last = decodeSymbolTable(*stored, f.root);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->symbolCount, 1);

    disk.free();
    f.languages->scans = 0;
    f.files->hold();
    SymbolIndex restarted(options);
    EXPECT_EQ(restarted.table("web", f.root, false)->symbolCount, 1);  // the file, before the walk
    f.files->release();
    restarted.waitForBuilds();
    EXPECT_EQ(f.languages->scans, 1);
    EXPECT_EQ(restarted.table("web", f.root, false)->symbolCount, 2);
}

// A cache file of the older layout (no table of its strings' places after
// the records), or one cut short anywhere, is refused whole: the table is
// built from the files again with the same answers, and the next write
// leaves a file the next start reads.
TEST(SymbolIndex, AnOlderOrCutCacheFileIsBuiltAgainAndReplaced) {
    IndexFixture f;
    writeText(f.rootDir / "a.toy", "class Widget extends Base\n  def draw\n");
    writeText(f.rootDir / "b.toy", "fn beta\n");
    const std::filesystem::path file = f.data / "index/web.bin";
    const auto contents = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string current;
    std::vector<DeclaredType> widget;
    {
        auto index = f.makeIndex();
        widget = index->table("web", f.root, false)->types("Widget");
        index->flushCacheWrites();
        current = contents();
    }
    ASSERT_EQ(widget.size(), 1u);
    SymbolFileReader header(current);
    ASSERT_TRUE(decodeSymbolFileHeader(kSymbolFileMagic, kSymbolFileVersion, header));
    std::string count;
    appendVarint(count, static_cast<std::int64_t>(header.strings.size()));
    std::string older = current.substr(0, current.size() - count.size() - 8 * header.strings.size());
    older[8] = '\x04';  // version 2

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"the older layout", older},
                 {"cut in the places", current.substr(0, current.size() - 3)},
                 {"cut in the records", current.substr(0, current.size() / 2)},
                 {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        f.languages->scans = 0;
        auto index = f.makeIndex();
        index->table("web", f.root, false);
        index->waitForBuilds();
        EXPECT_EQ(f.languages->scans, 2);
        EXPECT_EQ(index->table("web", f.root, false)->types("Widget"), widget);
        index->flushCacheWrites();
        const std::optional<SymbolTable> written = decodeSymbolTable(contents(), f.root);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->types("Widget"), widget);
    }

    // A write killed midway leaves its temporary beside the file it did not
    // replace: the next start reads that file and scans nothing again.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << current;
    std::ofstream(f.data / "index/.web.killed.tmp", std::ios::binary) << current.substr(0, current.size() / 2);
    f.languages->scans = 0;
    auto index = f.makeIndex();
    EXPECT_EQ(index->table("web", f.root, false)->types("Widget"), widget);
    index->waitForBuilds();
    EXPECT_EQ(f.languages->scans, 0);
    EXPECT_EQ(index->table("web", f.root, false)->types("Widget"), widget);
}

// The estimate counts what a file's facts hold of the box's own memory: all
// of a scan's, and none of those read in place in a cache file's pages.
TEST(SymbolIndex, EstimatedBytesCountTheFactsATableHolds) {
    std::vector<SourceSymbol> symbols;
    FileFacts facts;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "A_MACRO_WITH_A_LONG_NAME_" + std::to_string(i);
        symbols.push_back({name, SymbolKind::Constant, i + 2, 8, std::nullopt, "#define " + name, std::nullopt});
        facts.types.push_back(TypeFacts{.name = "(macro) " + name,
                                        .kind = SymbolKind::Constant,
                                        .line = i + 2,
                                        .interfaces = {TypeRef{.name = "A_GUARD_THAT_IS_LONG_H", .module = "-"}}});
    }
    SymbolTable bare;
    SymbolTable withFacts;
    bare.update("a.h", SymbolFile{1, 1, symbols, std::nullopt, "cpp@1"});
    withFacts.update("a.h", SymbolFile{1, 1, symbols, facts, "cpp@1"});
    ASSERT_TRUE(withFacts.typesByName.empty());  // each type is found through its symbol

    // Each macro's record, its condition and their two long texts (more
    // than 20 bytes each).
    EXPECT_GE(SymbolIndex::estimatedBytes(withFacts) - SymbolIndex::estimatedBytes(bare),
              100 * static_cast<std::int64_t>(sizeof(TypeFacts) + sizeof(TypeRef) + 2 * 20));

    const auto inPlace = [](const SymbolTable& table) {
        auto bytes = std::make_shared<const std::string>(encodeSymbolTable(table, "/r"));
        return decodeSymbolTable(*bytes, "/r", bytes);
    };
    const std::optional<SymbolTable> mapped = inPlace(withFacts);
    const std::optional<SymbolTable> mappedBare = inPlace(bare);
    ASSERT_TRUE(mapped && mappedBare);
    EXPECT_EQ(mapped->types("(macro) A_MACRO_WITH_A_LONG_NAME_7"),
              withFacts.types("(macro) A_MACRO_WITH_A_LONG_NAME_7"));
    EXPECT_EQ(SymbolIndex::estimatedBytes(*mapped), SymbolIndex::estimatedBytes(*mappedBare));
}

// Once its cache file is written, the table in use is the one the file
// holds, its symbols' texts read in the file's pages: the same symbols at
// the same revision in less of the box's own memory, still there when the
// file is gone.
TEST(SymbolIndex, AWrittenCacheFileHoldsTheTextsOfTheTableInUse) {
    IndexFixture f;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "fn function_with_a_long_name_" + std::to_string(i) + "\n";
    writeText(f.rootDir / "a.toy", text);
    writeText(f.rootDir / "b.toy", "class Widget extends Base\n  def draw\n");
    auto index = f.makeIndex();
    const SymbolTablePtr built = index->table("web", f.root, false);
    index->flushCacheWrites();
    ASSERT_EQ(index->cacheWritesStored(), 1);
    SymbolTablePtr mapped = index->table("web", f.root, false);
    EXPECT_NE(mapped, built);
    EXPECT_EQ(mapped->files, built->files);
    EXPECT_EQ(mapped->revision, built->revision);
    EXPECT_LT(SymbolIndex::estimatedBytes(*mapped) + 200 * 30, SymbolIndex::estimatedBytes(*built));

    std::filesystem::remove(f.data / "index/web.bin");
    const auto hits = index->definitions("web", f.root, false, "draw", SymbolContext{});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].container, "Widget");
    EXPECT_EQ(hits[0].signature, built->files.at("b.toy").symbols.signature(1));
    EXPECT_EQ(SymbolSearch::search(*mapped, "long_name_19", 20, "web"),
              SymbolSearch::search(*built, "long_name_19", 20, "web"));

    // Dropped, the root leaves no page of its file mapped.
    const auto mapsName = [&f] {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find((f.data / "index").string()) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mapsName());
    index->drop("web");
    EXPECT_TRUE(mapsName());  // while a reader holds the table
    mapped.reset();
    EXPECT_FALSE(mapsName());
}

// An unload is asked for to get the memory back: a table whose cache file
// is not written yet is written then, or, where it cannot be, goes all the
// same; its next use builds it again from the files.
TEST(SymbolIndex, AnUnloadFreesTheTableWhetherOrNotItsCacheFileIsWritten) {
    const struct {
        const char* what;
        std::optional<std::string> cacheDir;  // below the data folder
        bool written;
    } cases[] = {
        {"the write pending is made now", std::string("index"), true},
        {"a cache folder that cannot be made", std::string("taken/index"), false},
        {"no cache folder at all", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IndexFixture f;
        writeText(f.rootDir / "a.toy", "fn alpha\nfn beta\n");
        writeText(f.data / "taken", "a file where the cache folder would go");
        SymbolIndex::Options options;
        options.files = f.files;
        options.languages = f.languages;
        if (c.cacheDir) options.cacheDir = f.data / *c.cacheDir;
        options.backgroundThreads = false;
        int handedBack = 0;
        options.handBackMemory = [&handedBack] { ++handedBack; };
        SymbolIndex index(std::move(options));
        std::weak_ptr<const SymbolTable> table = index.table("web", f.root, false);
        index.waitForBuilds();  // the build's thread lets go of what it made
        ASSERT_EQ(index.usage().at("web").symbols, 2);

        EXPECT_TRUE(index.unload("web").has_value());
        EXPECT_TRUE(table.expired());
        EXPECT_TRUE(index.usage().empty());
        EXPECT_EQ(handedBack, 1);
        EXPECT_EQ(index.cacheWritesStored(), c.written ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(f.data / "index/web.bin"), c.written);
        index.flushCacheWrites();  // nothing left to write
        EXPECT_EQ(index.cacheWritesStored(), c.written ? 1 : 0);

        f.languages->scans = 0;
        EXPECT_EQ(index.table("web", f.root, false)->symbolCount, 2);
        EXPECT_EQ(f.languages->scans, c.written ? 0 : 1);
        index.waitForBuilds();
    }
}

// A table whose cache file could not be written is tried by nothing else:
// the sweep unloads it once idle, as it does the others.
TEST(SymbolIndex, TheSweepUnloadsAnIdleTableItCouldNotWrite) {
    IndexFixture f;
    writeText(f.rootDir / "a.toy", "fn alpha\n");
    SymbolIndex::Options options;
    options.files = f.files;
    options.languages = f.languages;
    options.backgroundThreads = false;
    SymbolIndex index(std::move(options));
    std::weak_ptr<const SymbolTable> table = index.table("web", f.root, false);
    index.waitForBuilds();
    index.sweep(Timestamp::fromMillis(Timestamp::now().millisSinceEpoch + 3'600'000));
    EXPECT_TRUE(table.expired());
    EXPECT_TRUE(index.usage().empty());
}

TEST(SymbolIndex, ACacheFileOfAnotherFolderIsIgnored) {
    IndexFixture f;
    writeText(f.rootDir / "a.toy", "fn alpha\n");
    std::filesystem::create_directories(f.data / "index");
    SymbolTable foreign;
    foreign.update("x.toy", SymbolFile{0, 0, {{"x", SymbolKind::Function, 1, 0, {}, "x", {}}}, {}, "toy@1"});
    std::ofstream(f.data / "index/web.bin", std::ios::binary) << encodeSymbolTable(foreign, "/some/other/folder");
    auto index = f.makeIndex();
    const SymbolTablePtr table = index->table("web", f.root, false);
    EXPECT_EQ(table->files.size(), 1u);
    EXPECT_TRUE(table->files.contains("a.toy"));
}

TEST(SymbolIndex, GoToDefinitionNeverReadsOutsideTheRoot) {
    IndexFixture f;
    writeText(f.rootDir / "base.toy", "class Base\n  def save\n");
    writeText(f.rootDir / "other.toy", "class Other\n  def save\n");
    writeText(f.rootDir / "model.toy", "class Model extends Base\n");
    writeText(f.rootDir / "use.toy", "x = Model.save\n");
    // The same text outside the root, reached by "..", an absolute path and a link.
    TempDir outside;
    writeText(outside / "use.toy", "x = Model.save\n");
    std::filesystem::create_symlink(outside / "use.toy", f.rootDir / "link.toy");
    auto index = f.makeIndex();

    const SymbolContext inside{.path = "use.toy", .line = 1, .column = 10};
    EXPECT_EQ(index->definitions("web", f.root, false, "save", inside).size(), 1u);  // resolved: Base.save only

    const std::string up = std::filesystem::relative(outside / "use.toy", f.root).string();
    for (const std::string& path : {up, (outside / "use.toy").string(), std::string("link.toy")}) {
        SCOPED_TRACE(path);
        const SymbolContext context{.path = path, .line = 1, .column = 10};
        // Not read: the lookup goes by the name alone and finds both.
        EXPECT_EQ(index->definitions("web", f.root, false, "save", context).size(), 2u);
    }
}

TEST(SymbolIndex, CacheFilesAreNamedOnlyAfterSafeKeys) {
    IndexFixture f;
    auto index = f.makeIndex();
    const struct {
        const char* key;
        bool named;
    } cases[] = {{"web", true},      {"web--feature-x", true}, {"../web", false}, {".web", false},
                 {"a/b", false},     {"Web", false},           {"", false},       {"web--", false},
                 {"web---x", false}, {"web.bin", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(index->cacheFile(c.key).has_value(), c.named);
    }
    // A root with an unsafe key still works, in memory only.
    writeText(f.rootDir / "a.toy", "fn alpha\n");
    EXPECT_EQ(index->table("../escape", f.root, false)->symbolCount, 1);
    index->flushCacheWrites();
    EXPECT_EQ(index->cacheWritesStored(), 0);
    EXPECT_FALSE(std::filesystem::exists(f.data / "escape.bin"));
}

TEST(SymbolIndex, WrittenFilesAreRescannedAtOnceAndDropForgetsEverything) {
    IndexFixture f;
    writeText(f.rootDir / "a.toy", "fn alpha\n");
    auto index = f.makeIndex();
    index->table("web", f.root, false);
    index->flushCacheWrites();

    writeText(f.rootDir / "a.toy", "fn alpha\nfn beta\n");
    index->fileWritten("web", f.root, "a.toy");
    EXPECT_EQ(index->table("web", f.root, false)->symbolCount, 2);

    index->drop("web");  // the pending write must not store afterwards
    index->flushCacheWrites();
    EXPECT_FALSE(std::filesystem::exists(f.data / "index/web.bin"));
    EXPECT_TRUE(index->usage().empty());
}

TEST(SymbolIndex, DeltasNewerThanTheTableRebuildIt) {
    IndexFixture f;
    writeText(f.rootDir / "a.toy", "fn alpha\n");
    auto index = f.makeIndex();
    index->table("web", f.root, false);  // generation 1
    writeText(f.rootDir / "b.toy", "fn beta\n");
    index->onDelta("web", FileIndexDelta{f.root, 1, {"a.toy", "b.toy"}, {"b.toy"}, {}, false});
    index->waitForBuilds();
    EXPECT_EQ(index->table("web", f.root, false)->symbolCount, 1);  // same generation: ignored
    index->onDelta("web", FileIndexDelta{f.root, 2, {"a.toy", "b.toy"}, {"b.toy"}, {}, false});
    index->waitForBuilds();
    EXPECT_EQ(index->table("web", f.root, false)->symbolCount, 2);
    EXPECT_EQ(index->status("web", f.root, false).phase, SymbolStatus::Phase::Idle);
}

TEST(SymbolIndex, SweepUnloadsIdleRootsUnlessTheirOwnerIsOpen) {
    IndexFixture f;
    writeText(f.rootDir / "a.toy", "fn alpha\n");
    auto index = f.makeIndex();
    index->table("web--feature", f.root, false);
    index->flushCacheWrites();
    const Timestamp later = Timestamp::fromMillis(Timestamp::now().millisSinceEpoch + 3'600'000);
    f.files->open = {"web"};
    index->sweep(later);
    EXPECT_EQ(index->usage().size(), 1u);
    f.files->open.clear();
    index->sweep(later);
    EXPECT_TRUE(index->usage().empty());
    EXPECT_TRUE(index->status("web--feature", f.root, false).ready);  // from the summary
}

// A dropped table is no entry any more, so no sweep unloads it, and a build
// frees its scratch and the table it replaces while the new table stays: the
// sweep after either must still hand the pages back, and only once.
TEST(SymbolIndex, TheSweepAfterABuildOrADropHandsTheMemoryBack) {
    IndexFixture f;
    writeText(f.rootDir / "a.toy", "fn alpha\n");
    SymbolIndex::Options options;
    options.files = f.files;
    options.languages = f.languages;
    options.backgroundThreads = false;
    int handedBack = 0;
    options.handBackMemory = [&handedBack] { ++handedBack; };
    SymbolIndex index(std::move(options));
    index.sweep(Timestamp::now());
    EXPECT_EQ(handedBack, 0);  // nothing was freed
    index.table("web", f.root, false);
    EXPECT_EQ(handedBack, 0);  // not by the build itself
    index.sweep(Timestamp::now());
    EXPECT_EQ(handedBack, 1);
    index.sweep(Timestamp::now());
    EXPECT_EQ(handedBack, 1);

    writeText(f.rootDir / "a.toy", "fn alpha\nfn beta\n");
    index.reindex("web", f.root);
    index.waitForBuilds();
    index.sweep(Timestamp::now());
    EXPECT_EQ(handedBack, 2);
    EXPECT_EQ(index.usage().at("web").symbols, 2);  // the rebuilt table stays

    index.drop("web");
    index.drop("never-built");
    index.sweep(Timestamp::now());
    EXPECT_EQ(handedBack, 3);
    index.sweep(Timestamp::now());
    EXPECT_EQ(handedBack, 3);
}

TEST(SymbolIndex, StaleTemporariesGoOthersStay) {
    TempDir dir;
    for (const char* name : {".web.1.tmp", ".web.2.tmp", "web.bin", "web.tmp", ".web"}) writeText(dir / name, "x");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(60);
    for (const char* name : {".web.1.tmp", "web.bin", "web.tmp", ".web"})
        std::filesystem::last_write_time(dir / name, old);
    std::filesystem::last_write_time(dir / ".web.2.tmp", old + std::chrono::seconds(2));
    SymbolIndex::removeStaleTemporaries(dir.path(), std::chrono::seconds(60));
    EXPECT_FALSE(std::filesystem::exists(dir / ".web.1.tmp"));
    for (const char* name : {".web.2.tmp", "web.bin", "web.tmp", ".web"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}

TEST(SymbolIndex, ASaveOnAFullDiskLeavesNoTemporaryInItsPrivateFolder) {
    testing::FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    IndexFixture f;
    writeText(f.rootDir / "a.toy", "fn alpha\n");
    SymbolIndex::Options options;
    options.files = f.files;
    options.languages = f.languages;
    options.cacheDir = disk / "index";
    options.backgroundThreads = false;
    auto index = std::make_unique<SymbolIndex>(std::move(options));
    index->table("web", f.root, false);
    disk.fill();
    index->flushCacheWrites();
    EXPECT_EQ(index->cacheWritesStored(), 0);
    ASSERT_TRUE(std::filesystem::is_directory(disk / "index"));
    EXPECT_EQ(disk.namesIn(disk / "index"), std::set<std::string>{});
    EXPECT_EQ(std::filesystem::status(disk / "index").permissions(), std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace tolvan
