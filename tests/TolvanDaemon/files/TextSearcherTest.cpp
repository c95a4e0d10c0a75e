#include "TolvanDaemon/files/TextSearcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "needle " + std::to_string(i) + "\n";
    return text;
}

TEST(TextSearcher, KeepsTheSameHitsWhateverTheNumberOfWorkers) {
    testing::TempDir dir;
    // Walk order differs from path order, and hits are spread unevenly.
    const std::vector<std::pair<std::string, int>> files = {
        {"z/last.txt", 3}, {"a/file10.txt", 2}, {"a/file2.txt", 4}, {"m/none.txt", 0},
        {"b/one.txt", 1},  {"c/many.txt", 7},   {"d/two.txt", 2},   {"e/three.txt", 3},
    };
    std::vector<std::string> paths;
    for (const auto& [path, hits] : files) {
        testing::writeTreeFile(dir / path, hits == 0 ? "nothing here\n" : lines(hits));
        paths.push_back(path);
    }
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    paths.insert(paths.begin() + 3, "pipe");  // never opened for blocking, never counted
    const TextMatcher matcher(TextQuery{.text = "needle"});
    for (const std::int64_t limit : {1, 5, 6, 9, 22, 100}) {
        SCOPED_TRACE(limit);
        const TextSearchResult one = TextSearcher::search("r", dir.path().string(), paths, matcher, limit, {}, 1);
        for (const unsigned workers : {2u, 3u, 8u}) {
            SCOPED_TRACE(workers);
            EXPECT_EQ(TextSearcher::search("r", dir.path().string(), paths, matcher, limit, {}, workers), one);
        }
        std::int64_t kept = 0;
        for (const auto& file : one.files) kept += static_cast<std::int64_t>(file.lines.size());
        EXPECT_LE(kept, limit);
        EXPECT_EQ(one.truncated, limit < 22);
    }
    const TextSearchResult all = TextSearcher::search("r", dir.path().string(), paths, matcher, 100, {}, 4);
    EXPECT_EQ(all.searched, 8);
    ASSERT_GE(all.files.size(), 2u);
    EXPECT_EQ(all.files[0].path, "a/file2.txt");
    EXPECT_EQ(all.files[1].path, "a/file10.txt");
}

TEST(TextSearcher, CutsAtTheLimitInListOrder) {
    testing::TempDir dir;
    testing::writeTreeFile(dir / "a/x", lines(3));
    testing::writeTreeFile(dir / "b/y", lines(2));
    const TextMatcher matcher(TextQuery{.text = "needle"});
    const auto cut = TextSearcher::search("r", dir.path().string(), {"a/x", "b/y"}, matcher, 1, {}, 1);
    ASSERT_EQ(cut.files.size(), 1u);
    EXPECT_EQ(cut.files[0].path, "a/x");
    EXPECT_EQ(cut.files[0].lines.size(), 1u);
    EXPECT_EQ(cut.files[0].more, 2);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(cut.searched, 1);  // b/y was not needed
    // Files count in the order the index lists them, not in path order.
    const auto listedFirst = TextSearcher::search("r", dir.path().string(), {"b/y", "a/x"}, matcher, 1, {}, 8);
    ASSERT_EQ(listedFirst.files.size(), 1u);
    EXPECT_EQ(listedFirst.files[0].path, "b/y");
    const auto exact = TextSearcher::search("r", dir.path().string(), {"a/x", "b/y"}, matcher, 5, {}, 1);
    EXPECT_FALSE(exact.truncated);
    EXPECT_EQ(exact.files.size(), 2u);
}

}  // namespace
}  // namespace tolvan
