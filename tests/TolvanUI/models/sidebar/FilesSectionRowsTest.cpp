#include "TolvanUI/models/sidebar/FilesSectionRows.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "tests/TolvanUI/models/files/FileTreeTestWindow.h"

namespace tolvan::ui::testing {
namespace {

// Kept rows must always equal rows built from nothing, whatever changed
// between two builds.
TEST(FilesSectionRows, KeptRowsMatchAFreshBuildAfterEveryKindOfChange) {
    std::vector<FileRoot> roots{FileRoot{"api", "API", "/src/api", false}};
    std::vector<FileRef> pinned;
    std::map<FileRef, std::vector<FileEntry>> listings;
    listings[{"api", ""}] = {treeFolder("src"), treeFile("README.md")};
    listings[{"api", "src"}] = treeFiles("src", 40);
    std::set<FileRef> expanded{{"api", "src"}};
    std::set<FileRef> loading;
    std::string modified = "src/f3.txt";
    FolderRowsCache cache;
    std::uint64_t pins = 0, marks = 0;
    const auto build = [&](FolderRowsCache* kept) {
        FilesSectionRows::Input input{roots,    pinned,
                                      listings, expanded,
                                      loading,  [](const std::string&) { return true; },
                                      {},       [&](const std::string&) {
                                          FileRowMarks m;
                                          m.file = [&](const std::string& path) -> std::optional<FileRowMark> {
                                              if (path == modified) return FileRowMark{QStringLiteral("Modified")};
                                              return std::nullopt;
                                          };
                                          return m;
                                      }};
        input.cache = kept;
        input.pinsGeneration = pins;
        input.marksGeneration = marks;
        return FilesSectionRows::rows(input);
    };
    const struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"first build", [] {}},
        {"nothing changed", [] {}},
        {"a file appears and one changes size",
         [&] {
             auto& src = listings[{"api", "src"}];
             src.insert(src.begin() + 5, treeFile("src/new.txt"));
             src[9].size = 99;
         }},
        {"a file is pinned", [&] { pinned.push_back({"api", "src/f7.txt"}); ++pins; }},
        {"the marks move", [&] { modified = "src/f8.txt"; ++marks; }},
        {"the folder reads again", [&] { loading.insert({"api", "src"}); }},
        {"the folder closes", [&] { expanded.clear(); loading.clear(); }},
        {"and opens again", [&] { expanded.insert({"api", "src"}); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const std::vector<SidebarRow> kept = build(&cache);
        EXPECT_EQ(kept, build(nullptr));
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
