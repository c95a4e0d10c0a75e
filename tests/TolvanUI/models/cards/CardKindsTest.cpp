#include "TolvanUI/models/cards/CardKinds.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "TolvanCore/workspace/KeyCommands.h"

namespace tolvan::ui {
namespace {

// Every stored body kind, from the rows themselves.
std::vector<CardBody::Kind> bodyKinds() {
    std::vector<CardBody::Kind> kinds;
#define TOLVAN_CARD_KIND(payload, wire, window) kinds.push_back(CardBody::Kind::payload);
#include "TolvanCore/workspace/CardKindRows.inc"
#undef TOLVAN_CARD_KIND
    return kinds;
}

// A kind is looked up as its registration's index: one out of place would
// give one kind another's badge, colour, heights and models.
TEST(CardKinds, EveryKindFindsItsOwnRegistration) {
    const auto& kinds = cardKindModels();
    const auto& rows = cardKindRows();
    for (std::size_t at = 0; at < kinds.size(); ++at) {
        SCOPED_TRACE(at);
        const auto kind = static_cast<CardKind>(at);
        ASSERT_NE(kinds[at], nullptr);
        EXPECT_EQ(kinds[at]->row.kind, kind);
        EXPECT_EQ(&cardKindModelOf(kind), kinds[at]);
        EXPECT_EQ(&cardKindRow(kind), &rows[at]);
        EXPECT_EQ(rows[at].body, kinds[at]->row.body);
    }
}

TEST(CardKinds, EachStoredBodyMakesOneKindAndBack) {
    std::set<CardKind> kinds;
    for (const CardBody::Kind body : bodyKinds()) {
        SCOPED_TRACE(std::string(kindName(body)));
        const CardKind kind = cardKindOf(body);
        EXPECT_EQ(cardKindRow(kind).body, body);
        kinds.insert(kind);
    }
    EXPECT_EQ(kinds.size(), cardKindRows().size());
    EXPECT_EQ(bodyKinds().size(), kCardKindCount);
}

// Words, letters, titles and wire keys name a kind: two kinds that share one
// cannot be told apart in the switcher, on a badge or on the wire.
TEST(CardKinds, NamesAreEachKindsOwn) {
    std::set<std::string> words, titles, wires;
    std::set<char16_t> letters;
    for (const CardKindRow& row : cardKindRows()) {
        words.insert(row.word);
        titles.insert(row.title);
        letters.insert(row.letter);
        wires.insert(std::string(kindName(row.body)));
    }
    EXPECT_EQ(words.size(), kCardKindCount);
    EXPECT_EQ(titles.size(), kCardKindCount);
    EXPECT_EQ(letters.size(), kCardKindCount);
    EXPECT_EQ(wires.size(), kCardKindCount);
}

// The add-card menu stands in its entries' places: each kind it offers has a
// place of its own, from the top without a gap, and a command of the keymap
// (the one it runs, or the palette's that its prefix seeds).
TEST(CardKinds, AddCardEntriesTakeOnePlaceEach) {
    std::set<int> places;
    std::size_t offered = 0;
    for (const CardKindRow& row : cardKindRows()) {
        if (!row.add) continue;
        SCOPED_TRACE(row.title);
        ++offered;
        places.insert(row.add->place);
        EXPECT_FALSE(std::string(row.add->sentence).empty());
        EXPECT_TRUE(KeyCommands::byID().contains(row.add->command)) << row.add->command;
    }
    EXPECT_EQ(places.size(), offered);
    if (offered) EXPECT_EQ(*places.rbegin(), static_cast<int>(offered) - 1);
}

}  // namespace
}  // namespace tolvan::ui
