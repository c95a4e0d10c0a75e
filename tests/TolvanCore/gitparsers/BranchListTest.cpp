/*
 * Tests two pure functions on lists of branch names: one orders branches for display, with starred
 * names first, then the current branch, then the others up to a limit; the other moves a name to
 * where it was dropped.
 */
#include "TolvanCore/gitparsers/BranchList.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Names = std::vector<std::string>;

// The limit applies only to the others, so limit 1 can still give three names: "dev" starred,
// "main" current, and "a". Starred names keep the order of the starred list, not that of the
// branches. Names that do not exist are dropped, and repeats appear once.
TEST(BranchList, OrdersStarredThenCurrentThenTheRest) {
    const struct {
        const char* name;
        Names branches;
        Names starred;
        std::optional<std::string> current;
        std::size_t limit;
        Names expected;
    } cases[] = {
        {"starred, current, then cut", {"main", "dev", "a", "b"}, {"dev", "gone"}, "main", 1, {"dev", "main", "a"}},
        {"a starred current branch is listed once",
         {"main", "dev", "a"},
         {"dev", "main"},
         "main",
         10,
         {"dev", "main", "a"}},
        {"a current branch that does not exist", {"a", "b"}, {}, "detached", 10, {"a", "b"}},
        {"no current branch", {"a", "b"}, {"b"}, std::nullopt, 10, {"b", "a"}},
        {"limit 0", {"main", "dev", "a"}, {"dev", "nope"}, "main", 0, {"dev", "main"}},
        {"a name starred twice", {"a", "b"}, {"b", "b"}, std::nullopt, 0, {"b"}},
        {"exact text", {"Main", "main"}, {"MAIN"}, "main", 5, {"main", "Main"}},
        {"nothing", {}, {"a"}, "a", 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BranchList::order(c.branches, c.starred, c.current, c.limit), c.expected);
    }
}

// The direction decides the side: moving "a" onto "c" puts it after "c", moving "d" onto "b" puts
// it before "b". Neighbours therefore swap whichever of the two is dragged. No value means that
// nothing changes, either because both names are equal or because one is not in the list.
TEST(BranchList, MovesADroppedName) {
    const Names list = {"a", "b", "c", "d"};
    const struct {
        const char* name;
        const char* to;
        std::optional<Names> expected;
    } cases[] = {
        {"a", "c", Names{"b", "c", "a", "d"}},  // down: right after the target
        {"d", "b", Names{"a", "d", "b", "c"}},  // up: right before it
        {"b", "c", Names{"a", "c", "b", "d"}},
        {"c", "b", Names{"a", "c", "b", "d"}},
        {"a", "a", std::nullopt},
        {"x", "a", std::nullopt},
        {"a", "x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " onto " + c.to);
        EXPECT_EQ(BranchList::move(c.name, c.to, list), c.expected);
    }
}

}  // namespace
}  // namespace tolvan
