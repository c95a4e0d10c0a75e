/*
 * Checks that pathBatches() splits a list of paths into runs that fit a byte limit, without losing
 * or reordering a path. Each path costs its length plus one.
 */
#include "TolvanCore/gitparsers/PathBatches.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(PathBatches, KeepOrderAndStayWithinTheLimit) {
    // 10,000 paths of 20 bytes cost 21 each: 3,120 fit in 65,536 bytes.
    std::vector<std::string> paths;
    for (int i = 0; i < 10000; ++i) {
        std::string p = "dir/file-" + std::to_string(i);
        // The longest name has 13 characters, so this only pads. The names stay distinct, which
        // lets the joined comparison below notice a swap.
        p.resize(20, 'x');
        paths.push_back(p);
    }
    const auto batches = pathBatches(paths, 65536);
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].size(), 3120u);
    EXPECT_EQ(batches[1].size(), 3120u);
    EXPECT_EQ(batches[2].size(), 3120u);
    EXPECT_EQ(batches[3].size(), 640u);
    std::vector<std::string> joined;
    for (const auto& b : batches) joined.insert(joined.end(), b.begin(), b.end());
    EXPECT_EQ(joined, paths);
}

// In the third row the 12-letter path costs 13: it closes the batch holding ab, goes out alone,
// and c starts afresh.
TEST(PathBatches, APathOverTheLimitGoesAlone) {
    const struct {
        std::vector<std::string> paths;
        std::vector<std::vector<std::string>> batches;
    } cases[] = {
        {{}, {}},
        {{"abcdefghij"}, {{"abcdefghij"}}},
        {{"ab", "abcdefghijkl", "c"}, {{"ab"}, {"abcdefghijkl"}, {"c"}}},
        {{"abcd", "efgh"}, {{"abcd", "efgh"}}},      // 5 + 5 = 10: exactly the limit
        {{"abcd", "efghi"}, {{"abcd"}, {"efghi"}}},  // 5 + 6 > 10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paths.size());
        EXPECT_EQ(pathBatches(c.paths, 10), c.batches);
    }
}

}  // namespace
}  // namespace tolvan
