/*
 * Exercises the gutter beside a patch: the width of its number columns, its blame labels and
 * tooltips, what clicks on it do, and the colours it paints. Small diffs are built into documents
 * and shown in a real scroll pane, because the gutter takes its rows and their heights from the
 * pane's text view. The rig records opened commits and patch actions, so a click can be checked by
 * what it reports. Many expectations are row indexes into the document of `gutterDocs`, so
 * changing the hunks there shifts them.
 */
#include "TolvanUI/views/patch/PatchGutter.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QTest>

#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/patch/PatchSource.h"
#include "TolvanUI/models/patch/PatchState.h"
#include "TolvanUI/models/theme/PaletteColors.h"
#include "TolvanUI/views/patch/PatchScrollView.h"
#include "TolvanUI/views/patch/PatchTextView.h"
#include "TolvanUI/views/theme/Palette.h"
#include "tests/TolvanUI/models/patch/PatchFixture.h"

namespace tolvan::ui {
namespace {

using patchtest::hunk;

// Returns one document for the unified layout and one for each side in split. `start` moves both
// hunks, and so sets how many digits the line numbers need: the last new line is `start + 24`,
// which is 25 by default and 12354 for 12330. The second hunk starts 4 lines further on in the new
// file than in the old, since the first turns 6 lines into 10.
PatchDocument::Documents gutterDocs(PatchLayout layout, std::int64_t start = 1) {
    GitFileDiff file{"a.txt"};
    // Ten new lines in one run, a removed line inside, a second hunk after.
    file.hunks = {hunk(start, 6, start, 10, " a\n b\n-c\n+C\n d\n e\n f\n+g\n+h\n+i\n+j\n"),
                  hunk(start + 20, 1, start + 24, 1, " z\n")};
    file.newLines = start + 24;
    PatchState state;
    state.hunkActions = {GitStageCommand::Stage};
    return PatchDocument::build(PatchSource{file, GitFileChange::Status::Modified}, state, nullptr, layout, {});
}

GitBlameRun blameRun(std::string hash, std::int64_t start, std::int64_t count, std::string author = "Ann Author") {
    return GitBlameRun{std::move(hash), "",   std::move(author), "2024-05-01T10:00:00.000Z", "Fix the frobber",
                       start,           count};
}

// Shows a document and records what the gutter and the text view report. The callbacks capture
// `this`, so a rig must stay where it was built, and `gutter` is bound from `pane`, so it must
// come after it.
struct PatchGutterRig {
    PatchScrollView pane;
    PatchGutter& gutter = *pane.gutter();
    std::vector<std::string> opened;
    std::vector<PatchAction> actions;
    explicit PatchGutterRig(const std::shared_ptr<const PatchDocument>& doc) {
        pane.resize(600, 500);
        pane.show(doc);
        pane.show();
        gutter.setOnBlame([this](const GitBlameRun& run) { opened.push_back(run.hash); });
        pane.textView()->setOnAction([this](const PatchAction& a, int, bool) { actions.push_back(a); });
    }
    // The middle of a row as a y in the gutter. The row's rectangle is in the text view's
    // coordinates, so the view's own position has to be added.
    double rowY(int row) const { return pane.textView()->rect(row).center().y() + pane.textView()->y(); }
};

TEST(PatchGutter, NumberColumnsFitTheLargestLineNumber) {
    const struct {
        std::int64_t start;
        int digits;
    } cases[] = {{1, 3}, {900, 3}, {12330, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        PatchGutterRig rig(gutterDocs(PatchLayout::Unified, c.start)[0]);
        EXPECT_EQ(rig.gutter.digits(), c.digits);
        EXPECT_EQ(rig.gutter.columns(), 2);
        const double digit = QFontMetricsF(rig.gutter.numberFont()).horizontalAdvance(QLatin1Char('8'));
        // Each of the two columns is its digits plus 8 pixels, and 14 more are shared: with three
        // digits of width d that is 6d + 30. The tolerance of 1 allows for rounding to whole
        // pixels.
        EXPECT_NEAR(rig.gutter.thickness(), (digit * c.digits + 8) * 2 + 14, 1.0);
        EXPECT_EQ(rig.gutter.width(), rig.gutter.thickness());
    }
    // A split document shows one side of the file, so one column of numbers is enough.
    PatchGutterRig split(gutterDocs(PatchLayout::Split)[0]);
    EXPECT_EQ(split.gutter.columns(), 1);
}

TEST(PatchGutter, BlameWidensTheGutterAndLabelsTheFirstRowOfEachRun) {
    PatchGutterRig rig(gutterDocs(PatchLayout::Unified)[0]);
    const int narrow = rig.gutter.thickness();
    rig.gutter.setBlame(PatchBlame::of({blameRun("aaaaaaaa11112222", 1, 10), blameRun("0000000000", 25, 1)}));
    const double digit = QFontMetricsF(rig.gutter.numberFont()).horizontalAdvance(QLatin1Char('8'));
    // Blame adds room for 22 digits and 12 pixels, however many digits the line numbers have.
    EXPECT_NEAR(rig.gutter.thickness() - narrow, digit * 22 + 12, 1.0);
    // The text has to start where the wider gutter ends, or the gutter would cover it.
    EXPECT_EQ(rig.pane.viewport()->geometry().left(), rig.gutter.thickness());

    const PatchDocument& doc = *rig.pane.textView()->document();
    ASSERT_EQ(patchtest::describe(doc), "H c1/1 c2/2 -3/_ +_/3 c4/4 c5/5 c6/6 +_/7 +_/8 +_/9 +_/10 E H c21/25");
    const auto labels = rig.gutter.blameLabels(0, doc.rowCount() - 1);
    // The run's label on its first row; the removed line (no new number) ends
    // it, so the next row shows it again; the uncommitted run has its own.
    const std::vector<std::optional<int>> expected = {std::nullopt,
                                                      0,
                                                      std::nullopt,
                                                      std::nullopt,
                                                      0,
                                                      std::nullopt,
                                                      std::nullopt,
                                                      std::nullopt,
                                                      std::nullopt,
                                                      std::nullopt,
                                                      std::nullopt,
                                                      std::nullopt,
                                                      std::nullopt,
                                                      std::nullopt,
                                                      1};
    EXPECT_EQ(labels, expected);
    // Drawn from a later first row, the run above still counts.
    EXPECT_EQ(rig.gutter.blameLabels(6, 7), (std::vector<std::optional<int>>{std::nullopt, std::nullopt}));

    // Taking blame away must give the width back, not just blank the column.
    rig.gutter.setBlame(std::nullopt);
    EXPECT_EQ(rig.gutter.thickness(), narrow);
}

TEST(PatchGutter, AHeaderInsideARunDoesNotRepeatItsLabel) {
    GitFileDiff file{"a.txt"};
    file.hunks = {hunk(1, 2, 1, 2, " a\n b\n"), hunk(3, 1, 3, 1, " c\n")};  // adjacent hunks
    const auto docs =
        PatchDocument::build(PatchSource{file, GitFileChange::Status::Modified}, {}, nullptr, PatchLayout::Unified, {});
    PatchGutterRig rig(docs[0]);
    rig.gutter.setBlame(PatchBlame::of({blameRun("abcdef1234", 1, 3)}));
    EXPECT_EQ(patchtest::describe(*docs[0]), "H c1/1 c2/2 H c3/3 E");
    EXPECT_EQ(
        rig.gutter.blameLabels(0, 5),
        (std::vector<std::optional<int>>{std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

TEST(PatchGutter, ToolTipsAndClicks) {
    PatchGutterRig rig(gutterDocs(PatchLayout::Unified)[0]);
    rig.gutter.setBlame(PatchBlame::of({blameRun("aaaaaaaa11112222cccc", 1, 10), blameRun("", 25, 1)}));
    // A fixed date text keeps the expected tooltip independent of the clock.
    rig.gutter.setDateText([](const QString&) { return QStringLiteral("3 days ago"); });
    // The argument is an index into the runs given to `setBlame`, not a row. The tooltip shortens
    // the hash to its first twelve characters; an index with no run, such as 7, gives an empty
    // text, as does no index at all.
    EXPECT_EQ(rig.gutter.toolTip(0),
              QStringLiteral("Fix the frobber\nAnn Author, 3 days ago\naaaaaaaa1111\nClick to open the commit."));
    EXPECT_EQ(rig.gutter.toolTip(1), QStringLiteral("Not committed yet."));
    EXPECT_EQ(rig.gutter.toolTip(7), QString());
    EXPECT_EQ(rig.gutter.toolTip(std::nullopt), QString());

    // The blame column of a committed line opens its commit; of an uncommitted one nothing.
    QTest::mouseClick(&rig.gutter, Qt::LeftButton, {}, QPoint(10, static_cast<int>(rig.rowY(1))));
    EXPECT_EQ(rig.opened, (std::vector<std::string>{"aaaaaaaa11112222cccc"}));
    QTest::mouseClick(&rig.gutter, Qt::LeftButton, {}, QPoint(10, static_cast<int>(rig.rowY(14))));
    EXPECT_EQ(rig.opened.size(), 1u);
    // The number columns beside a header toggle its hunk.
    QTest::mouseClick(&rig.gutter, Qt::LeftButton, {}, QPoint(rig.gutter.width() - 10, static_cast<int>(rig.rowY(13))));
    // Row 13 is the header of the second hunk, so the action names hunk 1, counted from zero.
    EXPECT_EQ(rig.actions, (std::vector<PatchAction>{PatchAction::toggle(1)}));
    // Beside a plain line nothing happens.
    QTest::mouseClick(&rig.gutter, Qt::LeftButton, {}, QPoint(rig.gutter.width() - 10, static_cast<int>(rig.rowY(2))));
    EXPECT_EQ(rig.actions.size(), 1u);
}

TEST(PatchGutter, FollowsTheTextWhenScrolled) {
    GitFileDiff file{"a.txt"};
    std::string body;
    for (int i = 0; i < 300; ++i) body += "+line\n";
    file.hunks = {hunk(0, 0, 1, 300, body)};
    const auto docs =
        PatchDocument::build(PatchSource{file, GitFileChange::Status::Added}, {}, nullptr, PatchLayout::Unified, {});
    PatchGutterRig rig(docs[0]);
    rig.gutter.setBlame(PatchBlame::of({blameRun("1111111111", 1, 150), blameRun("2222222222", 151, 150)}));
    rig.pane.scrollToY(rig.pane.textView()->rect(200).top(), false);
    QCoreApplication::processEvents();
    // Just below the top edge stands the row scrolled there. A gutter that ignored the scrolling
    // would have the header at this height, and the second commit would not open.
    QTest::mouseClick(&rig.gutter, Qt::LeftButton, {}, QPoint(10, 3 + PatchTextView::kInsetY));
    EXPECT_EQ(rig.opened, (std::vector<std::string>{"2222222222"}));
}

// The opaque colour seen when a translucent one is painted over another: each channel is over ×
// alpha + under × (1 − alpha). With alpha 0.25, 1.0 over 0.2 gives 0.4.
QColor patchGutterTestBlend(const QColor& over, const QColor& under) {
    const double a = over.alphaF();
    return QColor::fromRgbF(static_cast<float>(over.redF() * a + under.redF() * (1 - a)),
                            static_cast<float>(over.greenF() * a + under.greenF() * (1 - a)),
                            static_cast<float>(over.blueF() * a + under.blueF() * (1 - a)));
}

TEST(PatchGutter, MarksRowsAndItsEdgeOverThePanel) {
    PatchGutterRig rig(gutterDocs(PatchLayout::Unified)[0]);
    const PatchDocument& doc = *rig.pane.textView()->document();
    // The first row of the kind, or -1 if there is none; the loop asserts on that before using the
    // row as an index.
    const auto rowOf = [&](PatchDocument::Row::Kind kind) {
        for (int r = 0; r < doc.rowCount(); ++r)
            if (doc.rows()[static_cast<std::size_t>(r)].kind == kind) return r;
        return -1;
    };
    const QImage image = rig.gutter.grab().toImage();
    const QColor panel = Palette::color(PaletteRole::Panel, false);
    const struct {
        const char* name;
        int x;
        PatchDocument::Row::Kind kind;
        std::optional<PaletteRole> fill;
    } cases[] = {
        {"an added row", 1, PatchDocument::Row::Kind::Added, PaletteRole::AddedMark},
        {"a removed row", 1, PatchDocument::Row::Kind::Removed, PaletteRole::RemovedMark},
        {"a header row", 1, PatchDocument::Row::Kind::Header, PaletteRole::SelectedFill},
        {"a context row", 1, PatchDocument::Row::Kind::Context, std::nullopt},
        {"the edge beside an added row", image.width() - 1, PatchDocument::Row::Kind::Added, PaletteRole::Line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = rowOf(c.kind);
        ASSERT_GE(row, 0);
        // A kind without a fill must show the bare panel; the others are compared after blending,
        // since the image holds only the final colour.
        const QColor expected = c.fill ? patchGutterTestBlend(Palette::color(*c.fill, false), panel) : panel;
        const QColor actual = image.pixelColor(c.x, static_cast<int>(rig.rowY(row)));
        // One step of tolerance per channel covers rounding in the blend and in the painting.
        EXPECT_NEAR(actual.red(), expected.red(), 1);
        EXPECT_NEAR(actual.green(), expected.green(), 1);
        EXPECT_NEAR(actual.blue(), expected.blue(), 1);
    }
}

}  // namespace
}  // namespace tolvan::ui
