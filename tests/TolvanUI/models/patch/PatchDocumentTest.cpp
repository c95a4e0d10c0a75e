/*
 * Checks the document a patch is shown as: one text with a row per line, plus the paints, links
 * and line numbers laid over it. PatchDocument::build makes one document for the unified layout
 * and an old and a new one for the split layout, whose rows must line up. Most tests build from
 * small hunks through sourceOf and buildOf, then compare the rows as the short string that
 * describe gives. Paint and link positions are offsets into the text of the whole document, so the
 * tests add the start of a row wherever they look inside it.
 */
#include "TolvanUI/models/patch/PatchDocument.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/patch/ContextFile.h"
#include "TolvanUI/models/patch/PatchSource.h"
#include "TolvanUI/models/patch/PatchState.h"
#include "TolvanUI/models/theme/PaletteColors.h"
#include "tests/TolvanUI/models/patch/PatchFixture.h"

namespace tolvan::ui {
namespace {

using patchtest::describe;
using patchtest::hunk;
using Status = GitFileChange::Status;
using PaintKind = PatchDocument::Paint::Kind;

// Leaving newLines empty means the end of the file is unknown, and a modified file then gets an
// expander after its last hunk. Pass a number when the rows after the hunk matter.
PatchSource sourceOf(std::vector<GitHunk> hunks, std::optional<std::int64_t> newLines = std::nullopt) {
    GitFileDiff file{"a.txt"};
    file.hunks = std::move(hunks);
    file.newLines = newLines;
    return PatchSource{file, Status::Modified};
}

// Gives no context file, so hidden lines can be offered by expanders but not shown; a test that
// reveals lines calls build itself.
PatchDocument::Documents buildOf(const PatchSource& source, PatchLayout layout, PatchState state = {}) {
    return PatchDocument::build(source, state, nullptr, layout, EditorFontChoices{"JetBrains Mono", 13});
}

// Every live label of a row as "text->action" in row order.
std::vector<std::string> labelsOf(const PatchDocument& doc, int row) {
    // Reads the links through paintsOf and looks up each action by the index its paint carries, so
    // text and action are checked as a pair. For a reveal the numbers are the gap, the lines
    // downward and the lines upward.
    std::vector<std::string> out;
    for (const auto& p : doc.paintsOf(row)) {
        if (p.kind != PaintKind::Link) continue;
        const PatchAction& a = doc.actions()[static_cast<std::size_t>(p.action)];
        std::string action;
        switch (a.kind) {
            case PatchAction::Kind::Toggle: action = "toggle " + std::to_string(a.hunk); break;
            case PatchAction::Kind::Reveal:
                action = "reveal " + std::to_string(a.gap) + " " + std::to_string(a.down) + " " + std::to_string(a.up);
                break;
            case PatchAction::Kind::Hunk:
                action = std::string(wireName(a.command)) + " " + std::to_string(a.hunk);
                break;
            case PatchAction::Kind::Menu: action = "menu " + std::to_string(a.hunk); break;
        }
        // The start of a paint counts from the beginning of the document, not of the row, hence
        // the text of the whole document.
        out.push_back(doc.text().mid(p.start, p.length).toStdString() + "->" + action);
    }
    return out;
}

TEST(PatchDocument, AnEmptyDocument) {
    // Made through the constructor with an empty list of cells. Lookups then give no value, where
    // a document with rows would answer with the nearest row.
    const PatchDocument doc(sourceOf({}), {}, nullptr, PatchDocument::Side::Unified, {}, {});
    EXPECT_TRUE(doc.text().isEmpty());
    EXPECT_EQ(doc.rowCount(), 0);
    EXPECT_EQ(doc.columns(), 0);
    EXPECT_TRUE(doc.headers().empty());
    EXPECT_TRUE(doc.index().empty());
    EXPECT_EQ(doc.row(0), std::nullopt);
    EXPECT_EQ(doc.hunk(0), std::nullopt);
    EXPECT_EQ(doc.maxLineNumber(), 0);
}

TEST(PatchDocument, PairsTheSplitSidesAndNumbersEachSide) {
    // In these strings H is a header, E an expander, F a filler, and -, + and c are removed, added
    // and context lines with old/new numbers, where _ stands for none. The first case has three
    // removed lines against one added: the new side shows the added line, then F1 and F2, so the
    // context line is on the same row on both sides. In the last case F1 falls on the new side and
    // F2 and F3 on the old one: both sides share one count.
    const struct {
        const char* name;
        std::vector<GitHunk> hunks;
        const char* unified;
        const char* oldSide;
        const char* newSide;
    } cases[] = {
        {"three removed, one added: fillers at the bottom of the new side",
         {hunk(1, 4, 1, 2, "-a\n-b\n-c\n+A\n d\n")},
         "H -1/_ -2/_ -3/_ +_/1 c4/2",
         "H -1/_ -2/_ -3/_ c4/_",
         "H +_/1 F1 F2 c_/2"},
        {"an added run after a context line pairs with fillers",
         {hunk(1, 1, 1, 3, " a\n+b\n+c\n")},
         "H c1/1 +_/2 +_/3",
         "H c1/_ F1 F2",
         "H c_/1 +_/2 +_/3"},
        {"a removed run before a context line pairs with fillers",
         {hunk(1, 3, 1, 1, "-a\n-b\n c\n")},
         "H -1/_ -2/_ c3/1",
         "H -1/_ -2/_ c3/_",
         "H F1 F2 c_/1"},
        {"filler numbers run on through the pair",
         {hunk(1, 2, 1, 2, "-a\n c\n+d\n"), hunk(9, 1, 9, 2, " x\n+y\n")},
         "H -1/_ c2/1 +_/2 E H c9/9 +_/10",
         "H -1/_ c2/_ F2 E H c9/_ F3",
         "H F1 c_/1 +_/2 E H c_/9 +_/10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A known end keeps the expander after the last hunk out of the expected rows; the one in
        // the last case stands for the hidden lines between the two hunks.
        const PatchSource source = sourceOf(c.hunks, 0);
        const auto unified = buildOf(source, PatchLayout::Unified);
        ASSERT_EQ(unified.size(), 1u);
        EXPECT_EQ(unified[0]->side(), PatchDocument::Side::Unified);
        EXPECT_EQ(describe(*unified[0]), c.unified);
        const auto split = buildOf(source, PatchLayout::Split);
        ASSERT_EQ(split.size(), 2u);
        EXPECT_EQ(split[0]->side(), PatchDocument::Side::Old);
        EXPECT_EQ(split[1]->side(), PatchDocument::Side::New);
        EXPECT_EQ(describe(*split[0]), c.oldSide);
        EXPECT_EQ(describe(*split[1]), c.newSide);
        // Equal row counts let the two sides stand next to each other row by row.
        EXPECT_EQ(split[0]->rowCount(), split[1]->rowCount());
    }
}

TEST(PatchDocument, HeaderRowsCarryTheirLabels) {
    using C = GitStageCommand;
    // The order of the links follows the text. Without commands the collapsed header is one link
    // that includes the line count; with commands the count is a link of its own behind them, and
    // it toggles the hunk as the header does.
    const struct {
        const char* name;
        std::vector<GitStageCommand> actions;
        bool collapsed;
        const char* text;
        std::vector<std::string> labels;
    } cases[] = {
        {"no commands", {}, false, "\u25BE @@ -1 +1 @@", {"\u25BE @@ -1 +1 @@->toggle 0"}},
        // clang-format off
        {"collapsed shows the line count, plural always", {}, true, "\u25B8 @@ -1 +1 @@   \u00B7 1 lines",
         {"\u25B8 @@ -1 +1 @@   \u00B7 1 lines->toggle 0"}},
        {"stage and discard", {C::Stage, C::Discard}, false, "\u25BE @@ -1 +1 @@      stage      \u22EF",
         {"\u25BE @@ -1 +1 @@->toggle 0", "stage->stage 0", "\u22EF->menu 0"}},
        {"unstage", {C::Unstage}, false, "\u25BE @@ -1 +1 @@      unstage",
         {"\u25BE @@ -1 +1 @@->toggle 0", "unstage->unstage 0"}},
        // clang-format on
        // The labels stand where they stood unfolded; the count comes last.
        {"collapsed with stage and discard",
         {C::Stage, C::Discard},
         true,
         "\u25B8 @@ -1 +1 @@      stage      \u22EF   \u00B7 1 lines",
         {"\u25B8 @@ -1 +1 @@->toggle 0", "stage->stage 0", "\u22EF->menu 0", "   \u00B7 1 lines->toggle 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PatchSource source = sourceOf({hunk(1, 1, 1, 1, " a\n")});
        PatchState state;
        state.hunkActions = c.actions;
        // Collapsed hunks are named by their index, so this folds the one hunk of the source.
        if (c.collapsed) state.collapsed = {0};
        const auto unified = buildOf(source, PatchLayout::Unified, state);
        EXPECT_EQ(unified[0]->rowText(0).toString().toStdString(), c.text);
        EXPECT_EQ(labelsOf(*unified[0], 0), c.labels);
        EXPECT_EQ(unified[0]->hunkActions(), c.actions);
        // The old side of a split offers no commands.
        const auto split = buildOf(source, PatchLayout::Split, state);
        EXPECT_TRUE(split[0]->hunkActions().empty());
        // One link is left on the old side, the toggle, so a hunk can be folded from either side.
        EXPECT_EQ(labelsOf(*split[0], 0).size(), 1u);
        EXPECT_EQ(split[1]->hunkActions(), c.actions);
    }
}

TEST(PatchDocument, ExpanderLabelsRevealTwentyOrAll) {
    const struct {
        const char* name;
        std::vector<GitHunk> hunks;
        std::optional<std::int64_t> newLines;
        PatchRowID expander;
        const char* text;
        std::vector<std::string> labels;
    } cases[] = {
        {"21 lines between two hunks",
         {hunk(1, 1, 1, 1, " a\n"), hunk(23, 1, 23, 1, " b\n")},
         23,
         PatchRowID::expander(1),
         "  \u2193 20 more lines      \u2191 20 more lines      \u2195 All 21 lines",
         {"\u2193 20 more lines->reveal 1 20 0", "\u2191 20 more lines->reveal 1 0 20",
          "\u2195 All 21 lines->reveal 1 0 21"}},
        {"5 lines after the last hunk reveal downward",
         {hunk(1, 1, 1, 1, " a\n")},
         6,
         PatchRowID::expander(1),
         "  \u2195 Show 5 more lines",
         {"\u2195 Show 5 more lines->reveal 1 5 0"}},
        {"1 line after the last hunk",
         {hunk(1, 1, 1, 1, " a\n")},
         2,
         PatchRowID::expander(1),
         "  \u2195 Show 1 more line",
         {"\u2195 Show 1 more line->reveal 1 1 0"}},
        {"40 lines before the first hunk only grow upward",
         {hunk(41, 1, 41, 1, " a\n")},
         41,
         PatchRowID::expander(0),
         "  \u2191 20 more lines      \u2195 All 40 lines",
         {"\u2191 20 more lines->reveal 0 0 20", "\u2195 All 40 lines->reveal 0 0 40"}},
        {"an unknown end offers 20 more",
         {hunk(1, 1, 1, 1, " a\n")},
         std::nullopt,
         PatchRowID::expander(1),
         "  \u2193 20 more lines",
         {"\u2193 20 more lines->reveal 1 20 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto docs = buildOf(sourceOf(c.hunks, c.newLines), PatchLayout::Unified);
        const PatchDocument& doc = *docs[0];
        // Checked before at(), which needs the row to exist.
        ASSERT_TRUE(doc.index().contains(c.expander));
        const int row = doc.index().at(c.expander);
        EXPECT_EQ(doc.rows()[static_cast<std::size_t>(row)].kind, PatchDocument::Row::Kind::Expander);
        EXPECT_EQ(doc.rowText(row).toString().toStdString(), c.text);
        EXPECT_EQ(labelsOf(doc, row), c.labels);
        // The whole row is grey, then every label teal.
        const auto paints = doc.paintsOf(row);
        ASSERT_FALSE(paints.empty());
        EXPECT_EQ(paints[0].kind, PaintKind::Styled);
        EXPECT_EQ(paints[0].color, PaletteRole::Secondary);
        EXPECT_EQ(paints[0].length, doc.rowText(row).size());
    }
}

TEST(PatchDocument, SyntaxAndWordPaintsStayInsideTheirRow) {
    GitFileDiff file{"a.txt"};
    file.hunks = {hunk(1, 1, 1, 1, "-abc\n+abd\n")};
    PatchSource source{file, Status::Added};
    // Given by hand to reach the edges, which are set against lines three characters long. The
    // keyword fits, the string token runs past the end and the number token starts behind it; the
    // word mark {1, 40} reaches far too long as well.
    source.tokens = {{
        {{0, 2, SyntaxToken::Kind::Keyword}, {2, 5, SyntaxToken::Kind::String}, {9, 2, SyntaxToken::Kind::Number}},
        {{1, 1, SyntaxToken::Kind::Type}},
    }};
    source.words = {{{{2, 3}}, {{2, 3}, {1, 40}}}};
    const auto docs = buildOf(source, PatchLayout::Unified);
    const PatchDocument& doc = *docs[0];
    // The end of the file is not given, yet no expander follows: an added file has none. The added
    // line is thus the last row of the document.
    ASSERT_EQ(describe(doc), "H -1/_ +_/1");
    // Row 0 is the header, so the removed line starts at entry 1 and the added one at entry 2.
    const int removed = doc.starts()[1];
    const int added = doc.starts()[2];

    const auto removedPaints = doc.paintsOf(1);
    ASSERT_EQ(removedPaints.size(), 3u);  // the token wholly past the line is dropped
    EXPECT_EQ(removedPaints[0], (PatchDocument::Paint{PaintKind::Syntax, removed, 2, SyntaxToken::Kind::Keyword}));
    EXPECT_EQ(removedPaints[1].start, removed + 2);
    EXPECT_EQ(removedPaints[1].length, 1);  // cut at the end of "abc"
    EXPECT_EQ(removedPaints[2].kind, PaintKind::Changed);
    EXPECT_FALSE(removedPaints[2].added);

    const auto addedPaints = doc.paintsOf(2);
    // The syntax paint comes first and the marks of changed words after it, in the order they were
    // given.
    ASSERT_EQ(addedPaints.size(), 3u);
    EXPECT_EQ(addedPaints[1].kind, PaintKind::Changed);
    EXPECT_TRUE(addedPaints[1].added);
    EXPECT_EQ(addedPaints[1].start, added + 2);
    EXPECT_EQ(addedPaints[1].length, 1);
    // Nothing follows the last row, so a mark cut to its row ends where the whole text ends.
    EXPECT_EQ(addedPaints[2].start + addedPaints[2].length, static_cast<int>(doc.text().size()));
}

TEST(PatchDocument, WordMarksFromTheWordDiff) {
    GitFileDiff file{"notes.txt"};
    file.hunks = {hunk(1, 2, 1, 2, "-let total = 1\n+let total = 2\n keep\n")};
    // PatchSource::make works out the word marks from the lines; the sources put together by hand
    // in other tests have none unless they set them.
    const auto docs = buildOf(PatchSource::make(file, Status::Modified), PatchLayout::Unified);
    const PatchDocument& doc = *docs[0];
    // Adds a sign after each marked piece, so "1-" also says that there was a single mark and that
    // it counts as removed.
    const auto changedText = [&](int row) {
        std::string out;
        for (const auto& p : doc.paintsOf(row))
            if (p.kind == PaintKind::Changed)
                out += doc.text().mid(p.start, p.length).toStdString() + (p.added ? "+" : "-");
        return out;
    };
    EXPECT_EQ(changedText(1), "1-");
    EXPECT_EQ(changedText(2), "2+");
    EXPECT_EQ(changedText(3), "");
}

TEST(PatchDocument, RowsStartsIdsAndLookups) {
    // Gives nine rows, 0 to 8: an expander, header and three lines of the first hunk, an expander,
    // header and one line of the second, and an expander for the one line left before the end at
    // 12346. Old and new numbers differ by five in the second hunk, so mixing them up would show.
    GitFileDiff file{"a.txt"};
    file.hunks = {hunk(30, 2, 30, 2, "-x\n+\ty z\n c\n"), hunk(12340, 1, 12345, 1, " q\n")};
    file.newLines = 12346;
    const auto docs = buildOf(PatchSource{file, Status::Modified}, PatchLayout::Unified);
    const PatchDocument& doc = *docs[0];
    ASSERT_EQ(describe(doc), "E H -30/_ +_/30 c31/31 E H c12340/12345 E");
    ASSERT_EQ(doc.starts().size(), doc.rows().size());
    ASSERT_EQ(doc.ids().size(), doc.rows().size());
    EXPECT_EQ(doc.starts()[0], 0);
    // Each row begins one character after the end of the row before it, because a line feed
    // separates them. The last row has none, so there is one line feed fewer than rows.
    for (int r = 1; r < doc.rowCount(); ++r)
        EXPECT_EQ(doc.starts()[static_cast<std::size_t>(r)],
                  doc.starts()[static_cast<std::size_t>(r) - 1] + doc.rowText(r - 1).size() + 1);
    EXPECT_EQ(doc.text().count(u'\n'), doc.rowCount() - 1);
    EXPECT_EQ(doc.headers(), (std::vector<int>{1, 6}));
    EXPECT_EQ(doc.index().at(PatchRowID::line(0, 1)), 3);
    EXPECT_EQ(doc.index().at(PatchRowID::line(1, 0)), 7);
    // The largest number shown in a row, not the length of the file, which is one more.
    EXPECT_EQ(doc.maxLineNumber(), 12345);

    // Row lookups by offset: the last row starting at or before it.
    EXPECT_EQ(doc.row(-5), 0);
    EXPECT_EQ(doc.row(doc.starts()[3]), 3);
    // One before the start of row 3 is the line feed that ends row 2, and it still counts as part
    // of row 2.
    EXPECT_EQ(doc.row(doc.starts()[3] - 1), 2);
    EXPECT_EQ(doc.row(doc.text().size() + 10), doc.rowCount() - 1);

    // The hunk of a row: above the first hunk the first header's; gaps
    // between hunks belong to the hunk above.
    EXPECT_EQ(doc.hunk(0), 0);
    EXPECT_EQ(doc.hunk(4), 0);
    EXPECT_EQ(doc.hunk(5), 0);
    EXPECT_EQ(doc.hunk(6), 1);
    // A row past the end has no hunk, while an offset past the end still finds the last row.
    EXPECT_EQ(doc.hunk(99), std::nullopt);
}

TEST(PatchDocument, ColumnsCountATabAsFour) {
    // The file counts as added to keep out the expander after the hunk: its label "  ↓ 20 more
    // lines" is 17 cells wide and would set the width instead of the header.
    const auto docs =
        buildOf(PatchSource{GitFileDiff{"a", std::nullopt, false, {hunk(1, 1, 1, 1, "+\tabc\n")}}, Status::Added},
                PatchLayout::Unified);
    // The header "▾ @@ -1 +1 @@" is 13 cells; the tab line 7.
    EXPECT_EQ(docs[0]->columns(), 13);
    const auto wide =
        buildOf(PatchSource{GitFileDiff{"a", std::nullopt, false, {hunk(1, 1, 1, 1, "+\t\t\t\tabc\n")}}, Status::Added},
                PatchLayout::Unified);
    // Four tabs and three letters make 4 x 4 + 3 = 19 cells, so here the line is wider than the
    // header and decides.
    EXPECT_EQ(wide[0]->columns(), 19);
}

TEST(PatchDocument, ActionsUnderCharactersAndHunkMenus) {
    PatchState state;
    // Stage has to come before Unstage: the search for "stage" below takes the first hit, and
    // "unstage" contains the word too.
    state.hunkActions = {GitStageCommand::Stage, GitStageCommand::Unstage, GitStageCommand::Discard};
    const auto docs = buildOf(sourceOf({hunk(1, 1, 1, 1, " a\n")}), PatchLayout::Unified, state);
    const PatchDocument& doc = *docs[0];
    const QString header = doc.rowText(0).toString();
    // Turns a place in the header into an offset in the document before it asks for the action
    // there.
    const auto at = [&](const QString& what) { return doc.actionIndexAt(doc.starts()[0] + header.indexOf(what)); };
    ASSERT_TRUE(at(QStringLiteral("stage")));
    EXPECT_EQ(doc.actions()[static_cast<std::size_t>(*at(QStringLiteral("stage")))],
              PatchAction::hunkCommand(GitStageCommand::Stage, 0));
    EXPECT_EQ(doc.actions()[static_cast<std::size_t>(*at(QStringLiteral("\u22EF")))], PatchAction::menu(0));
    // The first character is the triangle of the header, part of the link that folds the hunk.
    EXPECT_EQ(doc.actions()[static_cast<std::size_t>(*doc.actionIndexAt(0))], PatchAction::toggle(0));
    EXPECT_EQ(at(QStringLiteral("      unstage")), std::nullopt);  // the gap between labels is dead
    EXPECT_EQ(doc.actionIndexAt(doc.starts()[1]), std::nullopt);   // a plain line

    // With true the menu lists each command of the state in order, with false just the rollback.
    // The title names the rollback while the action carries Discard.
    const auto all = doc.hunkMenuItems(0, true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].title, QStringLiteral("Stage This Hunk (s)"));
    EXPECT_EQ(all[1].title, QStringLiteral("Unstage This Hunk (u)"));
    EXPECT_EQ(all[2].title, QStringLiteral("Rollback This Hunk\u2026 (d)"));
    EXPECT_EQ(all[2].action, PatchAction::hunkCommand(GitStageCommand::Discard, 0));
    const auto rollbackOnly = doc.hunkMenuItems(0, false);
    ASSERT_EQ(rollbackOnly.size(), 1u);
    EXPECT_EQ(rollbackOnly[0].action.command, GitStageCommand::Discard);
}

TEST(PatchDocument, ContextRowsAndTheTruncationNote) {
    GitFileDiff file{"a.txt"};
    file.hunks = {hunk(3, 1, 3, 1, "-a\n+b\n")};
    ContextFile context;
    context.lines = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")};
    context.tokens = {{}, {{0, 3, SyntaxToken::Kind::Comment}}, {}, {}};
    PatchState state;
    state.up = {{0, 2}};
    const auto docs =
        PatchDocument::build(PatchSource{file, Status::Modified}, state, &context, PatchLayout::Unified, {});
    const PatchDocument& doc = *docs[0];
    // Gap 0 fully revealed from below leaves no expander; one line stays hidden after the hunk.
    ASSERT_EQ(describe(doc), "c1/1 c2/2 H -3/_ +_/3 E");
    EXPECT_EQ(doc.rowText(0).toString(), QStringLiteral("one"));
    EXPECT_EQ(doc.rowText(1).toString(), QStringLiteral("two"));
    // The second line is the only context line with a token, so a shift by one between lines and
    // tokens would leave this row unpainted.
    ASSERT_EQ(doc.paintsOf(1).size(), 1u);
    EXPECT_EQ(doc.paintsOf(1)[0].token, SyntaxToken::Kind::Comment);

    // A context item past the end of the context file is an empty row.
    const PatchDocument beyond(PatchSource{file, Status::Modified}, {PatchDocument::Cell::of(PatchItem::context(9, 9))},
                               &context, PatchDocument::Side::New, {}, {});
    EXPECT_TRUE(beyond.rowText(0).isEmpty());
    // The item has both numbers, but a row on the new side carries just the new one.
    EXPECT_EQ(beyond.rows()[0].oldLine, std::nullopt);
    EXPECT_EQ(beyond.rows()[0].newLine, 9);

    file.truncated = true;
    const auto cut = buildOf(PatchSource{file, Status::Modified}, PatchLayout::Unified);
    // In a cut file no expander is offered, not even for the two lines above the hunk; the note
    // takes the last row.
    ASSERT_EQ(describe(*cut[0]), "H -3/_ +_/3 N");
    EXPECT_EQ(cut[0]->rowText(3).toString(),
              QStringLiteral("The rest of this file is cut off (over 20 000 changed lines)."));
    EXPECT_EQ(cut[0]->ids().back(), PatchRowID::truncated());
    EXPECT_EQ(cut[0]->paintsOf(3)[0].color, PaletteRole::Amber);
}

TEST(PatchDocument, LineHeightFollowsTheSizeOrTheFont) {
    // The larger of two heights wins: one grows with the font size, the other is the sum of the
    // last three numbers rounded up, plus 3. Here the second gives 10 + 3 + 0 + 3 = 16, so the
    // size decides with 20.
    EXPECT_EQ(PatchDocument::lineHeightFor(13, 10, 3, 0), 20);    // 13 x 18 / 11.5 = 20.3
    EXPECT_EQ(PatchDocument::lineHeightFor(13, 15, 4.2, 1), 24);  // ceil(20.2) + 3
    // The size gives exactly 18, far above the 8 - 2 + 0 + 3 = 9 of the font; a negative number is
    // simply added in.
    EXPECT_EQ(PatchDocument::lineHeightFor(11.5, 8, -2, 0), 18);
}

}  // namespace
}  // namespace tolvan::ui
