/*
 * Feeds lists of changed files to ChangedFileTree's static functions and checks the rows, matches,
 * path order and selection steps they return. treeChange and treeChanges build the input, and
 * treeRowText flattens a row to a string, so a failed comparison prints readable lists. Up to 30
 * files list flat by path and more make a tree, so treeRowTexts adds filler to lift small cases
 * over that limit and then drops the filler's row. Collapsed folders, viewed paths and the query
 * are passed in as arguments, so the tests share no state.
 */
#include "TolvanUI/models/changes/ChangedFileTree.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

using Tree = ChangedFileTree;

// The defaults make a text file with one added line, so a folder's +a in the expected rows equals
// its file count unless a case gives other numbers. Passing nullopt for both counts stands for a
// binary file.
GitFileChange treeChange(std::string path, std::optional<std::int64_t> added = 1,
                         std::optional<std::int64_t> removed = 0, std::optional<std::string> oldPath = {}) {
    GitFileChange c;
    c.path = std::move(path);
    c.oldPath = std::move(oldPath);
    // The status follows from oldPath, so a change with an old path is always a rename and one
    // without is a plain edit.
    c.status = c.oldPath ? GitFileChange::Status::Renamed : GitFileChange::Status::Modified;
    c.additions = added;
    c.deletions = removed;
    return c;
}

std::vector<GitFileChange> treeChanges(const std::vector<std::string>& paths) {
    std::vector<GitFileChange> out;
    for (const std::string& p : paths) out.push_back(treeChange(p));
    return out;
}

// Enough files in a folder of their own to make any list a tree; the folder
// sorts last and is collapsed, and its row is left out of the rows shown.
void addTreeFiller(std::vector<GitFileChange>& files) {
    // 31 is one more than still lists flat, so even a case with a single file of its own is shown
    // with folders.
    for (int i = 0; i < 31; ++i) files.push_back(treeChange("zfill/f" + std::to_string(i) + ".txt"));
}

// "D path name depth +a -d files/viewed [collapsed]" for a folder,
// "F path depth" for a file.
std::string treeRowText(const Tree::Row& row) {
    // folder() is null for a file row, which is what allows file() to be dereferenced in the last
    // line.
    if (const auto* f = row.folder())
        return "D " + f->path + " " + f->name + " " + std::to_string(f->depth) + " +" + std::to_string(f->additions) +
               " -" + std::to_string(f->deletions) + " " + std::to_string(f->files) + "/" + std::to_string(f->viewed) +
               (f->collapsed ? " c" : "");
    return "F " + row.file()->change.path + " " + std::to_string(row.file()->depth);
}

// Takes files and collapsed by value because it adds the filler to both; the caller's lists stay
// as they were.
std::vector<std::string> treeRowTexts(std::vector<GitFileChange> files, std::set<std::string> collapsed = {},
                                      const std::set<std::string>& viewed = {}) {
    addTreeFiller(files);
    collapsed.insert("zfill");
    std::vector<std::string> out;
    // rfind with position 0 matches only at the start of the path, so it works as a prefix test. A
    // case whose own paths begin with zfill would lose those rows too.
    for (const Tree::Row& row : Tree::rows(files, collapsed, viewed))
        if (row.path().rfind("zfill", 0) != 0) out.push_back(treeRowText(row));
    return out;
}

TEST(ChangedFileTree, NoFilesGiveNoRowsAndNoOrder) {
    EXPECT_TRUE(Tree::rows({}, {}, {}).empty());
    EXPECT_TRUE(Tree::orderedPaths({}, "").empty());
    EXPECT_TRUE(Tree::orderedPaths({}, "a").empty());
}

TEST(ChangedFileTree, ThirtyFilesStayFlatAndThirtyOneMakeATree) {
    // 30 and 31 sit on either side of the limit, and 1 covers the smallest list that has a row.
    for (const std::size_t count : {std::size_t{1}, std::size_t{30}, std::size_t{31}}) {
        SCOPED_TRACE(count);
        std::vector<GitFileChange> files;
        // Arrival order is the reverse of name order.
        for (std::size_t i = count; i > 0; --i) files.push_back(treeChange("dir/f" + std::to_string(i) + ".txt"));
        const auto rows = Tree::rows(files, {}, {});
        if (count <= Tree::kFlatLimit) {
            ASSERT_EQ(rows.size(), count);
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_NE(rows[i].file(), nullptr);
                EXPECT_EQ(rows[i].depth(), 0);
                EXPECT_EQ(rows[i].path(), "dir/f" + std::to_string(i + 1) + ".txt");  // f2 before f10
            }
        } else {
            // The extra row is the folder dir. It comes first at depth 0, and its 31 files follow
            // at depth 1.
            ASSERT_EQ(rows.size(), count + 1);
            ASSERT_TRUE(rows[0].isFolder());
            EXPECT_EQ(rows[0].id(), "d:dir");
            EXPECT_EQ(rows[1].depth(), 1);
            EXPECT_EQ(rows[1].id(), "dir/f1.txt");
        }
    }
}

