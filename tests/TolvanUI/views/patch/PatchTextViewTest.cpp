/*
 * Drives PatchTextView inside a real PatchScrollView with simulated clicks and keys, and compares
 * grabbed images with palette colours. The shared rig shows a two-hunk patch and installs
 * callbacks that only record the actions and keys they receive, so no click changes the document
 * and row numbers stay valid throughout a test. Those row numbers, 0 to 8, follow the layout
 * string asserted in the first test; changing the rig's hunks means changing them everywhere. The
 * painting tests check row fills in both themes, and that a view already painted once looks like a
 * new one after its theme or document changes.
 */
#include "TolvanUI/views/patch/PatchTextView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QTest>

#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/patch/PatchSource.h"
#include "TolvanUI/models/patch/PatchState.h"
#include "TolvanUI/models/theme/PaletteColors.h"
#include "TolvanUI/views/patch/PatchScrollView.h"
#include "TolvanUI/views/theme/Palette.h"
#include "tests/TolvanUI/models/patch/PatchFixture.h"

namespace tolvan::ui {
namespace {

using patchtest::hunk;

// A shown pane with a fixed patch. `view` refers to the text view owned by `pane`, so `pane` has
// to be declared first.
struct PatchTextRig {
    PatchScrollView pane;
    PatchTextView& view = *pane.textView();
    // Each entry holds the action, the row it came from and the alt flag.
    std::vector<std::tuple<PatchAction, int, bool>> actions;
    std::vector<QString> keys;

