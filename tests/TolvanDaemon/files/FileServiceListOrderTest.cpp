/*
 * Checks the order of a folder listing in two ways. The first test runs sortedListing on entries
 * made in memory and compares the result with a plain pairwise sort, and with a written-out order
 * where the table gives one. The second lists a real folder through FileService, so reading and
 * sorting are checked together.
 */
#include "TolvanDaemon/files/FileService.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/text/UnicodeCompare.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// The slash lets one list of strings show both the order and which entries are folders.
std::vector<std::string> namesOf(const std::vector<FileEntry>& entries) {
    std::vector<std::string> names;
    for (const FileEntry& entry : entries) names.push_back(entry.name + (entry.isDirectory ? "/" : ""));
    return names;
}

// The order a listing had before it sorted by keys: a stable sort comparing
// the names pair by pair.
std::vector<FileEntry> listOrderByCompare(std::vector<FileEntry> entries) {
    // Stability matters: names that compare equal must stay in the order read, which an ordinary
    // sort does not promise.
    std::stable_sort(entries.begin(), entries.end(), [](const FileEntry& a, const FileEntry& b) {
        // When just one of the two is a folder, it comes first whatever the names are.
        if (a.isDirectory != b.isDirectory) return a.isDirectory;
        // Equal names give 0, hence false both ways round, and the sort leaves them where they
        // were. So "file7" and "file007" appear in either order, depending on which was read
        // first.
        return localizedStandardCompare(a.name, b.name) < 0;
    });
    return entries;
}

TEST(FileServiceListOrder, SortsAsComparingNamesPairByPairWould) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, bool>> entries;  // name, is a folder; in the order read
        // Left empty where only agreement with the pairwise sort is checked and no order is
        // spelled out.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"folders first, then names case-insensitively",
         {{"b.txt", false}, {"Zeta", true}, {"A.txt", false}, {"alpha", true}},
         {"alpha/", "Zeta/", "A.txt", "b.txt"}},
        {"digit runs by value",
         {{"file10.txt", false}, {"file9.txt", false}, {"file100.txt", false}, {"file1.txt", false}},
         {"file1.txt", "file9.txt", "file10.txt", "file100.txt"}},
        {"accents after the plain letter, precomposed or combining alike",
         {{"r\xC3\xA9sum\xC3\xA9", false}, {"resume", false}, {"rz", false}, {"ra", false}},
         {"ra", "resume", "r\xC3\xA9sum\xC3\xA9", "rz"}},
        {"names equal under the collation keep the order read",
         {{"beta", false}, {"Beta", false}, {"BETA", false}, {"file7", false}, {"file007", false}},
         {"beta", "Beta", "BETA", "file7", "file007"}},
        {"the same names read the other way keep that order",
         {{"BETA", false}, {"file007", false}, {"Beta", false}, {"file7", false}, {"beta", false}},
         {"BETA", "Beta", "beta", "file007", "file7"}},
        {"dot files, dots and dashes",
         {{"a.b", false}, {".env", false}, {"a-b", false}, {"ab", false}, {"a_b", false}, {"..x", false}},
         {}},
        {"ill-formed names and others",
         {{"bad\xFFname", false}, {"bad\xFEname", false}, {"\xE6\x97\xA5", false}, {"bad", false}, {"", false}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FileEntry> entries;
        for (const auto& [name, folder] : c.entries)
            entries.push_back(FileEntry{.name = name, .path = "dir/" + name, .isDirectory = folder});
        const std::vector<FileEntry> sorted = sortedListing(entries);
        // Whole entries are compared, not just names, so an entry whose path or folder flag went
        // to another name would fail here.
        EXPECT_EQ(sorted, listOrderByCompare(entries));
        if (!c.expected.empty()) {
            EXPECT_EQ(namesOf(sorted), c.expected);
        }
    }
}

TEST(FileServiceListOrder, AFolderOnDiskListsInTheBrowserOrder) {
    testing::TempDir temp;
    testing::FakeClock clock;
    const auto root = temp.path() / "root";
    // The file system hands names back in an order of its own, so the expected order can only come
    // from the listing's sort.
    for (const char* name : {"Notes.md", "notes10.md", "notes9.md", "caf\xC3\xA9.txt", "cafe.txt", ".env"})
        testing::writeTreeFile(root / name, "x");
    std::filesystem::create_directories(root / "src");
    std::filesystem::create_directories(root / "Build");
    auto files = FileService::create(temp.path() / "data", {}, clock);
    files->saveRoot({.id = "proj", .name = "", .path = root.string()});
    const std::vector<FileEntry> listed = files->list("proj", "");
    // Case does not separate "Notes.md" from the other notes, and 9 comes before 10 by value; by
    // bytes, "notes10.md" would come before "notes9.md".
    EXPECT_EQ(namesOf(listed), (std::vector<std::string>{"Build/", "src/", ".env", "cafe.txt", "caf\xC3\xA9.txt",
                                                         "Notes.md", "notes9.md", "notes10.md"}));
}

}  // namespace
}  // namespace tolvan
