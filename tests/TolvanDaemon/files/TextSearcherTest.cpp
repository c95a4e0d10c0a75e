#include "TolvanDaemon/files/TextSearcher.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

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

// Sixty files in six folders, listed in walk order (not path order), with
// hits of every kind spread unevenly: capitals, whole and partial words,
// several per line and per file, a binary file, an empty one, a path that
// is gone and a FIFO.
struct SearcherTree {
    testing::TempDir dir;
    std::vector<std::string> paths;

    SearcherTree() {
        for (int i = 0; i < 60; ++i) {
            const std::string path = "d" + std::to_string((i * 7) % 6) + "/f" + std::to_string(i) + ".txt";
            std::string text;
            for (int line = 0; line < 12; ++line) {
                if ((i + line) % 9 == 0) text += "  quokka here and quokka there\n";
                else if ((i * line) % 11 == 3) text += "a Quokka\r\n";
                else if ((i + 2 * line) % 13 == 0) text += "quokkas are not a whole word\n";
                else text += "plain line " + std::to_string(line) + "\n";
            }
            if (i % 17 == 5) text = "binary quokka\0after\n";
            if (i % 19 == 4) text.clear();
            testing::writeTreeFile(dir / path, text);
            paths.push_back(path);
        }
        paths.insert(paths.begin() + 10, "gone/missing.txt");
        EXPECT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
        paths.insert(paths.begin() + 20, "pipe");
    }

    TextSearchResult search(const TextMatcher& matcher, std::int64_t limit, unsigned workers,
                            std::stop_token stop = {}) const {
        return TextSearcher::search("r", dir.path().string(), paths, matcher, limit, std::move(stop), workers);
    }
};

std::int64_t keptLines(const TextSearchResult& result) {
    std::int64_t kept = 0;
    for (const auto& file : result.files) kept += static_cast<std::int64_t>(file.lines.size());
    return kept;
}

