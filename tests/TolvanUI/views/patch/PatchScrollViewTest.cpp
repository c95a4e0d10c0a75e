#include "TolvanUI/views/patch/PatchScrollView.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QTest>

#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/patch/PatchSource.h"
#include "TolvanUI/models/patch/PatchState.h"
#include "TolvanUI/views/patch/PatchFindBar.h"
#include "TolvanUI/views/patch/PatchGutter.h"
#include "TolvanUI/views/patch/PatchTextView.h"
#include "tests/TolvanUI/models/patch/PatchFixture.h"

namespace tolvan::ui {
namespace {

using patchtest::hunk;

// Hunks of 30 lines every 100 lines of a 1000-line file.
PatchSource longSource() {
    GitFileDiff file{"a.txt"};
    for (int h = 0; h < 9; ++h) {
        std::string body;
        for (int i = 0; i < 15; ++i) body += "-old " + std::to_string(i) + "\n";
        for (int i = 0; i < 15; ++i) body += "+new " + std::to_string(i) + "\n";
        file.hunks.push_back(hunk(100 * h + 50, 15, 100 * h + 50, 15, body));
    }
    file.newLines = 1000;
    return PatchSource{file, GitFileChange::Status::Modified};
}

struct PatchScrollRig {
    PatchScrollView pane;
    PatchTextView& view = *pane.textView();
    PatchScrollRig() {
        pane.resize(600, 400);
        pane.show();
    }
    void show(const PatchSource& source, PatchState state = {}) {
        pane.show(PatchDocument::build(source, state, nullptr, PatchLayout::Unified, {})[0]);
        QCoreApplication::processEvents();
    }
    // Top of `row` minus the visible top.
    double offsetOf(int row) const { return view.rect(row).top() - pane.visibleTop(); }
};

TEST(PatchScrollView, SizesTheTextToTheDocument) {
    PatchScrollRig rig;
    GitFileDiff file{"a.txt"};
    file.hunks = {hunk(0, 0, 1, 1, "+" + std::string(300, 'x') + "\n")};
    rig.show(PatchSource{file, GitFileChange::Status::Added});
    EXPECT_NEAR(rig.view.width(), rig.view.advance() * 300 + 40, 1.0);
    EXPECT_GT(rig.pane.horizontalScrollBar()->maximum(), 0);
    // Two rows fill the visible height, so clicks below them still land on the text.
    EXPECT_EQ(rig.view.height(), rig.pane.viewport()->height());

    file.hunks = {hunk(0, 0, 1, 1, "+x\n")};
    rig.show(PatchSource{file, GitFileChange::Status::Added});
    EXPECT_EQ(rig.view.width(), rig.pane.viewport()->width());

    rig.show(longSource());
    EXPECT_NEAR(rig.view.height(), rig.view.lineHeight() * rig.view.document()->rowCount() + 8, 1.0);
    EXPECT_EQ(rig.view.caret(), 0);
}

TEST(PatchScrollView, HunkJumps) {
    PatchScrollRig rig;
    rig.show(longSource());
    const auto& headers = rig.view.document()->headers();
    ASSERT_EQ(headers.size(), 9u);
    rig.pane.jumpHunk(+1);  // the first header is below the top row (an expander)
    EXPECT_NEAR(rig.offsetOf(headers[0]), 2, 1);
    EXPECT_EQ(rig.view.caret(), rig.view.document()->starts()[static_cast<std::size_t>(headers[0])]);
    rig.pane.jumpHunk(+1);
    EXPECT_NEAR(rig.offsetOf(headers[1]), 2, 1);
    EXPECT_EQ(rig.pane.visibleCaretRow(), headers[1]);
    rig.pane.jumpHunk(-1);
    EXPECT_NEAR(rig.offsetOf(headers[0]), 2, 1);
    // Above the first hunk "k" goes to the top with the caret on the first header.
    rig.pane.jumpHunk(-1);
    EXPECT_EQ(rig.pane.visibleTop(), 0);
    EXPECT_EQ(rig.view.caret(), rig.view.document()->starts()[static_cast<std::size_t>(headers[0])]);
    // Past the last hunk "j" does nothing.
    rig.pane.scrollToY(1e9, false);
    const double bottom = rig.pane.visibleTop();
    rig.pane.jumpHunk(+1);
    EXPECT_EQ(rig.pane.visibleTop(), bottom);
    EXPECT_EQ(rig.pane.visibleCaretRow(), std::nullopt);
}

TEST(PatchScrollView, ARebuiltDocumentKeepsTheAnchorRowInPlace) {
    PatchScrollRig rig;
    rig.show(longSource());
    // The reader looks at hunk 4's header 120 px below the top, and collapses hunk 1 above it.
    const PatchRowID anchor = PatchRowID::header(4);
    const int before = rig.view.document()->index().at(anchor);
    rig.pane.scrollToY(rig.view.rect(before).top() - 120, true);
    const double offset = rig.offsetOf(before);
    ASSERT_NEAR(offset, 120, 1);

    PatchState state;
    state.collapsed = {1};
    rig.show(longSource(), state);
    const int after = rig.view.document()->index().at(anchor);
    EXPECT_EQ(after, before - 30);
    rig.pane.scrollToY(rig.view.rect(after).top() - offset, false);
    EXPECT_NEAR(rig.offsetOf(after), 120, 1);

    // Near the end the scroll is clamped, never beyond the document.
    rig.pane.scrollToY(1e9, false);
    EXPECT_EQ(rig.pane.visibleTop(), rig.view.height() - rig.pane.viewport()->height());
}

TEST(PatchScrollView, ScrollingAScreenRepaintsTheGutterBesideTheNewRows) {
    PatchScrollRig rig;
    rig.show(longSource());
    QScrollBar* bar = rig.pane.verticalScrollBar();
    bar->setValue(bar->value() + bar->pageStep());
    QCoreApplication::processEvents();
    const auto top = rig.view.row(rig.pane.visibleTop());
    ASSERT_TRUE(top);
    EXPECT_GT(*top, 10);
    EXPECT_EQ(rig.pane.gutter()->geometry().right() + 1, rig.pane.viewport()->geometry().left());
}

TEST(PatchScrollView, TheVerticalBarLooksAsTheApplicationStyleDrawsIt) {
    // The bar is drawn in bands of a few dozen scan lines; the bands must
    // join without a seam, in either theme and anywhere along the bar.
    const struct {
        const char* name;
        bool dark;
        double at;  // of the scroll range
    } cases[] = {
        {"light, at the top", false, 0.0},
        {"light, in the middle", false, 0.5},
        {"dark, near the end", true, 0.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PatchScrollRig rig;
        if (c.dark) {
            QPalette dark = rig.pane.palette();
            dark.setColor(QPalette::Window, Qt::black);
            dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
            rig.pane.setPalette(dark);
        }
        rig.show(longSource());
        QScrollBar* bar = rig.pane.verticalScrollBar();
        ASSERT_GT(bar->height(), 200);
        bar->setValue(static_cast<int>(bar->maximum() * c.at));
        QCoreApplication::processEvents();
        ASSERT_NE(bar->style(), QApplication::style());
        const QImage banded = bar->grab().toImage();
        bar->setStyle(nullptr);
        ASSERT_EQ(bar->style(), QApplication::style());
        const QImage whole = bar->grab().toImage();
        EXPECT_EQ(banded.size(), whole.size());
        // Laid over the background band by band, it may round an edge pixel differently.
        int apart = 0;
        for (int y = 0; y < banded.height(); ++y)
            for (int x = 0; x < banded.width(); ++x) {
                const QColor one = banded.pixelColor(x, y);
                const QColor two = whole.pixelColor(x, y);
                if (std::abs(one.red() - two.red()) > 1 || std::abs(one.green() - two.green()) > 1 ||
                    std::abs(one.blue() - two.blue()) > 1 || std::abs(one.alpha() - two.alpha()) > 1)
                    ++apart;
            }
        EXPECT_EQ(apart, 0);
    }
}

}  // namespace
}  // namespace tolvan::ui

namespace tolvan::ui {
namespace {

// The editor's find keys open a find bar over the read-only patch; matches
// ignore case, wrap at the ends and come into view.
TEST(PatchScrollViewFind, FindsThroughTheKeymapsKeysAndWraps) {
    PatchScrollRig rig;
    rig.show(longSource());
    rig.view.setFocus();
    const QString& text = rig.view.document()->text();
    const qsizetype first = text.indexOf(QStringLiteral("new 14"));
    const qsizetype last = text.lastIndexOf(QStringLiteral("new 14"));
    ASSERT_GE(first, 0);
    ASSERT_LT(first, last);

    QTest::keyClick(&rig.view, Qt::Key_F, Qt::ControlModifier);
    PatchFindBar* bar = rig.pane.findBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->findField()->hasFocus());
    // The viewport makes room for the bar.
    EXPECT_GE(rig.pane.viewport()->geometry().top(), bar->height());