    explicit PatchTextRig(std::vector<GitStageCommand> commands = {GitStageCommand::Stage, GitStageCommand::Discard}) {
        GitFileDiff file{"a.txt"};
        file.hunks = {hunk(1, 2, 1, 2, "-a\n+b\n c\n"), hunk(40, 1, 40, 2, " x\n+y\n")};
        file.newLines = 80;
        PatchState state;
        state.hunkActions = std::move(commands);
        const auto docs = PatchDocument::build(PatchSource{file, GitFileChange::Status::Modified}, state, nullptr,
                                               PatchLayout::Unified, {});
        pane.resize(700, 400);
        pane.show(docs[0]);
        pane.show();
        view.setOnAction([this](const PatchAction& a, int row, bool alt) { actions.emplace_back(a, row, alt); });
        // Every key that arrives is recorded, but only "j" is answered with true.
        view.setOnKey([this](const QString& key) {
            keys.push_back(key);
            return key == QStringLiteral("j");
        });
    }
    const PatchDocument& doc() const { return *view.document(); }
    // The middle of the first character of `what` in `row`.
    QPoint at(int row, const QString& what) const {
        // `what` must occur in the row: indexOf gives -1 for a missing text, and the point would
        // then belong to the character before the row.
        const int offset = doc().starts()[static_cast<std::size_t>(row)] +
                           static_cast<int>(doc().rowText(row).toString().indexOf(what));
        return view.characterRect(offset).center().toPoint();
    }
};

TEST(PatchTextView, ClicksOnLabelsRunTheirActions) {
    PatchTextRig rig;
    // The cases below address rows by number, so the layout is asserted first: row 0 is the first
    // header, row 4 the expander between the hunks and row 5 the second header.
    ASSERT_EQ(patchtest::describe(rig.doc()), "H -1/_ +_/1 c2/2 E H c40/40 +_/41 E");
    const struct {
        const char* name;
        int row;
        const char* label;
        Qt::KeyboardModifiers modifiers;
        // No value means that the click must not run any action.
        std::optional<PatchAction> action;
        bool alt;
    } cases[] = {
        {"the stage label", 0, "stage", {}, PatchAction::hunkCommand(GitStageCommand::Stage, 0), false},
        {"the header text toggles", 0, "@@", {}, PatchAction::toggle(0), false},
        {"Alt on the header toggles all", 5, "@@", Qt::AltModifier, PatchAction::toggle(1), true},
        {"an expander label", 4, "\u2191 20", {}, PatchAction::reveal(1, 0, 20), false},
        {"an expander's All label", 4, "All", {}, PatchAction::reveal(1, 0, 37), false},
        {"Shift on a header selects", 0, "@@", Qt::ShiftModifier, std::nullopt, false},
        {"a diff line has no labels", 2, "b", {}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rig is shared by all cases, so actions recorded by the previous one have to go
        // before the count is checked.
        rig.actions.clear();
        QTest::mouseClick(&rig.view, Qt::LeftButton, c.modifiers, rig.at(c.row, QString::fromUtf8(c.label)));
        // The `continue` also keeps the checks below from reading an empty optional.
        if (!c.action) {
            EXPECT_TRUE(rig.actions.empty());
            continue;
        }
        ASSERT_EQ(rig.actions.size(), 1u);
        EXPECT_EQ(std::get<0>(rig.actions[0]), *c.action);
        EXPECT_EQ(std::get<1>(rig.actions[0]), c.row);
        EXPECT_EQ(std::get<2>(rig.actions[0]), c.alt);
    }
}

// Probes the edge of a label from both sides: 1.5 px past its right edge still hits, 3 px past it
// does not.
TEST(PatchTextView, TheHitAreaReachesTwoPixelsBeyondALabel) {
    PatchTextRig rig;
    // "⋯" ends the header row: beyond it the nearest character is still "⋯".
    const QRectF dots = rig.view.characterRect(rig.doc().starts()[0] + rig.doc().rowText(0).size() - 1);
    const double y = dots.center().y();
    EXPECT_EQ(rig.view.action(0, QPointF(dots.right() + 1.5, y)), PatchAction::menu(0));
    EXPECT_EQ(rig.view.action(0, QPointF(dots.right() + 3, y)), std::nullopt);
    // A click beside the labels on an expander row is used up without an action.
    rig.actions.clear();
    // The return value says that the click was used, which is separate from whether an action ran:
    // here it is true while the list stays empty.
    EXPECT_TRUE(
        rig.view.handleClick(false, std::nullopt, QPointF(rig.view.width() - 5, rig.view.rect(4).center().y())));
    EXPECT_TRUE(rig.actions.empty());
    // Beside the labels of a header the click toggles.
    EXPECT_TRUE(
        rig.view.handleClick(false, std::nullopt, QPointF(rig.view.width() - 5, rig.view.rect(0).center().y())));
    ASSERT_EQ(rig.actions.size(), 1u);
    EXPECT_EQ(std::get<0>(rig.actions[0]), PatchAction::toggle(0));
}

TEST(PatchTextView, DoubleClickSelectsAWordInsteadOfToggling) {
    PatchTextRig rig;
    // Row 2 is the added line, whose text is the single word "b".
    QTest::mouseDClick(&rig.view, Qt::LeftButton, {}, rig.at(2, "b"));
    EXPECT_EQ(rig.view.selectedText(), QStringLiteral("b"));
}

TEST(PatchTextView, TheContextMenuListsTheHunkCommandsFirst) {
    PatchTextRig rig;
    const auto menu = rig.view.contextMenu(2);
    const auto items = menu->actions();
    // Guards the reads of items 0 to 3 below.
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Stage This Hunk (s)"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Rollback This Hunk\u2026 (d)"));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), QStringLiteral("Copy"));
    items[1]->trigger();
    ASSERT_EQ(rig.actions.size(), 1u);
    // The entry labelled "Rollback" carries the Discard command, and its hunk is 0 because row 2
    // lies in the first hunk.
    EXPECT_EQ(std::get<0>(rig.actions[0]), PatchAction::hunkCommand(GitStageCommand::Discard, 0));

    // On a header the menu also offers what Alt+click does.
    const auto headerMenu = rig.view.contextMenu(5);
    const auto header = headerMenu->actions();
    ASSERT_GE(header.size(), 4);
    // On a header this entry follows the separator, in the place where a diff line's menu has
    // "Copy".
    EXPECT_EQ(header[3]->text(), QStringLiteral("Collapse All Hunks"));

    // The empty list has to be passed outright, since the default argument would bring Stage and
    // Discard back. Without commands the menu starts at "Copy", with no leading separator.
    PatchTextRig none(std::vector<GitStageCommand>{});
    const auto plainMenu = none.view.contextMenu(2);
    const auto plain = plainMenu->actions();
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain[0]->text(), QStringLiteral("Copy"));
}

