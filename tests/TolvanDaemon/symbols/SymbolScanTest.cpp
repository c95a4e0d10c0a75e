#include "TolvanDaemon/symbols/SymbolScan.h"

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/ToyLanguage.h"

namespace tolvan {
namespace {

// Files are read on several workers, but the table takes them in path-list
// order whatever order the reads end in: the first file is held back until
// every file of the other chunks was read, and every name shared by all
// files must still list them in path order.
TEST(SymbolScan, ReadFilesReachTheTableInPathOrder) {
    testing::TempDir dir;
    const std::string root = std::filesystem::canonical(dir.path()).string();
    std::vector<std::string> paths;
    for (int i = 0; i < 400; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%03d.toy", i);
        paths.emplace_back(name);
        std::ofstream(dir / name) << "fn shared\n";
    }

    // The rest of the first chunk is read after its first file, on the same
    // worker; with a single worker every chunk is.
    const ScanChunks chunks = readChunks(paths.size(), scanWorkers());
    const bool holdBack = scanWorkers() > 1 && chunks.count > 1;
    std::mutex mutex;
    std::condition_variable allOthersRead;
    std::size_t read = 0;
    const SymbolFileRead reader = [&](std::string_view, std::string_view path, SourceScanner&) {
        if (holdBack && path == paths.front()) {
            std::unique_lock lock(mutex);
            allOthersRead.wait_for(lock, std::chrono::seconds(30), [&] { return read == paths.size() - chunks.size; });
        }
        SymbolFile file{1, 10, {}, std::nullopt, "toy@1"};
        file.symbols.push_back({"Shared", SymbolKind::Function, 1, 3, std::nullopt, "fn shared", std::nullopt});
        file.symbols.push_back({std::string(path), SymbolKind::Function, 2, 3, std::nullopt, "fn own", std::nullopt});
        {
            std::scoped_lock lock(mutex);
            ++read;
        }
        allOthersRead.notify_all();
        return std::optional<SymbolFile>(std::move(file));
    };

    const testing::ToyLanguages languages;
    const SymbolTable table = rescanPaths(paths, SymbolTable{}, root, reader, languages, nullptr);
    ASSERT_EQ(table.files.size(), paths.size());
    std::vector<std::string> order;
    for (const SymbolRef& ref : *table.named("shared")) order.push_back(ref.path());
    EXPECT_EQ(order, paths);
    // New names take search slots in the same order.
    ASSERT_EQ(table.keys.size(), paths.size() + 1);
    EXPECT_EQ(table.keys[0].path(), "shared");
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(table.keys[i + 1].path(), paths[i]);
}

// Chunk sizes, chunk counts and the length of the last chunk, for the change
// check and for the reads.
TEST(SymbolScan, CutsWorkIntoChunksPerWorker) {
    const struct {
        const char* name;
        std::size_t workers;
        std::size_t items;
        ScanChunks check;
        std::size_t lastCheck;
        ScanChunks read;
        std::size_t lastRead;
    } cases[] = {
        {"ten thousand items on seven workers", 7, 10'000, {1'429, 7}, 1'426, {90, 112}, 10},
        {"seven hundred changed files on seven workers", 7, 700, {256, 3}, 188, {8, 88}, 4},
        {"a short list makes one check chunk and reads of eight", 7, 20, {256, 1}, 20, {8, 3}, 4},
        {"one worker", 1, 1'000, {1'000, 1}, 1'000, {63, 16}, 55},
    };
    const auto last = [](std::size_t items, ScanChunks chunks) { return items - (chunks.count - 1) * chunks.size; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScanChunks check = checkChunks(c.items, c.workers);
        const ScanChunks read = readChunks(c.items, c.workers);
        EXPECT_EQ(check, c.check);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(last(c.items, check), c.lastCheck);
        EXPECT_EQ(last(c.items, read), c.lastRead);
    }
    EXPECT_EQ(readChunks(0, 7), ScanChunks{});
}

// Read chunks go in list order, except those with far more bytes than the
// mean, which go first, largest first.
TEST(SymbolScan, TakesHeavyReadChunksFirst) {
    const struct {
        const char* name;
        std::vector<std::int64_t> bytes;
        std::vector<std::size_t> order;
    } cases[] = {
        {"even chunks keep list order", {10, 12, 9, 11}, {0, 1, 2, 3}},
        {"a big file in the last chunk", {10, 10, 10, 10, 10, 100}, {5, 0, 1, 2, 3, 4}},
        {"two heavy chunks, larger first", {90, 10, 10, 10, 10, 10, 10, 10, 10, 200}, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"twice the mean is not heavy", {30, 10, 10, 10}, {0, 1, 2, 3}},
        {"empty files", {0, 0, 0}, {0, 1, 2}},
        {"no chunks", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(chunkTakingOrder(c.bytes), c.order) << c.name;
}

// The packs of C and C++ as a box may have them installed.
class HeaderLanguages final : public SymbolLanguages {
public:
    HeaderLanguages(bool c, bool cpp) : c_(c), cpp_(cpp) {}
    std::optional<PackChoice> availablePack(std::string_view path) const override {
        std::string extension(pathExtension(path));  // as the packs read it, lower-cased
        for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (c_ && (extension == "c" || extension == "h"))
            return PackChoice{"c", "c@1", PackChoice::Source::Grammar, {"c"}, false};
        if (cpp_ && (extension == "cpp" || extension == "hpp"))
            return PackChoice{"cpp", "cpp@1", PackChoice::Source::Grammar, {"cpp"}, true};
        return std::nullopt;
    }
    std::optional<PackChoice> shellPack() const override { return std::nullopt; }
    std::optional<PackChoice> packForFile(std::string_view path, std::string_view) const override {
        return availablePack(path);
    }
    bool isScriptPath(std::string_view) const override { return false; }
    std::vector<std::string> availableIds() const override { return {}; }
    std::map<std::string, std::int64_t> missing(const std::map<std::string, std::int64_t>&) const override {
        return {};
    }
    std::vector<std::string> suggested(const std::map<std::string, std::int64_t>&) const override { return {}; }
    std::unique_ptr<SourceScanner> newScanner() const override { return nullptr; }
    std::unique_ptr<ParsedSource> parse(std::string_view, const PackChoice&, std::string_view,
                                        std::string_view) const override {
        return nullptr;
    }
    void loadGrammar(std::string_view) const override {}

private:
    bool c_;
    bool cpp_;
};

// A `.h` header is listed with the key of the pack that reads it: C++'s in a
// root of C++ sources whichever packs are installed, and wherever C is not
// installed; so installing C++ after C scans the headers again.
TEST(SymbolScan, AHeaderIsListedWithThePackThatReadsIt) {
    const struct {
        bool c;
        bool cpp;
        std::vector<std::string> paths;
        const char* headerKey;  // "" when no pack reads it
    } cases[] = {
        {true, true, {"include/a.h", "src/a.cpp"}, "cpp@1"},
        {true, false, {"include/a.h", "src/a.cpp"}, "c@1"},
        {false, true, {"include/a.h", "src/a.cpp"}, "cpp@1"},
        {false, false, {"include/a.h", "src/a.cpp"}, ""},
        {true, true, {"include/a.h", "src/a.c"}, "c@1"},
        {false, true, {"include/a.h", "src/a.c"}, "cpp@1"},
        {false, true, {"include/a.h"}, "cpp@1"},
        {true, true, {"include/a.H", "src/b.cc"}, "cpp@1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.paths) + (c.c ? " C" : "") + (c.cpp ? " C++" : ""));
        const HeaderLanguages languages(c.c, c.cpp);
        std::string key;
        for (const ScanWork& w : scanWorkList(c.paths, "/nonexistent", languages))
            if (w.path == c.paths.front()) key = w.packKey;
        EXPECT_EQ(key, c.headerKey);
    }
}

}  // namespace
}  // namespace tolvan