    QTest::keyClicks(bar->findField(), QStringLiteral("NEW 14"));
    EXPECT_EQ(rig.view.selectedText(), QStringLiteral("new 14"));
    EXPECT_EQ(std::min(rig.view.caret(), rig.view.anchor()), first);
    // Previous from the first match wraps to the last one, which scrolls into view.
    EXPECT_TRUE(bar->findNext(true));
    EXPECT_EQ(std::min(rig.view.caret(), rig.view.anchor()), last);
    const QRectF box = rig.view.characterRect(last);
    EXPECT_GE(box.top(), rig.pane.visibleTop());
    EXPECT_LE(box.bottom(), rig.pane.visibleTop() + rig.pane.viewport()->height());
    // Next from the last wraps to the first.
    QTest::keyClick(bar->findField(), Qt::Key_Return);
    EXPECT_EQ(std::min(rig.view.caret(), rig.view.anchor()), first);

    bar->findField()->setText(QStringLiteral("absent"));
    EXPECT_FALSE(bar->findNext(false));
    EXPECT_EQ(bar->note()->text(), QStringLiteral("Not found"));

    QTest::keyClick(bar->findField(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(rig.view.hasFocus());
    EXPECT_EQ(rig.pane.viewport()->geometry().top(), 0);
}

// A one-line selection seeds the search; one over two lines does not.
TEST(PatchScrollViewFind, TheSelectionSeedsTheSearchOnlyWhenItIsOneLine) {
    PatchScrollRig rig;
    rig.show(longSource());
    rig.view.setFocus();
    const QString& text = rig.view.document()->text();
    const qsizetype at = text.indexOf(QStringLiteral("old 3"));
    rig.view.setSelection(at, at + 5);
    QTest::keyClick(&rig.view, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(rig.pane.findBar()->findField()->text(), QStringLiteral("old 3"));
    QTest::keyClick(rig.pane.findBar()->findField(), Qt::Key_Escape);

    rig.view.setFocus();
    const qsizetype other = text.indexOf(QStringLiteral("old 1"));
    rig.view.setSelection(other, other + 10);  // past the line's end
    QTest::keyClick(&rig.view, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(rig.pane.findBar()->findField()->text(), QStringLiteral("old 3"));
}

}  // namespace
}  // namespace tolvan::ui
