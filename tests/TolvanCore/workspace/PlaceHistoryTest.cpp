/*
 * Checks the list of visited places and the index that walks it like a browser history. Small
 * helpers name cards by letter, build places and bring a history to a starting state through its
 * public operations. One table then applies a single operation per row and compares the places,
 * the index, the answer and the current place. Two further tests cover the size limit and the list
 * of recent cards.
 */
#include "TolvanCore/workspace/PlaceHistory.h"

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Cards named by letters, so the cases read like the rules.
Uuid card(char name) {
    // Static, so a letter stands for the same card in every call. An id is drawn only when a
    // letter is first used; drawing one per call would make at('A') differ from itself.
    static std::map<char, Uuid> cards;
    auto [it, added] = cards.try_emplace(name);
    if (added) it->second = Uuid::random();
    return it->second;
}

Place at(char name, std::optional<std::int64_t> line = std::nullopt,
         std::optional<std::int64_t> offset = std::nullopt) {
    // Place takes the offset before the line, while this helper takes the line first. Both are
    // optional numbers, so swapping them would still compile.
    return Place{card(name), offset, line};
}

// A history holding exactly `places` with the current place at `index`,
// reached through the public operations only.
PlaceHistory historyOf(const std::vector<Place>& places, std::int64_t index, std::int64_t limit = 100) {
    // After the pushes the index stands on the last place, and back() then steps it down to the
    // wanted one. An empty list leaves it at -1 and the loop does not run.
    PlaceHistory h(limit);
    for (const Place& p : places) h.push(p);
    EXPECT_EQ(h.places(), places) << "the starting places merged";
    while (h.index() > index) h.back(std::nullopt);
    return h;
}

