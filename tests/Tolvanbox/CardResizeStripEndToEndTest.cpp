// The strip a card is resized by lies across the bottom edge of every card
// but a note, and the buttons of the cards' footers reach under it. In a
// real window over the program's in-process box, with the mouse sent to the
// window as a person's: a click on the lower pixels of such a button
// presses the button and leaves the card's height alone, and a drag from
// the strip where no control lies still resizes the card by the dragged
// amount.

#include <functional>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "TolvanCore/db/SaveConnection.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/deck/CardCell.h"
#include "TolvanUI/views/deck/CardStack.h"
#include "TolvanUI/views/deck/CellResizeHandle.h"
#include "TolvanUI/views/design/buttons/ButtonGroup.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/files/FileCardView.h"
#include "TolvanUI/views/grid/GridEditBar.h"
#include "TolvanUI/views/query/QueryCardBars.h"
#include "TolvanUI/views/query/QueryCardView.h"
#include "TolvanUI/views/query/QueryResultArea.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/table/TableCardFooter.h"
#include "TolvanUI/views/table/TableCardView.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"
#include "tests/Tolvanbox/support/TwoProjectDesk.h"
#include "tests/support/BoxConnections.h"
#include "tests/support/SQLiteFile.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::TwoProjectDesk;

class CardResizeStrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk.setUp()) << desk.why;
        ASSERT_TRUE(desk.switchTo(0)) << desk.why;
    }

    QWindow* window() { return desk.window()->windowHandle(); }
    QRect inWindow(const QWidget* widget) { return {widget->mapTo(desk.window(), QPoint(0, 0)), widget->size()}; }

    // Whether the stack stands still with the whole cell in view, so that a
    // point taken from the cell's widgets is still theirs when it is clicked.
    static bool standsStill(const CardCell* cell) {
        const CardStack* stack = nullptr;
        for (const QWidget* up = cell; up && !stack; up = up->parentWidget())
            stack = qobject_cast<const CardStack*>(up);
        return stack && !stack->isScrolling() && !stack->animationTarget() && cell->isVisible() &&
               cell->visibleRegion().boundingRect() == cell->rect();
    }

    // The card's cell once the stack shows it whole and stands still.
    CardCell* shownCell(const std::shared_ptr<WorkspaceCard>& card) {
        desk.model().workspace().focus(card->id());
        CardCell* shown = nullptr;
        eventually([&] {
            for (CardCell* cell : desk.window()->findChildren<CardCell*>())
                if (&cell->card() == card.get() && cell->handle() && standsStill(cell)) shown = cell;
            return shown != nullptr;
        });
        return shown;
    }

    // The middle of the part of `target` (in the window's coordinates) that
    // lies under the cell's strip, once the stack stands still.
    QPoint coveredPixel(const std::function<QRect()>& target, const CardCell* cell) {
        EXPECT_TRUE(eventually([&] { return standsStill(cell); }));
        const QRect under = target() & inWindow(cell->handle());
        EXPECT_FALSE(under.isEmpty());
        return under.center();
    }
    QPoint coveredPixel(const QWidget* control, const CardCell* cell) {
        return coveredPixel([&] { return inWindow(control); }, cell);
    }

    // A person's click: the pointer comes over the point, then presses and lets go.
    void click(const QPoint& at) {
        QTest::mouseMove(window(), at);
        QTest::mouseClick(window(), Qt::LeftButton, {}, at);
    }

    // The card's own lines as painted: header, body and footer.
    QStringList lines(CardCell* cell) {
        QApplication::processEvents();
        const auto shot = testing::takeShot(*cell, Appearance::Light);
        return shot.lines(cell, cell);
    }

    TwoProjectDesk desk;
};

