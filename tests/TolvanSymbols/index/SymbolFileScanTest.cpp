/*
 * Drives scanSymbolFile over files written into a temporary directory and checks the entry it
 * gives back: whether there is one, its size, its pack, and whether symbols and facts were read.
 * ScanRoot pairs the directory with a toy language set, whose scan counter and shell switch let a
 * test tell a file that was scanned from one that was only looked at.
 */
#include "TolvanSymbols/index/SymbolFileScan.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/ToyLanguage.h"

namespace tolvan {
namespace {

using testing::TempDir;
using testing::ToyLanguages;

struct ScanRoot {
    TempDir dir;
    ToyLanguages languages;

    // The stream is a temporary, closed before the function returns, so a following scan sees the
    // whole text. Binary mode keeps the file's size equal to text.size(), which the size checks
    // need.
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path, std::ios::binary) << text;
    }
    std::optional<SymbolFile> scan(const std::string& path) {
        auto scanner = languages.newScanner();
        return scanSymbolFile(dir.path().string(), path, languages, *scanner);
    }
};

TEST(SymbolFileScan, OnlyRegularFilesHaveEntries) {
    ScanRoot root;
    std::filesystem::create_directories(root.dir / "folder.toy");
    std::filesystem::create_symlink(root.dir / "missing.toy", root.dir / "dangling.toy");
    root.write("linked-target.toy", "fn f\n");
    std::filesystem::create_symlink(root.dir / "linked-target.toy", root.dir / "link.toy");
    EXPECT_FALSE(root.scan("folder.toy"));
    EXPECT_FALSE(root.scan("dangling.toy"));
    EXPECT_FALSE(root.scan("removed.toy"));
    const auto linked = root.scan("link.toy");
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->symbols.size(), 1u);
    EXPECT_EQ(linked->pack, "toy@1");
    // The size is that of the target's five bytes, not of the link.
    EXPECT_EQ(linked->size, 5);
}

// Past a limit a file keeps its entry, with size and pack, but gets no symbols or facts. The size
// limit is inclusive. Only a NUL within the first 8000 bytes counts: the 5-byte declaration and
// 7994 spaces put it at index 7999, just inside, and one more space puts it outside.
TEST(SymbolFileScan, SizeAndBinaryLimits) {
    const std::string declaration = "fn f\n";
    const struct {
        const char* what;
        std::string text;
        bool scanned;
    } cases[] = {
        {"exactly 1 MiB", declaration + std::string(kMaxScannedFileBytes - declaration.size(), ' '), true},
        {"one byte more", declaration + std::string(kMaxScannedFileBytes - declaration.size() + 1, ' '), false},
        {"NUL at 7999", declaration + std::string(7999 - declaration.size(), ' ') + std::string(1, '\0'), false},
        {"NUL at 8000", declaration + std::string(8000 - declaration.size(), ' ') + std::string(1, '\0'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScanRoot root;
        root.write("a.toy", c.text);
        const auto file = root.scan("a.toy");
        ASSERT_TRUE(file);
        EXPECT_EQ(file->size, static_cast<std::int64_t>(c.text.size()));
        EXPECT_EQ(file->pack, "toy@1");
        EXPECT_EQ(file->symbols.size(), c.scanned ? 1u : 0u);
        EXPECT_EQ(file->facts.has_value(), c.scanned);
    }
}

TEST(SymbolFileScan, ExtensionlessFilesAndTheShellPack) {
    ScanRoot root;
    root.write("Makefile", "all() {\n");
    root.write("run", "#!/bin/sh\nstart() {\n");
    root.write("notes.txt", "x() {\n");

    auto make = root.scan("Makefile");
    ASSERT_TRUE(make);
    EXPECT_EQ(make->pack, "bash@1");  // judged from its head, never scanned
    EXPECT_TRUE(make->symbols.empty());
    EXPECT_EQ(root.languages.scans, 0);

    auto script = root.scan("run");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->pack, "bash@1");
    ASSERT_EQ(script->symbols.size(), 1u);
    EXPECT_EQ(script->symbols[0].name, "start");

    auto text = root.scan("notes.txt");  // has an extension: no pack, handed over as it is
    ASSERT_TRUE(text);
    EXPECT_EQ(text->pack, "");

    root.languages.shellOn = false;
    // The counter already holds the earlier scans, so only its growth tells about this call.
    const int before = root.languages.scans;
    make = root.scan("Makefile");
    ASSERT_TRUE(make);
    EXPECT_EQ(make->pack, "");
    EXPECT_EQ(root.languages.scans, before + 1);  // read and handed to the scanner like any file
}

}  // namespace
}  // namespace tolvan
