#include "TolvanUI/models/cards/CardKinds.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

constexpr CardBody::Kind kBodyKinds[] = {CardBody::Kind::Note, CardBody::Kind::Sql,   CardBody::Kind::Diff,
                                         CardBody::Kind::File, CardBody::Kind::Table, CardBody::Kind::Log,
                                         CardBody::Kind::Shell};

// A kind is looked up as its row's index: a row out of place would give one
// kind another's badge, colour and heights.
TEST(CardKinds, EveryKindFindsItsOwnRow) {
    const auto& rows = cardKindRows();
    for (std::size_t at = 0; at < rows.size(); ++at) {
        const auto kind = static_cast<CardKind>(at);
        EXPECT_EQ(rows[at].kind, kind) << at;
        EXPECT_EQ(&cardKindRow(kind), &rows[at]) << at;
    }
}

TEST(CardKinds, EachStoredBodyMakesOneKindAndBack) {
    std::set<CardKind> kinds;
    for (const CardBody::Kind body : kBodyKinds) {
        const CardKind kind = cardKindOf(body);
        EXPECT_EQ(cardKindRow(kind).body, body);
        kinds.insert(kind);
    }
    EXPECT_EQ(kinds.size(), cardKindRows().size());
}

// Words and letters name a kind to the eye: two kinds that share one cannot
// be told apart in the switcher or on a badge.
TEST(CardKinds, WordsLettersAndTitlesAreEachKindsOwn) {
    std::set<std::string> words, titles;
    std::set<char16_t> letters;
    for (const CardKindRow& row : cardKindRows()) {
        words.insert(row.word);
        titles.insert(row.title);
        letters.insert(row.letter);
    }
    EXPECT_EQ(words.size(), cardKindRows().size());
    EXPECT_EQ(titles.size(), cardKindRows().size());
    EXPECT_EQ(letters.size(), cardKindRows().size());
}

}  // namespace
}  // namespace tolvan::ui
