/*
 * Pins down how MinimalReplacement::between shrinks the step from one text to another to a single
 * replaced stretch: a start, a removed length and an inserted text. Each row is checked twice,
 * first against the exact edit and then by applying that edit to the old text, which must give the
 * new one. Positions and lengths count UTF-16 units, so an emoji takes two of them.
 */
#include "TolvanUI/models/editor/MinimalReplacement.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// Goes through fromUcs4 so that one code point beyond U+FFFF becomes its two surrogates: "a",
// U+1F600 and "b" give four units, with the pair at 1 and 2.
QString withEmoji(const char* before, char32_t emoji, const char* after) {
    return QString::fromUtf8(before) + QString::fromUcs4(&emoji, 1) + QString::fromUtf8(after);
}

TEST(MinimalReplacement, ReplacesOnlyTheChangedMiddle) {
    const struct {
        const char* name;
        QString before;
        QString after;
        // Where several edits would do, the latest start is expected. "a bc d" could also lose 3
        // units at 1, but the common start "a " is used up first, giving 2; likewise "aaa" grows
        // at 3, not at 0.
        std::optional<MinimalReplacement> expected;
    } cases[] = {
        {"equal", QStringLiteral("select 1"), QStringLiteral("select 1"), std::nullopt},
        {"insert", QStringLiteral("select 1"), QStringLiteral("select 12"),
         MinimalReplacement{8, 0, QStringLiteral("2")}},
        {"delete in the middle", QStringLiteral("a bc d"), QStringLiteral("a d"), MinimalReplacement{2, 3, QString()}},
        {"repeated letters", QStringLiteral("aaa"), QStringLiteral("aaaa"),
         MinimalReplacement{3, 0, QStringLiteral("a")}},
        {"from empty", QString(), QStringLiteral("x"), MinimalReplacement{0, 0, QStringLiteral("x")}},
        {"to empty", QStringLiteral("xy"), QString(), MinimalReplacement{0, 2, QString()}},
        // Same high surrogate, different low one: the whole pair goes.
        {"emoji, low half differs", withEmoji("a", U'\U0001F600', "b"), withEmoji("a", U'\U0001F601', "b"),
         MinimalReplacement{1, 2, QString::fromUcs4(U"\U0001F601")}},
        // Same low surrogate, different high one: still the whole pair.
        {"emoji, high half differs", withEmoji("a", U'\U0001F600', "b"), withEmoji("a", U'\U00010600', "b"),
         MinimalReplacement{1, 2, QString::fromUcs4(U"\U00010600")}},
        {"emoji appended after one", withEmoji("", U'\U0001F600', ""),
         withEmoji("", U'\U0001F600', "") + QString::fromUcs4(U"\U0001F600"),
         MinimalReplacement{2, 0, QString::fromUcs4(U"\U0001F600")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto edit = MinimalReplacement::between(c.before, c.after);
        EXPECT_EQ(edit, c.expected);
        // Equal texts give no edit, so there is nothing to apply.
        if (!edit) continue;
        QString applied = c.before;
        applied.replace(edit->from, edit->removed, edit->inserted);
        EXPECT_EQ(applied, c.after);
    }
}

}  // namespace
}  // namespace tolvan::ui
