#include "TolvanUI/models/runtime/FuzzyKey.h"

#include <gtest/gtest.h>

namespace tolvan::ui::testing {
namespace {

TEST(FuzzyKey, ScoresAQueryAgainstACandidate) {
    const struct {
        const char* query;
        const char* candidate;
        std::optional<std::int64_t> score;
    } cases[] = {
        {"ab", "abc", 4297},   // 9 + 1 + 3 run, prefix 30
        {"abc", "abc", 6697},  // 9 + 4 + 4, equal 50
        {"ab", "xa-b", 596},   // 1 + 5 after "-", no whole-text bonus
        {"b", "ab", 1598},     // 1, unbroken run at 1: 15
        {"ba", "ab", std::nullopt},
        {"ABC", "abc", 6697},  // both lower-cased
        {"", "", 0},
        {"", "anything", 0},
        {"a", "", std::nullopt},
        {"z", "abc", std::nullopt},     // the mask rejects it
        {"a!", "a\x61", std::nullopt},  // "!" shares "a"'s mask bit, the walk still fails
        {"é", "e", std::nullopt},       // an accented letter matches only its own bytes
        {"É", "café", 1995},            // é is two bytes: 1 + 4 (run), a run at 3: 15
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " / " + c.candidate);
        const FuzzyKey query(QString::fromUtf8(c.query));
        EXPECT_EQ(query.score(FuzzyKey(QString::fromUtf8(c.candidate))), c.score);
    }
}

TEST(FuzzyKey, TheMaskHoldsABitPerByte) {
    const FuzzyKey key(QStringLiteral("Ab!"));
    EXPECT_EQ(key.lower, "ab!");
    EXPECT_EQ(key.mask, (std::uint64_t{1} << ('a' & 63)) | (std::uint64_t{1} << ('b' & 63)));  // "!" is "a"'s bit
    EXPECT_EQ(FuzzyKey(QString()).mask, 0u);
}

}  // namespace
}  // namespace tolvan::ui::testing
