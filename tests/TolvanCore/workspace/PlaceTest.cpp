#include "TolvanCore/workspace/Place.h"

#include <limits>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(Place, LineIndex) {
    const std::u16string text = u"ab\ncd\r\nef\rgh\n";
    const struct {
        std::int64_t offset;
        std::int64_t line;
    } cases[] = {
        {0, 0},  {2, 0},     // just before the first line feed
        {3, 1},              // just past it
        {6, 1},              // between CR and LF: the pair has not ended the line yet
        {7, 2},              // CR LF counts once
        {10, 2},             // a lone CR does not count
        {13, 3}, {1000, 3},  // beyond the end counts every line feed
        {-5, 0}, {std::numeric_limits<std::int64_t>::max(), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(Place::lineIndex(c.offset, text), c.line);
    }
    EXPECT_EQ(Place::lineIndex(4, u""), 0);
}

TEST(Place, JumpsAndSameSpots) {
    const struct {
        std::int64_t from, to;
        bool jump;
    } jumps[] = {
        {3, 7, false},
        {3, 8, true},
        {8, 3, true},
        {5, 5, false},
        {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), true},
    };
    for (const auto& c : jumps) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        EXPECT_EQ(Place::isJump(c.from, c.to), c.jump);
    }

    const Uuid a = Uuid::random(), b = Uuid::random();
    const struct {
        Place x, y;
        bool same;
    } spots[] = {
        {{a, 0, 10}, {a, 5, 12}, true},
        {{a, 0, 12}, {a, 5, 10}, true},
        {{a, 0, 10}, {a, 5, 13}, false},
        {{a, 0, std::nullopt}, {a, 5, 90}, true},
        {{a, 0, 90}, {a, std::nullopt, std::nullopt}, true},
        {{a, 0, 10}, {b, 0, 10}, false},
    };
    for (const auto& c : spots) EXPECT_EQ(c.x.isSameSpot(c.y), c.same);
}

}  // namespace
}  // namespace tolvan