TEST(PatchTextView, SingleKeysGoToThePane) {
    PatchTextRig rig;
    rig.view.setFocus();
    QTest::keyClick(&rig.view, Qt::Key_J);
    QTest::keyClick(&rig.view, Qt::Key_J, Qt::ControlModifier);
    QTest::keyClick(&rig.view, 'J', Qt::ShiftModifier);
    // Ctrl+J never reaches the callback, while Shift+J arrives as a capital. "J" is recorded even
    // though the callback answers it with false.
    EXPECT_EQ(rig.keys, (std::vector<QString>{QStringLiteral("j"), QStringLiteral("J")}));
}

TEST(PatchTextView, RowGeometry) {
    PatchTextRig rig;
    const double h = rig.view.lineHeight();
    EXPECT_EQ(rig.view.row(0), 0);
    // Two and a half line heights below the inset is the middle of row 2. Positions outside the
    // rows are clamped, so 0, inside the top inset, gives the first row and 1e6 the last.
    EXPECT_EQ(rig.view.row(PatchTextView::kInsetY + 2.5 * h), 2);
    EXPECT_EQ(rig.view.row(1e6), rig.doc().rowCount() - 1);
    EXPECT_EQ(rig.view.rect(3).top(), PatchTextView::kInsetY + 3 * h);
    EXPECT_EQ(rig.view.rect(3).width(), rig.view.width());
    // The rectangle covers exactly rows 1 and 2, and its bottom edge lies on the top of row 3; the
    // pair comes back as 1 and 3.
    const auto rows = rig.view.rows(QRectF(0, PatchTextView::kInsetY + h, 10, 2 * h));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->first, 1);
    EXPECT_EQ(rows->second, 3);
    // A row number past the end gives a null rectangle, where a position past the end gives the
    // last row.
    EXPECT_TRUE(rig.view.rect(99).isNull());
}

// `over` blended on `under` as the raster engine does, channel by channel.
QColor patchTextTestBlend(const QColor& over, const QColor& under) {
    // With alpha 0.25, a channel of 0.8 over 0.4 gives 0.8 * 0.25 + 0.4 * 0.75 = 0.5. The result
    // is opaque, and the alpha of `under` is not used.
    const double a = over.alphaF();
    return QColor::fromRgbF(static_cast<float>(over.redF() * a + under.redF() * (1 - a)),
                            static_cast<float>(over.greenF() * a + under.greenF() * (1 - a)),
                            static_cast<float>(over.blueF() * a + under.blueF() * (1 - a)));
}

// Allows one step per channel for rounding in the blend. All three channels are checked even after
// one fails, and alpha is not compared.
void expectNearColor(const QColor& actual, const QColor& expected) {
    EXPECT_NEAR(actual.red(), expected.red(), 1)
        << actual.name().toStdString() << " vs " << expected.name().toStdString();
    EXPECT_NEAR(actual.green(), expected.green(), 1)
        << actual.name().toStdString() << " vs " << expected.name().toStdString();
    EXPECT_NEAR(actual.blue(), expected.blue(), 1)
        << actual.name().toStdString() << " vs " << expected.name().toStdString();
}