TEST(ChangedFileTree, FoldersJoinSortAndComeBeforeFiles) {
    struct Case {
        const char* name;
        std::vector<GitFileChange> files;
        std::vector<std::string> rows;
    };
    // To read an expected row, take "D src/lib lib 1 +1 -0 1/0": full path, name below its parent,
    // depth 1, one line added, none removed, one file, none viewed. A joined chain such as a/b/c
    // counts as one level, so its files stand at depth 1 and its name is the whole chain.
    const Case cases[] = {
        {"single-child chain joins",
         treeChanges({"a/b/c/x.txt", "a/b/c/y.txt"}),
         {"D a/b/c a/b/c 0 +2 -0 2/0", "F a/b/c/x.txt 1", "F a/b/c/y.txt 1"}},
        {"a folder with its own file is not joined; subfolders before files",
         treeChanges({"src/main.txt", "src/lib/util.txt"}),
         {"D src src 0 +2 -0 2/0", "D src/lib lib 1 +1 -0 1/0", "F src/lib/util.txt 2", "F src/main.txt 1"}},
        {"the chain stops where the folder branches",
         treeChanges({"a/b/y/2.txt", "a/b/x/1.txt"}),
         {"D a/b a/b 0 +2 -0 2/0", "D a/b/x x 1 +1 -0 1/0", "F a/b/x/1.txt 2", "D a/b/y y 1 +1 -0 1/0",
          "F a/b/y/2.txt 2"}},
        {"names sort by number and without case",
         treeChanges({"item10/f.txt", "item2/f.txt", "Beta/f.txt", "alpha/f.txt"}),
         {"D alpha alpha 0 +1 -0 1/0", "F alpha/f.txt 1", "D Beta Beta 0 +1 -0 1/0", "F Beta/f.txt 1",
          "D item2 item2 0 +1 -0 1/0", "F item2/f.txt 1", "D item10 item10 0 +1 -0 1/0", "F item10/f.txt 1"}},
        {"top-level files come after every folder",
         treeChanges({"README.md", "src/x.txt"}),
         {"D src src 0 +1 -0 1/0", "F src/x.txt 1", "F README.md 0"}},
        {"empty parts make no folder",
         treeChanges({"/lead/x.txt", "dbl//y.txt"}),
         {"D dbl dbl 0 +1 -0 1/0", "F dbl//y.txt 1", "D lead lead 0 +1 -0 1/0", "F /lead/x.txt 1"}},
        {"a renamed file stands under its new path only",
         {treeChange("new/dir/a.txt", 3, 1, "old/a.txt")},
         {"D new/dir new/dir 0 +3 -1 1/0", "F new/dir/a.txt 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(treeRowTexts(c.files), c.rows);
    }
}

TEST(ChangedFileTree, FolderSumsCountBinaryFilesViewedFilesAndSurviveCollapsing) {
    const std::vector<GitFileChange> files = {
        treeChange("app/src/a.txt", 10, 2),
        treeChange("app/src/b.bin", std::nullopt, std::nullopt),  // binary: no counts
        treeChange("app/c.txt", 5, 7),
    };
    // For app the sums are 10 + 5 = 15 added and 2 + 7 = 9 removed. The binary file adds nothing
    // to them but counts as one of the 3 files, and elsewhere.txt is not in the list, so 2 are
    // viewed and not 3.
    const std::set<std::string> viewed = {"app/src/a.txt", "app/c.txt", "elsewhere.txt"};
    EXPECT_EQ(treeRowTexts(files, {}, viewed),
              (std::vector<std::string>{"D app app 0 +15 -9 3/2", "D app/src src 1 +10 -2 2/1", "F app/src/a.txt 2",
                                        "F app/src/b.bin 2", "F app/c.txt 1"}));
    // A collapsed folder keeps its sums and hides everything below it.
    EXPECT_EQ(treeRowTexts(files, {"app/src"}, viewed),
              (std::vector<std::string>{"D app app 0 +15 -9 3/2", "D app/src src 1 +10 -2 2/1 c", "F app/c.txt 1"}));
    // Collapsing the outer folder hides app/src as well, leaving one row for the whole case.
    EXPECT_EQ(treeRowTexts(files, {"app"}, viewed), (std::vector<std::string>{"D app app 0 +15 -9 3/2 c"}));
}

// Both queries are given in lower case; it is the path that gets folded, so src finds
// Src/Main.txt. The results are sorted without case too, which puts lib before Main.
TEST(ChangedFileTree, MatchingLooksAnywhereInTheLowercasedPathAndSortsByPath) {
    const auto files = treeChanges({"src/lib/util.txt", "Library.txt", "docs/readme.md", "Src/Main.txt"});
    std::vector<std::string> lib, src;
    for (const auto& c : Tree::matching(files, "lib")) lib.push_back(c.path);
    for (const auto& c : Tree::matching(files, "src")) src.push_back(c.path);
    EXPECT_EQ(lib, (std::vector<std::string>{"Library.txt", "src/lib/util.txt"}));
    EXPECT_EQ(src, (std::vector<std::string>{"src/lib/util.txt", "Src/Main.txt"}));
    EXPECT_TRUE(Tree::matching(files, "nothing").empty());
}

TEST(ChangedFileTree, OrderedPathsFollowTheListAsShownUnfolded) {
    // Flat: sorted by path.
    EXPECT_EQ(Tree::orderedPaths(treeChanges({"b/x.txt", "a.txt", "B/a.txt"}), ""),
              (std::vector<std::string>{"a.txt", "B/a.txt", "b/x.txt"}));
    // Tree: folders first at each level, whatever is collapsed in the view.
    auto files = treeChanges({"top.txt", "src/main.txt", "src/lib/util.txt"});
    addTreeFiller(files);
    const auto ordered = Tree::orderedPaths(files, "");
    // 3 files of the test's own plus 31 of filler.
    ASSERT_EQ(ordered.size(), 34u);
    EXPECT_EQ(std::vector<std::string>(ordered.begin(), ordered.begin() + 2),
              (std::vector<std::string>{"src/lib/util.txt", "src/main.txt"}));
    // zfill is a folder, so its files come before top.txt even though z sorts after t. Files at
    // the top level follow all folders.
    EXPECT_EQ(ordered[2], "zfill/f0.txt");
    EXPECT_EQ(ordered.back(), "top.txt");
    // Filtered: the matches in the filtered list's order.
    EXPECT_EQ(Tree::orderedPaths(files, "main"), (std::vector<std::string>{"src/main.txt"}));
}

TEST(ChangedFileTree, StepsStopAtTheEndsOfTheOrder) {
    const std::vector<std::string> order = {"a", "b", "c"};
    struct Case {
        std::optional<std::string> selected;
        int step;
        std::optional<std::string> to;
    };
    // With no selection, or one that is no longer in the order, a step behaves as if the first
    // path were shown: +1 gives b, and -1 gives a itself. That differs from a real selection of a,
    // where -1 has nowhere to go and gives nullopt.
    const Case cases[] = {
        {"a", +1, "b"},          {"b", -1, "a"},          {"c", +1, std::nullopt}, {"a", -1, std::nullopt},
        {std::nullopt, +1, "b"}, {std::nullopt, -1, "a"}, {"gone", +1, "b"},       {"gone", -1, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.value_or("(none)") + " " + std::to_string(c.step));
        EXPECT_EQ(Tree::stepPath(order, c.selected, c.step), c.to);
    }
    // An empty order has no first path to fall back on, so the result is nullopt.
    EXPECT_EQ(Tree::stepPath({}, std::nullopt, +1), std::nullopt);
}

// A folder's id is its path behind "d:", while a file's id is the bare path. Callers that look
// rows up by id depend on this to tell the two kinds apart.
TEST(ChangedFileTree, RowIdsKeepFoldersApartFromFiles) {
    auto files = treeChanges({"src/lib/util.txt", "src/x.txt"});
    addTreeFiller(files);
    const auto rows = Tree::rows(files, {}, {});
    // Must stay an ASSERT: the lines below index the first three rows, which a shorter list would
    // not have.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].id(), "d:src");
    EXPECT_EQ(rows[1].id(), "d:src/lib");
    EXPECT_EQ(rows[2].id(), "src/lib/util.txt");
}

}  // namespace
}  // namespace tolvan::ui
