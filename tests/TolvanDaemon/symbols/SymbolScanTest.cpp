#include "TolvanDaemon/symbols/SymbolScan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "tests/support/TempDir.h"
#include "tests/support/ToyLanguage.h"

namespace tolvan {
namespace {

// Files are read on several workers, but the table takes them in path-list
// order whatever order the reads end in: the first file is held back until
// every other file was read, and every name shared by all files must still
// list them in path order.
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

    std::mutex mutex;
    std::condition_variable allOthersRead;
    std::size_t read = 0;
    const SymbolFileRead reader = [&](std::string_view, std::string_view path, SourceScanner&) {
        if (path == paths.front()) {
            // Bounded, so a machine with a single worker still ends the test.
            std::unique_lock lock(mutex);
            allOthersRead.wait_for(lock, std::chrono::seconds(10), [&] { return read == paths.size() - 1; });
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
    for (const SymbolRef& ref : table.byName.at("shared")) order.push_back(ref.path);
    EXPECT_EQ(order, paths);
    // New names take search slots in the same order.
    ASSERT_EQ(table.keys.size(), paths.size() + 1);
    EXPECT_EQ(table.keys[0].path, "shared");
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(table.keys[i + 1].path, paths[i]);
}

}  // namespace
}  // namespace tolvan