TEST(PlaceHistory, Rules) {
    using Op = std::function<std::optional<Place>(PlaceHistory&)>;
    // Operations that answer nothing are wrapped to return an empty place, so all rows share one
    // type. The inner lambda captures by value because it outlives the parameter.
    const auto push = [](Place p) -> Op {
        return [p](PlaceHistory& h) {
            h.push(p);
            return std::nullopt;
        };
    };
    const auto visit = [](std::optional<Place> p) -> Op {
        return [p](PlaceHistory& h) {
            h.visit(p);
            return std::nullopt;
        };
    };
    // The argument is where the user is now, which is recorded before the step is taken.
    const auto back = [](std::optional<Place> p) -> Op { return [p](PlaceHistory& h) { return h.back(p); }; };
    const auto forward = [](std::optional<Place> p) -> Op { return [p](PlaceHistory& h) { return h.forward(p); }; };
    const auto keep = [](std::set<Uuid> s) -> Op {
        return [s](PlaceHistory& h) {
            h.keep(s);
            return std::nullopt;
        };
    };

    const struct {
        const char* name;
        std::vector<Place> start;
        std::int64_t startIndex;
        // Leaving from a new card pushes it first. With A and B at index 1, back from C adds C at
        // 2 and returns to B at 1. With A, B and C at index 1, forward from D cuts C, so nothing
        // lies ahead and the answer is empty.
        Op op;
        std::vector<Place> places;
        // When keep() removes the current place, the index moves to the nearest kept place before
        // it, or to the first one if none is left there. An empty history has index -1.
        std::int64_t index;
        std::optional<Place> answer;
    } cases[] = {
        {"push onto empty", {}, -1, push(at('A')), {at('A')}, 0, {}},
        {"lines 2 apart replace", {at('A', 10, 100)}, 0, push(at('A', 12, 120)), {at('A', 12, 120)}, 0, {}},
        {"lines 3 apart add",
         {at('A', 10, 100)},
         0,
         push(at('A', 13, 130)),
         {at('A', 10, 100), at('A', 13, 130)},
         1,
         {}},
        {"no line replaces", {at('A', 10, 100)}, 0, push(at('A', std::nullopt, 7)), {at('A', std::nullopt, 7)}, 0, {}},
        {"no line, no offset keeps", {at('A', 10, 100)}, 0, push(at('A')), {at('A', 10, 100)}, 0, {}},
        {"no offset but far adds", {at('A', 10, 100)}, 0, push(at('A', 13)), {at('A', 10, 100), at('A', 13)}, 1, {}},
        {"push drops forward part",
         {at('A'), at('B'), at('C'), at('D')},
         1,
         push(at('E')),
         {at('A'), at('B'), at('E')},
         2,
         {}},
        {"push merges after the cut",
         {at('A'), at('B', 5, 1), at('C')},
         1,
         push(at('B', 6, 2)),
         {at('A'), at('B', 6, 2)},
         1,
         {}},
        {"visit nothing", {at('A'), at('B')}, 0, visit(std::nullopt), {at('A'), at('B')}, 0, {}},
        {"visit same card ignores lines",
         {at('A'), at('B', 5, 1), at('C')},
         1,
         visit(at('B', 90, 900)),
         {at('A'), at('B', 90, 900), at('C')},
         1,
         {}},
        {"visit elsewhere pushes", {at('A'), at('B'), at('C')}, 1, visit(at('D')), {at('A'), at('B'), at('D')}, 2, {}},
        {"back at the start", {at('A'), at('B')}, 0, back(std::nullopt), {at('A'), at('B')}, 0, {}},
        {"back from empty", {}, -1, back(std::nullopt), {}, -1, {}},
        {"back records nothing without offset",
         {at('A'), at('B'), at('C', 4, 40)},
         2,
         back(at('C')),
         {at('A'), at('B'), at('C', 4, 40)},
         1,
         at('B')},
        {"back records the caret",
         {at('A'), at('B'), at('C', 4, 40)},
         2,
         back(at('C', 30, 300)),
         {at('A'), at('B'), at('C', 30, 300)},
         1,
         at('B')},
        {"back from a new card", {at('A'), at('B')}, 1, back(at('C')), {at('A'), at('B'), at('C')}, 1, at('B')},
        {"forward at the end", {at('A'), at('B')}, 1, forward(std::nullopt), {at('A'), at('B')}, 1, {}},
        {"forward", {at('A'), at('B'), at('C')}, 1, forward(at('B')), {at('A'), at('B'), at('C')}, 2, at('C')},
        {"forward from a new card",
         {at('A'), at('B'), at('C')},
         1,
         forward(at('D')),
         {at('A'), at('B'), at('D')},
         2,
         {}},
        {"keep nothing", {at('A'), at('B')}, 1, keep({}), {}, -1, {}},
        {"keep merges neighbours",
         {at('A', 1, 10), at('B', 1, 10), at('A', 2, 20)},
         2,
         keep({card('A')}),
         {at('A', 2, 20)},
         0,
         {}},
        {"keep lands before the current",
         {at('A'), at('B'), at('C')},
         1,
         keep({card('A'), card('C')}),
         {at('A'), at('C')},
         0,
         {}},
        {"keep lands on the first",
         {at('A'), at('B'), at('C')},
         0,
         keep({card('B'), card('C')}),
         {at('B'), at('C')},
         0,
         {}},
        {"keep the current",
         {at('A'), at('B'), at('C')},
         2,
         keep({card('A'), card('B'), card('C')}),
         {at('A'), at('B'), at('C')},
         2,
         {}},
        {"keep far lines apart",
         {at('A', 1, 10), at('B'), at('A', 9, 90)},
         1,
         keep({card('A')}),
         {at('A', 1, 10), at('A', 9, 90)},
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceHistory h = historyOf(c.start, c.startIndex);
        // The row means nothing from another starting point, so a mismatch stops the test here.
        ASSERT_EQ(h.index(), c.startIndex);
        // Runs the operation, so it must come before the checks of the state it leaves behind.
        EXPECT_EQ(c.op(h), c.answer);
        EXPECT_EQ(h.places(), c.places);
        EXPECT_EQ(h.index(), c.index);
        // The empty case is split off because an index of -1 must not be cast and used as a
        // position.
        EXPECT_EQ(h.current(),
                  c.places.empty() ? std::nullopt : std::optional(c.places[static_cast<std::size_t>(c.index)]));
    }
}

TEST(PlaceHistory, LimitDropsTheOldest) {
    PlaceHistory h(100);
    std::vector<Place> pushed;
    for (int i = 0; i < 101; ++i) {
        // Each place gets a new card so that no two merge and the count depends on the limit
        // alone.
        pushed.push_back(Place{Uuid::random(), std::nullopt, std::nullopt});
        h.push(pushed.back());
    }
    // 101 pushes against a limit of 100 drop pushed[0]. The index ends at 99, still on the newest
    // place.
    ASSERT_EQ(h.places().size(), 100u);
    EXPECT_EQ(h.index(), 99);
    EXPECT_EQ(h.places().front(), pushed[1]);
    EXPECT_EQ(h.places().back(), pushed[100]);
}

TEST(PlaceHistory, WalkingAndRecentCards) {
    PlaceHistory h(100);
    EXPECT_EQ(h.index(), -1);
    EXPECT_FALSE(h.canGoBack());
    EXPECT_FALSE(h.canGoForward());
    EXPECT_EQ(h.current(), std::nullopt);

    // The two visits to A are not neighbours, so all four places stay. Recent cards run from
    // newest to oldest and name each card once, at its latest visit: C, A, B.
    for (char c : {'A', 'B', 'A', 'C'}) h.push(at(c));
    EXPECT_EQ(h.recentCards(), (std::vector<Uuid>{card('C'), card('A'), card('B')}));
    EXPECT_TRUE(h.canGoBack());
    EXPECT_FALSE(h.canGoForward());
    // Two steps take the index from 3 to 1, which leaves places ahead.
    h.back(std::nullopt);
    h.back(std::nullopt);
    EXPECT_TRUE(h.canGoForward());
    // Recent cards ignore where the index stands.
    EXPECT_EQ(h.recentCards(), (std::vector<Uuid>{card('C'), card('A'), card('B')}));
}

}  // namespace
}  // namespace tolvan
