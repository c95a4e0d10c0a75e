/*
 * Takes a small file tree through one chain of changes and, after each, gets the sidebar rows
 * three ways: without a cache, with a cache that lives through the whole chain, and by rewriting
 * the last rows in place. The uncached rows are the yardstick for the other two. The inputs are
 * locals that the lambdas read by reference, so a step changes them and the next build sees it.
 * The steps build on one another, so their order and the indices they use belong together.
 */
#include "TolvanUI/models/sidebar/FilesSectionRows.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "tests/TolvanUI/models/files/FileTreeDisk.h"

namespace tolvan::ui::testing {
namespace {

// Kept rows, and the last build's rows rewritten in place, must always equal
// rows built from nothing, whatever changed between two builds; a rewrite
// says whether anything changed, and a build with nothing new changes nothing.
TEST(FilesSectionRows, KeptRowsMatchAFreshBuildAfterEveryKindOfChange) {
    std::vector<FileRoot> roots{FileRoot{"api", "API", "/src/api", false}};
    std::vector<FileRef> pinned;
    std::map<FileRef, std::vector<FileEntry>> listings;
    listings[{"api", ""}] = {treeFolder("src"), treeFile("README.md")};
    listings[{"api", "src"}] = treeFiles("src", 40);
    std::set<FileRef> expanded{{"api", "src"}};
    std::set<FileRef> loading;
    std::string modified = "src/f3.txt";
    // Serves only the build that returns new rows. The in-place update has rewriteCache, so
    // neither way can profit from what the other has already kept.
    FolderRowsCache cache;
    // Each goes up in the same step as the pins or marks it stands for. A step that changed either
    // without its counter would hand the cache an old number with new data.
    std::uint64_t pins = 0, marks = 0;
    const auto inputOf = [&](FolderRowsCache* kept) {
        FilesSectionRows::Input input{roots,
                                      pinned,
                                      listings,
                                      expanded,
                                      // clang-format off
                                      loading,  [](const std::string&) { return true; },
                                      {},       [&](const std::string&) {
                                          // clang-format on
                                          FileRowMarks m;
                                          // Looks at modified when it is called, so the marks step
                                          // moves the mark by setting one string: src/f3.txt loses
                                          // it and src/f8.txt gains it.
                                          m.file = [&](const std::string& path) -> std::optional<FileRowMark> {
                                              if (path == modified) return FileRowMark{QStringLiteral("Modified")};
                                              return std::nullopt;
                                          };
                                          return m;
                                      }};
        input.cache = kept;
        input.pinsGeneration = pins;
        input.marksGeneration = marks;
        return input;
    };
    const auto build = [&](FolderRowsCache* kept) { return FilesSectionRows::rows(inputOf(kept)); };
    FolderRowsCache rewriteCache;
    // Carried from step to step, as update works on what the last one left. It starts empty, which
    // is why the first build counts as a change.
    std::vector<SidebarRow> rewritten;
    const struct Step {
        const char* name;
        std::function<void()> change;
        // The value update must return: true when the rows differ from those of the step before,
        // not merely when an input was assigned.
        bool changes;
    } steps[] = {
        {"first build", [] {}, true},
        {"nothing changed", [] {}, false},
        {"a file appears and one changes size",
         [&] {
             auto& src = listings[{"api", "src"}];
             src.insert(src.begin() + 5, treeFile("src/new.txt"));
             src[9].size = 99;
         },
         true},
        {"an equal listing comes again",
         [&] {
             // Copies the vector and moves the copy in, so the entries are equal but stored
             // elsewhere. A comparison by address would wrongly report a change here.
             listings[{"api", "src"}] = std::vector(listings[{"api", "src"}]);
         },
         false},
        {"a file is pinned",
         [&] {
             pinned.push_back({"api", "src/f7.txt"});
             ++pins;
         },
         true},
        {"the marks move",
         [&] {
             modified = "src/f8.txt";
             ++marks;
         },
         true},
        {"files far apart go and one moves to the end",
         [&] {
             auto& src = listings[{"api", "src"}];
             // The higher index goes first. Erasing 2 before 30 would shift the later entries down
             // and take out a different file.
             src.erase(src.begin() + 30);
             src.erase(src.begin() + 2);
             src.push_back(treeFile("src/f2.txt"));
         },
         true},
        {"the first and the last file turn ignored",
         [&] {
             auto& src = listings[{"api", "src"}];
             src.front().gitignored = true;
             src.back().gitignored = true;
         },
         true},
        {"a file in the middle is swapped for another name",
         [&] {
             auto& src = listings[{"api", "src"}];
             src[20] = treeFile("src/other.txt");
         },
         true},
        {"files come at the start and the end",
         [&] {
             auto& src = listings[{"api", "src"}];
             src.insert(src.begin(), treeFile("src/a0.txt"));
             src.push_back(treeFile("src/z9.txt"));
         },
         true},
        {"the folder empties",
         [&] {
             // The listing stays in the map without entries, which is not the same state as a
             // folder that has no listing at all.
             listings[{"api", "src"}].clear();
         },
         true},
        {"and fills again",
         [&] {
             listings[{"api", "src"}] = treeFiles("src", 12);
         },
         true},
        {"the folder reads again",
         [&] {
             loading.insert({"api", "src"});
         },
         true},
        {"the folder closes",
         [&] {
             expanded.clear();
             loading.clear();
         },
         true},
        {"and opens again",
         [&] {
             expanded.insert({"api", "src"});
         },
         true},
        {"the root goes", [&] { roots.clear(); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const std::vector<SidebarRow> fresh = build(nullptr);
        EXPECT_EQ(build(&cache), fresh);
        // Kept before update writes over it, to show that an answer of false also left the rows
        // alone.
        const std::vector<SidebarRow> before = rewritten;
        EXPECT_EQ(FilesSectionRows::update(inputOf(&rewriteCache), rewritten), step.changes);
        EXPECT_EQ(rewritten, fresh);
        if (!step.changes) {
            EXPECT_EQ(rewritten, before);
        }
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
