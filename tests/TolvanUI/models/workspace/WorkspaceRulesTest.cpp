/*
 * Covers the rules for restoring and saving a workspace, which are plain functions on ids, cards
 * and layouts and need no open workspace. On restore, duplicate cards are dropped, and the split,
 * the focus and the focus mode are derived from the stored layout. On save, notes are trimmed and
 * cards that could not be opened are put back among the open ones. Most tests name cards by a
 * small number, so expected orders read as short lists.
 */
#include "TolvanUI/models/workspace/WorkspaceRules.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/RecentItem.h"

namespace tolvan::ui {
namespace {

// Puts the number in the last byte, where rulesOrder reads it back; the textual id in the recent
// item test relies on the other bytes being zero.
Uuid rulesId(std::uint8_t n) {
    Uuid id;
    id.bytes[15] = n;
    return id;
}

Card rulesCard(std::uint8_t n, const char* text = "") {
    Card card;
    card.id = rulesId(n);
    card.body.value = CardBody::Note{text};
    return card;
}

std::vector<std::uint8_t> rulesOrder(const std::vector<Card>& cards) {
    std::vector<std::uint8_t> out;
    for (const Card& card : cards) out.push_back(card.id.bytes[15]);
    return out;
}

// When an id occurs twice, the earlier card wins with its content, and the order of first
// appearance is kept. The text tells the two cards with id 1 apart.
TEST(WorkspaceRules, DistinctCardsKeepTheFirstOfEachId) {
    const auto cards = WorkspaceRules::distinctCards({rulesCard(1, "first"), rulesCard(2), rulesCard(1, "second")});
    ASSERT_EQ(rulesOrder(cards), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(cards[0].body.as<CardBody::Note>()->text, "first");
}

// The stored split holds only if its card is among the ids and another card is there to stand
// beside it. Focus then goes to the last card that is not the split: {1, 2, 3} with split 3 gives
// 2. For {3} alone the split is dropped, which leaves 3 free to take the focus.
TEST(WorkspaceRules, SplitAndFocusFollowTheStoredLayout) {
    const WorkspaceLayout splitOn3{WorkspaceLayout::Mode::Focus, rulesId(3)};
    const struct Case {
        const char* name;
        std::vector<std::uint8_t> ids;
        std::optional<WorkspaceLayout> layout;
        std::optional<std::uint8_t> split;
        std::optional<std::uint8_t> focus;
    } cases[] = {
        {"no cards", {}, splitOn3, std::nullopt, std::nullopt},
        {"split is the only card", {3}, splitOn3, std::nullopt, 3},
        {"split not rebuilt", {1, 2}, splitOn3, std::nullopt, 2},
        {"split is the last card", {1, 2, 3}, splitOn3, 3, 2},
        {"split in the middle", {1, 3, 2}, splitOn3, 3, 2},
        {"no layout", {1, 2}, std::nullopt, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Uuid> ids;
        for (auto n : c.ids) ids.push_back(rulesId(n));
        const auto split = WorkspaceRules::splitFor(c.layout, ids);
        // The split is worked out first because lastFocus needs the result, not the stored wish.
        EXPECT_EQ(split, c.split ? std::optional(rulesId(*c.split)) : std::nullopt);
        EXPECT_EQ(WorkspaceRules::lastFocus(ids, split), c.focus ? std::optional(rulesId(*c.focus)) : std::nullopt);
    }
}

// A stored mode beats the default in both directions; the default counts only without a layout.
TEST(WorkspaceRules, FocusModeComesFromTheLayoutElseTheDefault) {
    EXPECT_TRUE(WorkspaceRules::focusModeFor(std::nullopt, true));
    EXPECT_FALSE(WorkspaceRules::focusModeFor(std::nullopt, false));
    EXPECT_FALSE(WorkspaceRules::focusModeFor(WorkspaceLayout{WorkspaceLayout::Mode::Stack, {}}, true));
    EXPECT_TRUE(WorkspaceRules::focusModeFor(WorkspaceLayout{WorkspaceLayout::Mode::Focus, {}}, false));
}

// White space is cut from both ends but kept inside, as the tab in "plan\tA" shows. U+2028, the
// line separator, counts as white space too. A note with nothing left is nullopt rather than an
// empty string, so blank notes are not stored.
TEST(WorkspaceRules, NotesAreSavedTrimmedOrNotAtAll) {
    EXPECT_EQ(WorkspaceRules::savedNote(" \n\t \u2028"), std::nullopt);
    EXPECT_EQ(WorkspaceRules::savedNote("\n  plan\tA \n"), "plan\tA");
    EXPECT_EQ(WorkspaceRules::savedNote(""), std::nullopt);
}

// Each carried card names the card it stood behind, and no name means the front. That card may
// itself be carried: 8 goes after 1, then 9 after 8, giving {1, 8, 9, 2}. If it is no longer open,
// the carried card goes to the end, so it is not lost.
TEST(WorkspaceRules, CarriedCardsGoBackInTheirPlace) {
    const struct Case {
        const char* name;
        std::vector<std::uint8_t> open;
        std::vector<std::pair<std::uint8_t, std::optional<std::uint8_t>>> carried;  // card, after
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"none carried", {1, 2}, {}, {1, 2}},          {"first", {1, 2}, {{9, std::nullopt}}, {9, 1, 2}},
        {"middle", {1, 2}, {{9, 1}}, {1, 9, 2}},       {"two in a row", {1, 2}, {{8, 1}, {9, 8}}, {1, 8, 9, 2}},
        {"predecessor closed", {2}, {{9, 1}}, {2, 9}}, {"no open cards", {}, {{9, std::nullopt}, {8, 9}}, {9, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Card> open;
        for (auto n : c.open) open.push_back(rulesCard(n));
        std::vector<CarriedCard> carried;
        for (auto [n, after] : c.carried)
            carried.push_back({rulesCard(n), after ? std::optional(rulesId(*after)) : std::nullopt});
        EXPECT_EQ(rulesOrder(WorkspaceRules::withCarried(open, carried)), c.expected);
    }
}

TEST(WorkspaceRules, WorkspaceRecentItemAndCarriedBannerTexts) {
    Investigation stored = Investigation::make(rulesId(7), "Billing", Timestamp::fromMillis(3));
    const RecentItem item = WorkspaceRules::workspaceRecentItem(stored, Timestamp::fromMillis(10));
    // The id has a prefix in front of the workspace id, while the payload holds the bare id for
    // finding the workspace again.
    EXPECT_EQ(item.id, "workspace:00000000-0000-0000-0000-000000000007");
    EXPECT_EQ(item.kind, RecentItem::Kind::Workspace);
    EXPECT_EQ(item.subtitle, "0 cards");
    EXPECT_EQ(item.payload.at("workspace"), rulesId(7).text());
    stored.cards = {rulesCard(1)};
    EXPECT_EQ(WorkspaceRules::workspaceRecentItem(stored, {}).subtitle, "1 cards");

    EXPECT_EQ(WorkspaceRules::carriedBanner(1), "1 card could not be opened here and is kept as it is.");
    EXPECT_EQ(WorkspaceRules::carriedBanner(3), "3 cards could not be opened here and are kept as they are.");
}

}  // namespace
}  // namespace tolvan::ui