TEST(TextSearcher, ParallelAnswerEqualsOneWorkersAnswer) {
    const SearcherTree tree;
    const struct Case {
        const char* name;
        TextQuery query;
        std::int64_t limit;
        bool truncated;
    } cases[] = {
        {"plain, ignoring case", TextQuery{.text = "quokka"}, 10'000, false},
        {"plain, case counts", TextQuery{.text = "Quokka", .caseSensitive = true}, 10'000, false},
        {"whole word", TextQuery{.text = "QUOKKA", .wholeWord = true}, 10'000, false},
        {"regular expression", TextQuery{.text = "quokka(s| there)", .regex = true}, 10'000, false},
        {"limit hit in the middle of the files", TextQuery{.text = "quokka"}, 37, true},
        {"limit hit inside one file", TextQuery{.text = "quokka", .wholeWord = true}, 3, true},
        {"nothing found", TextQuery{.text = "wombat"}, 10'000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextMatcher matcher(c.query);
        const TextSearchResult one = tree.search(matcher, c.limit, 1);
        EXPECT_LE(keptLines(one), c.limit);
        EXPECT_EQ(one.truncated, c.truncated);
        EXPECT_EQ(one.files.empty(), c.query.text == "wombat");
        for (const unsigned workers : {2u, 5u, 8u, 0u}) {
            SCOPED_TRACE(workers);
            EXPECT_EQ(tree.search(matcher, c.limit, workers), one);
        }
    }
}

TEST(TextSearcher, TheIndexListWithAMaskAnswersAsTheListOfTheFilesItAllows) {
    const SearcherTree tree;
    std::vector<FileFinder::Candidate> listed;
    for (const std::string& path : tree.paths) listed.emplace_back(path);
    const struct Case {
        const char* name;
        const char* mask;
        std::int64_t limit;
    } cases[] = {
        {"no mask", "", 10'000},
        {"one folder left out", "!d3/", 10'000},
        {"two folders only", "d1/,d4/", 10'000},
        {"left-out files before the limit's cut", "!d0/,!d2/", 20},
        {"no file allowed", "*.none", 10'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextMatcher matcher(TextQuery{.text = "quokka", .mask = c.mask});
        std::vector<std::string> allowed;
        for (const std::string& path : tree.paths)
            if (matcher.allows(path)) allowed.push_back(path);
        for (const unsigned workers : {1u, 8u}) {
            SCOPED_TRACE(workers);
            const TextSearchResult expected =
                TextSearcher::search("r", tree.dir.path().string(), allowed, matcher, c.limit, {}, workers);
            EXPECT_EQ(TextSearcher::searchListed("r", tree.dir.path().string(), listed, matcher, c.limit, {}, workers),
                      expected);
            EXPECT_EQ(expected.files.empty(), std::string_view(c.mask) == "*.none");
        }
    }
}

TEST(TextSearcher, KeepsTheFirstLinesOfTheListedFilesAtTheLimit) {
    const SearcherTree tree;
    const TextMatcher matcher(TextQuery{.text = "quokka"});
    const TextSearchResult all = tree.search(matcher, 10'000, 8);
    ASSERT_FALSE(all.truncated);
    ASSERT_GT(keptLines(all), 37);
    const TextSearchResult cut = tree.search(matcher, 37, 8);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(keptLines(cut), 37);
    EXPECT_LT(cut.searched, all.searched);  // files after the cut were never read
    // The kept files are the listed ones up to the cut, shown in path order;
    // their lines are the first lines of the complete answer's same files.
    for (const auto& file : cut.files) {
        SCOPED_TRACE(file.path);
        const auto whole = std::find_if(all.files.begin(), all.files.end(),
                                        [&](const TextFileHits& f) { return f.path == file.path; });
        ASSERT_NE(whole, all.files.end());
        ASSERT_LE(file.lines.size(), whole->lines.size());
        EXPECT_TRUE(std::equal(file.lines.begin(), file.lines.end(), whole->lines.begin()));
        EXPECT_EQ(static_cast<std::int64_t>(file.lines.size()) + file.more,
                  static_cast<std::int64_t>(whole->lines.size()) + whole->more);
    }
}

TEST(TextSearcher, ACanceledSearchThrowsWhateverTheNumberOfWorkers) {
    const SearcherTree tree;
    const TextMatcher matcher(TextQuery{.text = "quokka"});
    for (const unsigned workers : {1u, 8u}) {
        SCOPED_TRACE(workers);
        std::stop_source stop;
        stop.request_stop();
        try {
            tree.search(matcher, 100, workers, stop.get_token());
            ADD_FAILURE() << "a canceled search answered";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code(), std::errc::operation_canceled);
        }
    }
}

TEST(TextSearcher, AStopReachesARunningSearch) {
    // Each file keeps the engine busy until its time limit (about a second),
    // far longer than the stop takes to arrive.
    testing::TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        paths.push_back("slow" + std::to_string(i) + ".txt");
        testing::writeTreeFile(dir / paths.back(), std::string(40, 'a') + "!\n");
    }
    const TextMatcher matcher(TextQuery{.text = "(a+)+$", .regex = true});
    std::stop_source stop;
    auto running = std::async(std::launch::async, [&] {
        return TextSearcher::search("r", dir.path().string(), paths, matcher, 100, stop.get_token(), 4);
    });
    // Canceled either way; the pause only lets the stop meet running matches.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.request_stop();
    try {
        running.get();
        ADD_FAILURE() << "a stopped search answered";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::operation_canceled);
    }
}

// One budget for the whole search: once the runaway files have spent it, the
// rest are not searched, and the answer keeps what was found and names the
// first file that ran out of time.
TEST(TextSearcher, ARunawayPatternSpendsOneBudgetForTheWholeSearch) {
    constexpr std::int32_t kPerFile = 100;
    constexpr std::int64_t kBudget = 4 * kPerFile;
    constexpr int kSlowFiles = 40;
    testing::TempDir dir;
    std::vector<std::string> paths{"hit.txt"};
    testing::writeTreeFile(dir / "hit.txt", "aaa\n");
    for (int i = 0; i < kSlowFiles; ++i) {
        paths.push_back((i < 10 ? "slow0" : "slow") + std::to_string(i) + ".txt");
        testing::writeTreeFile(dir / paths.back(), std::string(40, 'a') + "!\n");
    }
    const TextMatcher matcher(TextQuery{.text = "(a+)+$", .regex = true}, kPerFile);
    for (const unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        const auto result = TextSearcher::search("r", dir.path().string(), paths, matcher, 100, {}, workers, kBudget);
        ASSERT_EQ(result.files.size(), 1u);
        EXPECT_EQ(result.files[0].path, "hit.txt");
        EXPECT_EQ(result.error, "the pattern took too long on slow00.txt");
        // The budget covers four files; each other worker may have had one
        // more under way when it ran out.
        EXPECT_LE(result.searched, 1 + kBudget / kPerFile + workers);
    }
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

// Workers open a file from its folder when the file before lay there too:
// whatever folders the list moves between, each path reads as it would by
// its whole path, links included, and one that cannot be opened counts
// nowhere.
TEST(TextSearcher, ReadsEveryPathAsByItsWholePathWhateverFoldersTheListMovesBetween) {
    testing::TempDir dir;
    testing::writeTreeFile(dir / "a/b/c/one.txt", lines(1));
    testing::writeTreeFile(dir / "a/b/c/two.txt", lines(2));
    testing::writeTreeFile(dir / "a/b/c/three.txt", lines(3));
    testing::writeTreeFile(dir / "a/x.txt", lines(4));
    testing::writeTreeFile(dir / "top.txt", lines(5));
    testing::writeTreeFile(dir / "plain.txt", "no hit\n");
    std::filesystem::create_directory_symlink("a", dir / "link");
    const std::vector<std::string> paths = {
        "a/b/c/one.txt", "a/b/c/two.txt", "gone/x.txt", "a/b/c/three.txt",  "link/x.txt", "plain.txt/x",
        "a/b",           "top.txt",       "a/x.txt",    "link/b/c/one.txt", "plain.txt",
    };
    const TextMatcher matcher(TextQuery{.text = "needle"});
    for (const unsigned workers : {1u, 3u}) {
        SCOPED_TRACE(workers);
        const TextSearchResult result =
            TextSearcher::search("r", dir.path().string(), paths, matcher, 100, {}, workers);
        EXPECT_EQ(result.searched, 8);  // not the missing one, the one under a file, nor the folder
        std::vector<std::pair<std::string, std::size_t>> found;
        for (const auto& file : result.files) found.emplace_back(file.path, file.lines.size());
        const std::vector<std::pair<std::string, std::size_t>> expected = {
            {"a/b/c/one.txt", 1},    {"a/b/c/three.txt", 3}, {"a/b/c/two.txt", 2}, {"a/x.txt", 4},
            {"link/b/c/one.txt", 1}, {"link/x.txt", 4},      {"top.txt", 5},
        };
        EXPECT_EQ(found, expected);
    }
}

}  // namespace
}  // namespace tolvan
