/*
 * Checks how a merge is presented: static functions turn a session part, a pick or a pair of
 * counts into a row kind, tints, texts and a font. The tables call one function per row, and
 * SCOPED_TRACE names the row when a check fails. Parts are built by hand from chunks; only the
 * conflict title needs a whole session, and only the font needs preferences.
 */
#include "TolvanUI/models/merge/FileMergeLayout.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/runtime/Prefs.h"

namespace tolvan::ui::testing {
namespace {

using Pick = FileMergeSession::Pick;
using Tint = FileMergeLayout::Tint;
using RowKind = FileMergeLayout::RowKind;

// Lines are numbered from 1 and each ends with a break, so a folded row's head and tail show which
// lines they took: a count of 2 gives "l1\n" and "l2\n".
FileMergeSession::Part layoutTestClean(int lineCount) {
    TextMerge::Lines lines;
    for (int i = 1; i <= lineCount; ++i) lines.push_back("l" + std::to_string(i) + "\n");
    FileMergeSession::Part part;
    part.chunk = TextMerge::Chunk::clean(lines);
    return part;
}

TEST(FileMergeLayout, SummaryCountsConflictsAndOpenOnes) {
    const struct Case {
        int conflicts;
        int open;
        const char* text;
    } cases[] = {
        {0, 0, "0 conflicts, all picked"},
        {1, 1, "1 conflict, 1 to pick"},
        {1, 0, "1 conflict, all picked"},
        {3, 2, "3 conflicts, 2 to pick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FileMergeLayout::summary(c.conflicts, c.open).toStdString(), c.text);
    }
}

// Eleven is the smallest count that folds: three lines stay visible at each end, which leaves 11 -
// 3 - 3 = 5 for the fold text.
TEST(FileMergeLayout, LongCleanRunsFoldUntilExpanded) {
    const struct Case {
        const char* name;
        int lines;
        bool expanded;
        RowKind kind;
    } cases[] = {
        {"ten lines show whole", 10, false, RowKind::Clean},
        {"eleven lines fold", 11, false, RowKind::Folded},
        {"an expanded part shows whole", 11, true, RowKind::Clean},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileMergeLayout::rowKind(layoutTestClean(c.lines), c.expanded), c.kind);
    }
    const FileMergeSession::Part eleven = layoutTestClean(11);
    EXPECT_EQ(FileMergeLayout::foldedHead(eleven).toStdString(), "l1\nl2\nl3");
    EXPECT_EQ(FileMergeLayout::foldedTail(eleven).toStdString(), "l9\nl10\nl11");
    EXPECT_EQ(FileMergeLayout::foldText(eleven).toStdString(), "··· 5 unchanged lines");

    FileMergeSession::Part conflict;
    // Even a conflict with no lines on any side gets the conflict row, not a clean one.
    conflict.chunk = TextMerge::Chunk::conflict({});
    EXPECT_EQ(FileMergeLayout::rowKind(conflict, false), RowKind::Conflict);
}

// The three tints run yours, result, disk: taking one side drops the opposite column. Typed text
// takes only the middle column and selects no button.
TEST(FileMergeLayout, ColumnsAndSelectedButtonFollowThePick) {
    const struct Case {
        Pick pick;
        FileMergeLayout::PickLook look;
    } cases[] = {
        {Pick::Open, {Tint::Open, Tint::Open, Tint::Open, std::nullopt}},
        {Pick::Yours, {Tint::Take, Tint::Take, Tint::Drop, Pick::Yours}},
        {Pick::Disk, {Tint::Drop, Tint::Take, Tint::Take, Pick::Disk}},
        {Pick::Both, {Tint::Take, Tint::Take, Tint::Take, Pick::Both}},
        {Pick::Typed, {Tint::Open, Tint::Take, Tint::Open, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pick));
        EXPECT_EQ(FileMergeLayout::look(c.pick), c.look);
    }
}

TEST(FileMergeLayout, ButtonTextsUseTheDesktopKeys) {
    EXPECT_EQ(FileMergeLayout::applyHelp(true).toStdString(), "Put the result into the card (Ctrl+Enter).");
    EXPECT_EQ(FileMergeLayout::applyHelp(false).toStdString(), "Pick a side for every conflict first.");
    EXPECT_EQ(FileMergeLayout::previousKeyText().toStdString(), "Ctrl+Alt+Up");
    EXPECT_EQ(FileMergeLayout::nextKeyText().toStdString(), "Ctrl+Alt+Down");

    // The first and last lines conflict around the clean b, so the part ids are 0, 1 and 2. Id 2
    // is titled "2 of 2" because the title counts conflicts, not parts.
    const FileMergeSession session(std::nullopt, {}, TextMerge::merge("a\nb\nc\n", "A\nb\nC\n", "X\nb\nZ\n"));
    EXPECT_EQ(FileMergeLayout::conflictTitle(session, 2).toStdString(), "Conflict 2 of 2");
    // Only one final break is dropped, so a blank last line stays visible.
    EXPECT_EQ(FileMergeLayout::shown("a\n\n").toStdString(), "a\n");
    EXPECT_EQ(FileMergeLayout::shown("a").toStdString(), "a");
}

// One point comes off within bounds: 13 gives 12, 30 gives 23, and both 9 and 4 give 8. A stored
// zero gives the same 12 as an unset size.
TEST(FileMergeLayout, PartsDrawOnePointBelowTheEditorFont) {
    const struct Case {
        const char* name;
        std::optional<double> size;
        QString family;
        double expectedSize;
        const char* expectedFamily;
    } cases[] = {
        {"unset", std::nullopt, "", 12, "JetBrains Mono"}, {"the default", 13, "Fira Code", 12, "Fira Code"},
        {"too large", 30, "", 23, "JetBrains Mono"},       {"small", 9, "", 8, "JetBrains Mono"},
        {"smaller still", 4, "", 8, "JetBrains Mono"},     {"zero", 0, "", 12, "JetBrains Mono"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto prefs = Prefs::inMemory();
        if (c.size) prefs->setDouble(EditorFontChoices::kSizeKey, *c.size);
        prefs->setString(EditorFontChoices::kFamilyKey, c.family);
        const EditorFontChoices font = FileMergeLayout::font(*prefs);
        EXPECT_EQ(font.size, c.expectedSize);
        EXPECT_EQ(font.family.toStdString(), c.expectedFamily);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
