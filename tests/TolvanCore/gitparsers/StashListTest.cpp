/*
 * Checks the three readers of StashList: the stash list with its fields split by the 0x1f
 * character, the test for a full hash, and the id in the message git prints after a drop.
 */
#include "TolvanCore/gitparsers/StashList.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(StashList, ReadsLinesInGitsOrderAndSkipsWhatIsNoStash) {
    const std::string hash(40, 'a');
    // The literals are broken after \x1f wherever a hex digit follows, because the escape would
    // otherwise swallow it: \x1f2025 would be read as one oversized character.
    const std::string text =
        "stash@{0}\x1fOn main: wip\x1f"
        "2025-03-14T09:26:53+01:00\x1f" +
        hash +
        "\n\nstash@{1}\x1fWIP on main: 1234567 x\x1f"
        "2025-03-13T08:00:00Z\x1f\n"
        "stash@{2}\x1fonly two\n"
        "stash@{x}\x1fs\x1f"
        "d\x1fh\n"
        "stash@{-1}\x1fs\x1f"
        "d\n"
        "stash@{}\x1fs\x1f"
        "d\n"
        "stash3\x1fs\x1f"
        "d\n"
        "stash@{12}\x1f\x1f"
        "d\x1f" +
        hash +
        "\x1f"
        "extra\n";
    const std::vector<GitStash> stashes = StashList::parse(text);
    // Only indices 0, 1 and 12 survive; the number is read from the braces, not counted from the
    // line's position. An empty hash field gives no hash, an empty message is kept, and a field
    // after the hash is ignored.
    ASSERT_EQ(stashes.size(), 3u);
    EXPECT_EQ(stashes[0], (GitStash{0, "On main: wip", "2025-03-14T09:26:53+01:00", hash}));
    EXPECT_EQ(stashes[1], (GitStash{1, "WIP on main: 1234567 x", "2025-03-13T08:00:00Z", std::nullopt}));
    EXPECT_EQ(stashes[2], (GitStash{12, "", "d", hash}));
}

TEST(StashList, FullHashesAreLowerCaseOf40Or64Digits) {
    const struct {
        std::string text;
        bool full;
    } cases[] = {
        {std::string(40, 'f'), true},        {std::string(64, '0'), true},
        {std::string(40, 'F'), false},       {std::string(39, 'a'), false},
        {std::string(41, 'a'), false},       {std::string(63, 'a'), false},
        {std::string(39, 'a') + "g", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StashList::isFullHash(c.text), c.full);
    }
}

// The id may be short or upper case here, unlike in isFullHash(). In the second row the warning
// line is passed over and (first) loses to the later group.
TEST(StashList, DroppedIdComesFromTheLastGroupOfTheFirstDroppedLine) {
    const struct {
        const char* tail;
        std::optional<std::string> id;
    } cases[] = {
        {"Dropped refs/stash@{0} (0123456789abcdef0123456789abcdef01234567)",
         "0123456789abcdef0123456789abcdef01234567"},
        {"warning: x\nDropped stash@{1} (first) (ABCDEF12)", "ABCDEF12"},
        {"Dropped stash@{0} )abc(\nDropped stash@{1} (beef)", "beef"},  // closing before opening: next line
        {"Dropped stash@{0} (not hex)", std::nullopt},
        {"Dropped stash@{0} ()", std::nullopt},
        {"dropped stash@{0} (abc)", std::nullopt},
        {"Removed (abc)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        EXPECT_EQ(StashList::droppedStashID(c.tail), c.id);
    }
}

}  // namespace
}  // namespace tolvan