TEST_F(CardResizeStrip, EveryControlUnderTheStripOfEveryKindOfCardTakesThePointer) {
    ASSERT_TRUE(desk.openEveryKind()) << desk.why;
    // A new row staged in the query's grid: its edit bar, the card's last
    // row, offers Preview, Revert and Save.
    QueryCardModel* query = nullptr;
    QueryCardView* queryView = nullptr;
    for (const auto& card : desk.model().workspace().cards())
        if (auto* model = dynamic_cast<QueryCardModel*>(&card->model())) {
            query = model;
            CardCell* cell = shownCell(card);
            ASSERT_NE(cell, nullptr);
            queryView = cell->findChild<QueryCardView*>();
            queryView->editor()->setFocus(Qt::OtherFocusReason);
            desk.press(Qt::Key_Return, Qt::ControlModifier);
        }
    ASSERT_NE(query, nullptr);
    ASSERT_TRUE(eventually([&] { return !query->isRunning() && query->editor().canEdit(); }));
    ASSERT_TRUE(query->editor().addRow());
    ASSERT_TRUE(eventually([&] { return queryView->results()->editBar()->revertButton()->isVisible(); }));
    std::map<CardKind, int> covered;
    for (const auto& card : desk.model().workspace().cards()) {
        if (card->model().kind() == CardKind::Note) continue;
        CardCell* cell = shownCell(card);
        ASSERT_NE(cell, nullptr) << card->model().title().toStdString();
        const QRect strip = inWindow(cell->handle());
        // The buttons, and the segmented groups that draw their own segments.
        std::vector<QWidget*> controls;
        for (QWidget* widget : cell->findChildren<QWidget*>())
            if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<ButtonGroup*>(widget) ||
                qobject_cast<PartSwitcher*>(widget))
                controls.push_back(widget);
        for (QWidget* button : controls) {
            if (!button->isVisible() || !inWindow(button).intersects(strip)) continue;
            ++covered[card->model().kind()];
            // Over each corner of the covered part and its middle.
            const QRect under = inWindow(button) & strip;
            for (const QPoint at : {under.topLeft(), under.bottomLeft(), under.bottomRight(), under.center()}) {
                QTest::mouseMove(window(), at);
                EXPECT_EQ(desk.window()->childAt(at), button)
                    << card->model().title().toStdString() << ": " << button->metaObject()->className() << " "
                    << button->property("text").toString().toStdString();
            }
        }
        // Beside the controls the strip is still there to drag.
        const QPoint below(strip.center().x(), strip.bottom());
        QTest::mouseMove(window(), below);
        EXPECT_EQ(desk.window()->childAt(below), cell->handle()) << card->model().title().toStdString();
    }
    // The footers of the table and the file and the query's edit bar reach under the strip.
    EXPECT_GT(covered[CardKind::Table], 0);
    EXPECT_GT(covered[CardKind::File], 0);
    EXPECT_GT(covered[CardKind::Sql], 0);

    // Revert, clicked low, drops the staged row and leaves the height alone.
    for (const auto& card : desk.model().workspace().cards()) {
        if (&card->model() != query) continue;
        CardCell* cell = shownCell(card);
        ASSERT_NE(cell, nullptr);
        GridEditBar* bar = queryView->results()->editBar();
        ASSERT_TRUE(bar->revertButton()->isVisible());
        ASSERT_TRUE(inWindow(bar->revertButton()).intersects(inWindow(cell->handle())));
        const QStringList before = lines(cell);
        EXPECT_EQ(before.last(), QStringLiteral("PREVIEW FIRST 1 change Preview Revert Save: Preview"))
            << before.join(u'|').toStdString();
        click(coveredPixel(bar->revertButton(), cell));
        EXPECT_EQ(query->editor().changeCount(), 0);
        EXPECT_EQ(card->height(), std::nullopt);
        ASSERT_TRUE(eventually([&] { return !bar->revertButton()->isVisible(); }));
        EXPECT_NE(lines(cell).last(), before.last());
    }
}