TEST(PatchTextView, RowsShowTheirKindsFillOverTheSurface) {
    // Rows: H -1/_ +_/1 c2/2 E H c40/40 +_/41 E, then the empty area below.
    const struct {
        const char* name;
        int row;  // -1: below the last row
        std::optional<PaletteRole> fill;
    } cases[] = {
        {"a header", 0, PaletteRole::SelectedFill},   {"a removed line", 1, PaletteRole::RemovedFill},
        {"an added line", 2, PaletteRole::AddedFill}, {"a context line", 3, std::nullopt},
        {"an expander", 4, PaletteRole::Panel},       {"below the last row", -1, std::nullopt},
    };
    for (const bool dark : {false, true}) {
        PatchTextRig rig;
        if (dark) {
            QPalette palette = rig.pane.palette();
            palette.setColor(QPalette::Window, Qt::black);
            rig.pane.setPalette(palette);
        }
        // The palette is set on the pane, so this makes sure the theme has reached the view inside
        // it before colours are compared.
        ASSERT_EQ(Palette::isDark(&rig.view), dark);
        const QImage image = rig.view.grab().toImage();
        const QColor surface = Palette::color(PaletteRole::Surface, dark);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dark ? " (dark)" : " (light)"));
            // Row -1 samples 10 px below the last row, which works only while the view is taller
            // than its rows; the assertion below guards that.
            const double y =
                c.row >= 0 ? rig.view.rect(c.row).center().y() : rig.view.rect(rig.doc().rowCount() - 1).bottom() + 10;
            ASSERT_LT(y, image.height());
            // Fills may be translucent, so the expected colour is the fill blended on the surface.
            // Rows without a fill show the surface itself.
            const QColor expected = c.fill ? patchTextTestBlend(Palette::color(*c.fill, dark), surface) : surface;
            // Samples 3 px from the right edge, beyond the end of these short rows, so that no
            // glyph covers the fill.
            expectNearColor(image.pixelColor(image.width() - 3, static_cast<int>(y)), expected);
        }
    }
}

TEST(PatchTextView, AThemeChangeOrANewDocumentPaintsAsAFreshView) {
    // Rows are laid out once and kept; what a view shows after the theme or
    // the document changes must not come from rows laid out before.
    const auto darkPalette = [](QPalette palette) {
        palette.setColor(QPalette::Window, Qt::black);
        return palette;
    };
    GitFileDiff other{"b.cpp"};
    other.hunks = {hunk(1, 2, 1, 2, "-int a = 1;  // one\n+int a = 2;  // two\n c\n")};
    other.newLines = 20;
    const auto otherDoc = PatchDocument::build(PatchSource::make(other, GitFileChange::Status::Modified), PatchState{},
                                               nullptr, PatchLayout::Unified, {})[0];
    const struct {
        const char* name;
        bool dark;
        bool otherDocument;
    } cases[] = {{"to dark", true, false}, {"to another document", false, true}, {"both", true, true}};
    // `used` is painted before the change and `fresh` only after it, so a row kept from the old
    // theme or document would show up as a difference.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PatchTextRig used;
        (void)used.view.grab();  // lays out and keeps every row
        PatchTextRig fresh;
        if (c.dark) {
            used.pane.setPalette(darkPalette(used.pane.palette()));
            fresh.pane.setPalette(darkPalette(fresh.pane.palette()));
        }
        if (c.otherDocument) {
            used.pane.show(otherDoc);
            fresh.pane.show(otherDoc);
        }
        // Delivers events still waiting after the changes, so that both views have settled before
        // they are grabbed.
        QCoreApplication::processEvents();
        // Only the caret of a focused view may tell them apart.
        used.view.clearFocus();
        fresh.view.clearFocus();
        // The images must be identical, with no rounding allowance, since the same painting code
        // draws both.
        EXPECT_TRUE(used.view.grab().toImage() == fresh.view.grab().toImage());
    }
}

}  // namespace
}  // namespace tolvan::ui