TEST_F(CardResizeStrip, TheFootersOfAStoppedReadPressTheirButtonsAndADragBesideThemResizes) {
    // A table of 300,000 rows on a read-only connection, whose grid has no
    // edit bar: the card's read stops at its cap and its footer is the
    // card's last row.
    tolvan::testing::execSQLite(desk.project(0).database,
                                "create table big as with recursive c(x) as (select 1 union all select x + 1 "
                                "from c where x < 300000) select x as id, 'row ' || x as name from c");
    bool saved = false;
    std::optional<APIError> failure;
    auto save = [&]() -> QCoro::Task<> {
        failure = co_await desk.model().connectionSchemas().saveConnection(
            tolvan::testing::sqliteConnection("big", desk.project(0).database, DBAccess::ReadOnly), true, std::nullopt);
        saved = true;
    };
    auto saving = save();
    ASSERT_TRUE(eventually([&] { return saved; }));
    ASSERT_FALSE(failure) << failure->message;
    const auto card = desk.model().openers().openQueryCard("big", "select * from big");
    auto* model = dynamic_cast<QueryCardModel*>(&card->model());
    ASSERT_NE(model, nullptr);
    CardCell* cell = shownCell(card);
    ASSERT_NE(cell, nullptr);
    auto* view = cell->findChild<QueryCardView*>();
    ASSERT_NE(view, nullptr);
    view->editor()->setFocus(Qt::OtherFocusReason);
    desk.press(Qt::Key_Return, Qt::ControlModifier);
    QueryCardBars* bars = view->results()->bars();
    ASSERT_TRUE(eventually([&] { return bars->footerRow()->isVisible() && !model->isRunning(); }));
    const std::int64_t capped = model->result().bufferedRows();
    ASSERT_LT(capped, 300000);
    const QString stopped = QStringLiteral("First %L1 rows. The query was stopped here. Last 500 Rows Load up to %L2")
                                .arg(capped)
                                .arg(capped * 10);
    // The card as a person reads it: header, editor, status, grid, footer.
    const QStringList read = lines(cell);
    ASSERT_GE(read.size(), 7) << read.join(u'|').toStdString();
    EXPECT_EQ(read.mid(0, 3),
              (QStringList{QStringLiteral("SQL select * from big big · ro"),
                           QStringLiteral("big RO History Snippets Run"), QStringLiteral("1 select * from big")}));
    EXPECT_TRUE(read[3].startsWith(QStringLiteral("First %L1 rows, stopped here · ").arg(capped)))
        << read[3].toStdString();
    EXPECT_EQ(read.mid(4, 3),
              (QStringList{QStringLiteral("# id name"), QStringLiteral("integer text"), QStringLiteral("1 1 row 1")}));
    EXPECT_EQ(read.last(), stopped) << read.join(u'|').toStdString();
    ASSERT_TRUE(inWindow(bars->lastRowsButton()).intersects(inWindow(cell->handle())));

    // Last 500 Rows, clicked low: the tail is read and the card keeps its height.
    const int shownHeight = cell->cardView()->height();
    click(coveredPixel(bars->lastRowsButton(), cell));
    ASSERT_TRUE(eventually([&] { return model->result().tail() && bars->firstRowsButton()->isVisible(); }));
    EXPECT_EQ(card->height(), std::nullopt);
    EXPECT_EQ(cell->cardView()->height(), shownHeight);
    EXPECT_EQ(lines(cell).last(), QStringLiteral("Showing the last 500 of 300,000 rows Back to the First Rows"))
        << lines(cell).join(u'|').toStdString();

    // Back to the First Rows, clicked low: the stopped read shows again.
    click(coveredPixel(bars->firstRowsButton(), cell));
    ASSERT_TRUE(eventually([&] { return !model->result().tail() && bars->loadUpToButton()->isVisible(); }));
    EXPECT_EQ(lines(cell).last(), stopped);
    EXPECT_EQ(card->height(), std::nullopt);

    // A drag from the strip where no button lies resizes by what was dragged.
    ASSERT_TRUE(eventually([&] { return standsStill(cell); }));
    const QRect strip = inWindow(cell->handle());
    const QPoint free(strip.right() - 20, strip.bottom() - 2);
    ASSERT_EQ(desk.window()->childAt(free), cell->handle());
    QTest::mousePress(window(), Qt::LeftButton, {}, free);
    QTest::mouseMove(window(), free + QPoint(0, 37));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, free + QPoint(0, 37));
    EXPECT_EQ(card->height(), shownHeight + 37);
    ASSERT_TRUE(eventually([&] { return cell->cardView()->height() == shownHeight + 37; }));
    EXPECT_EQ(lines(cell).last(), stopped);

    // Load up to, clicked low once the card has its new size: the read runs
    // again with the bigger cap and reads the table to its end.
    click(coveredPixel(bars->loadUpToButton(), cell));
    ASSERT_TRUE(eventually([&] { return !model->isRunning() && model->result().bufferedRows() == 300000; }, 60'000));
    EXPECT_FALSE(bars->footerRow()->isVisible());
    EXPECT_EQ(card->height(), shownHeight + 37);
}

TEST_F(CardResizeStrip, TheTableAndFileFootersPageAndCopyWhenClickedLow) {
    ASSERT_TRUE(desk.openEveryKind()) << desk.why;
    std::shared_ptr<WorkspaceCard> table;
    std::shared_ptr<WorkspaceCard> file;
    for (const auto& card : desk.model().workspace().cards()) {
        if (card->model().kind() == CardKind::Table) table = card;
        if (card->model().kind() == CardKind::File) file = card;
    }
    ASSERT_TRUE(table && file);

    CardCell* cell = shownCell(table);
    ASSERT_NE(cell, nullptr);
    auto* tableView = cell->findChild<TableCardView*>();
    ASSERT_NE(tableView, nullptr);
    // Last, the pager's second segment, clicked low: the last page shows.
    ButtonGroup* pages = tableView->footer()->pages();
    ASSERT_TRUE(eventually([&] { return pages->isVisible(); }));
    click(coveredPixel(
        [&] { return pages->itemRect(1).toAlignedRect().translated(pages->mapTo(desk.window(), QPoint(0, 0))); },
        cell));
    ASSERT_TRUE(eventually([&] {
        const QStringList shown = lines(cell);
        return shown.size() > 4 && shown[4].startsWith(QStringLiteral("701 701 item 701"));
    })) << lines(cell).join(u'|').toStdString();
    EXPECT_EQ(table->height(), std::nullopt);

    PartButton* copy = tableView->footer()->copyButton();
    ASSERT_TRUE(eventually([&] { return copy->isVisible() && copy->isEnabled(); }));
    QApplication::clipboard()->clear();
    click(coveredPixel(copy, cell));
    ASSERT_TRUE(eventually([&] { return !QApplication::clipboard()->text().isEmpty(); }));
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("id\t")))
        << QApplication::clipboard()->text().left(40).toStdString();
    EXPECT_EQ(table->height(), std::nullopt);
    const QStringList tableLines = lines(cell);
    ASSERT_GE(tableLines.size(), 4);
    EXPECT_EQ(tableLines.front(), QStringLiteral("TABLE items shop-db · preview first"));
    EXPECT_EQ(tableLines[2], QStringLiteral("# id name price"));
    EXPECT_TRUE(tableLines.last().startsWith(QStringLiteral("500 of 1,200 rows · ")) &&
                tableLines.last().endsWith(QStringLiteral(" First Last Copy as TSV")))
        << tableLines.join(u'|').toStdString();

    cell = shownCell(file);
    ASSERT_NE(cell, nullptr);
    auto* fileView = cell->findChild<FileCardView*>();
    ASSERT_NE(fileView, nullptr);
    QApplication::clipboard()->clear();
    click(coveredPixel(fileView->copyPathButton(), cell));
    ASSERT_TRUE(eventually([&] { return !QApplication::clipboard()->text().isEmpty(); }));
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("main.py")))
        << QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(file->height(), std::nullopt);
    const QStringList fileLines = lines(cell);
    ASSERT_GE(fileLines.size(), 3);
    EXPECT_EQ(fileLines.front(), QStringLiteral("FILE main.py shop · src/main.py"));
    EXPECT_EQ(fileLines[1], QStringLiteral("1 def main ():"));
    EXPECT_TRUE(fileLines.last().startsWith(QStringLiteral("52 bytes · Modified ")) &&
                fileLines.last().endsWith(QStringLiteral(" · Python Copy Path")))
        << fileLines.join(u'|').toStdString();
}

}  // namespace
}  // namespace tolvan::ui
