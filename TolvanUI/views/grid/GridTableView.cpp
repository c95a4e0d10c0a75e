/*
 * Turns mouse, key, scroll and focus events into calls on the coordinator, which holds the cell
 * range, and paints the rows in sight itself. Columns carry two numbers: the logical one in model
 * indexes and the visual position in the cell range, where position 0 is the row-number column and
 * cells start at 1. The hit tests and visualRect() share frozenOverlayWidth(), so a point over the
 * pinned columns means the column drawn there. A left press on a cell starts a drag, moves extend
 * the range and the release ends it.
 */
#include "TolvanUI/views/grid/GridTableView.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "TolvanUI/models/grid/GridKeys.h"
#include "TolvanUI/models/scope/ActiveCardHost.h"
#include "TolvanUI/views/deck/ActiveCard.h"
#include "TolvanUI/views/grid/FrozenColumnsView.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridEditing.h"
#include "TolvanUI/views/grid/GridFonts.h"
#include "TolvanUI/views/grid/GridHeaderView.h"
#include "TolvanUI/views/grid/GridRowPainter.h"
#include "TolvanUI/views/grid/GridTextCache.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

GridCoordinator* GridTableView::coordinator() const { return coordinator_; }

GridTableView::GridTableView(QWidget* parent) : QTableView(parent), texts_(std::make_unique<GridTextCache>()) {
    setHorizontalHeader(new GridHeaderView(this));
    verticalHeader()->hide();
    // Row height must stay uniform: paintEvent() and the drag's scroll step take the default
    // section size as the height of every row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(GridFonts::shared().rowHeight());
    setShowGrid(false);
    setAlternatingRowColors(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt's own cell editors stay shut; editing starts through the coordinator's cells(), from a
    // double click or a key.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    setAutoScroll(true);
    // Qt no longer clears the viewport before a paint, so paintEvent() has to fill the whole dirty
    // rectangle itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

// Defined here because the header only forward-declares GridTextCache, and the unique_ptr needs
// the complete type to delete it.
GridTableView::~GridTableView() = default;

// The cast holds as long as the constructor's GridHeaderView stays the horizontal header.
GridHeaderView* GridTableView::gridHeader() const { return static_cast<GridHeaderView*>(horizontalHeader()); }

void GridTableView::setCoordinator(GridCoordinator* coordinator) {
    coordinator_ = coordinator;
    gridHeader()->setCoordinator(coordinator);
}

// isHidden() tells whether the overlay itself was hidden, so the width is also right while the
// window is not on screen yet.
int GridTableView::frozenOverlayWidth() const {
    if (!coordinator_ || !coordinator_->frozen() || coordinator_->frozen()->isHidden()) return 0;
    return coordinator_->frozen()->frozenWidth();
}

// The header adds its scroll offset to the x it is given, so subtracting the offset first cancels
// it. Scrolled by 300, a hit at x = 50 over the overlay is passed as -250 and looked up at 50. The
// result is a visual position, or -1 past the last column.
int GridTableView::positionAt(int x) const {
    const QHeaderView* header = horizontalHeader();
    // Over the overlay the pinned columns lie at their unscrolled places.
    if (x >= 0 && x < frozenOverlayWidth()) return header->visualIndexAt(x - header->offset());
    return header->visualIndexAt(x);
}

QModelIndex GridTableView::indexAt(const QPoint& point) const {
    const int frozen = frozenOverlayWidth();
    if (frozen > 0 && point.x() >= 0 && point.x() < frozen && model()) {
        const QHeaderView* header = horizontalHeader();
        // The same offset correction as in positionAt(), but for the logical column a model index
        // needs. Only x is corrected; the row comes from the table as usual.
        const int logical = header->logicalIndexAt(point.x() - header->offset());
        const int row = rowAt(point.y());
        if (logical < 0 || row < 0) return {};
        return model()->index(row, logical);
    }
    return QTableView::indexAt(point);
}

QRect GridTableView::visualRect(const QModelIndex& index) const {
    QRect rect = QTableView::visualRect(index);
    const int frozen = frozenOverlayWidth();
    if (frozen > 0 && index.isValid() && coordinator_) {
        const QHeaderView* header = horizontalHeader();
        // The first pinned() visual positions are the pinned ones. The base rectangle is shifted
        // by the scroll offset, so it moves back to the unscrolled place: a section at 80 in a
        // table scrolled by 300 comes in at -220 and leaves at 80.
        if (header->visualIndex(index.column()) < coordinator_->pinned())
            rect.moveLeft(header->sectionPosition(index.column()));
    }
    return rect;
}

void GridTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || !coordinator_) {
        QTableView::scrollTo(index, hint);
        return;
    }
    const QHeaderView* header = horizontalHeader();
    const bool pinned = header->visualIndex(index.column()) < coordinator_->pinned();
    // The base call may scroll both ways. For a pinned column only the vertical part is wanted, so
    // the horizontal value is kept to be put back.
    const int keep = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (pinned) {
        // The overlay shows pinned columns wherever the table is scrolled.
        horizontalScrollBar()->setValue(keep);
        return;
    }
    // A column scrolled under the pinned overlay is hidden: bring it out.
    const int frozen = frozenOverlayWidth();
    // Read after the base call, which may have moved the column. With an overlay 200 wide and the
    // column's left edge at 150, the bar goes back by 50 and the edge lands at 200, just right of
    // the overlay.
    const int left = header->sectionViewportPosition(index.column());
    if (frozen > 0 && left < frozen) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozen - left));
}

void GridTableView::keyboardSearch(const QString& search) { (void)search; }

void GridTableView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const bool dark = Palette::isDark(this);
    painter.fillRect(dirty, Palette::color(PaletteRole::Surface, dark));
    if (!coordinator_ || !model() || model()->columnCount() == 0) return;

    const GridRowPainter rows(*coordinator_, *this, *this, false, *texts_);
    const int height = verticalHeader()->defaultSectionSize();
    const int first = rowAt(dirty.top());
    // The dirty area starts below the last row, so the background fill was all it needed.
    if (first < 0) return;
    int last = rowAt(dirty.bottom());
    // The dirty area reaches past the last row, so painting runs through to that row.
    if (last < 0) last = model()->rowCount() - 1;
    const QRectF dirtyF(dirty);
    const int count = horizontalHeader()->count();
    for (int row = first; row <= last; ++row) {
        const double top = rowViewportPosition(row);
        const GridRowPainter::RowLook look = rows.rowLook(row);
        // The fill spans the dirty width, not just the columns, so a row's colour also covers the
        // space right of the last column. It comes before drawRow(), which paints the cells over
        // it.
        if (look.fill.isValid()) painter.fillRect(QRectF(dirty.left(), top, dirty.width(), height), look.fill);
        rows.drawRow(painter, row, 0, count, look.emphasized, top, height, dirtyF);
    }
}

// Returns true when the press is used up here. On the row-number column or empty space it drops
// the cell range and returns false, which leaves the press to the caller.
bool GridTableView::handleCellPress(QMouseEvent* event, bool doubleClick) {
    if (!coordinator_) return false;
    const QModelIndex index = indexAt(event->position().toPoint());
    const int position = index.isValid() ? horizontalHeader()->visualIndex(index.column()) : -1;
    if (!index.isValid() || position < 1) {
        coordinator_->clearCellRange();
        return false;
    }
    const std::int64_t row = index.row();
    setFocus(Qt::MouseFocusReason);
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    // A plain double click edits in an editable grid. Otherwise Ctrl or a double click opens the
    // cell's reference if it has one, and a double click without one opens the row. A Ctrl click
    // without a reference falls through and selects the cell like a plain click.
    if (ctrl || doubleClick) {
        if (doubleClick && !ctrl && coordinator_->isEditable()) {
            coordinator_->selectCell(row, position, false);
            coordinator_->cells().beginEditing(row, position);
            return true;
        }
        const auto dataIndex = coordinator_->dataColumn(position);
        if (dataIndex && coordinator_->canOpenReference(row, *dataIndex)) {
            if (const auto& open = coordinator_->view().actions().onOpenReference) open(row, *dataIndex);
            return true;
        }
        if (doubleClick) {
            coordinator_->openRow(row);
            return true;
        }
    }
    coordinator_->selectCell(row, position, event->modifiers().testFlag(Qt::ShiftModifier));
    dragging_ = true;
    return true;
}

void GridTableView::mousePressEvent(QMouseEvent* event) {
    dragging_ = false;
    // A left press refused here goes on to QTableView, which selects whole rows.
    if (event->button() == Qt::LeftButton && handleCellPress(event, false)) return;
    // A secondary press selects nothing itself: the menu it asks for picks
    // the cell or row, where the table's own press selected the whole row
    // first and left no cell for the keys after the menu.
    if (event->button() == Qt::RightButton && coordinator_) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    dragging_ = false;
    if (event->button() == Qt::LeftButton) {
        // With doubleClick set, each path through a cell returns before dragging_ is set, so a
        // double click never starts a drag.
        if (handleCellPress(event, true)) return;
        // The row-number column: the row opens.
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && coordinator_) {
            coordinator_->openRow(index.row());
            return;
        }
    }
    QTableView::mouseDoubleClickEvent(event);
}

void GridTableView::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && coordinator_ && coordinator_->cellRange().exists() && event->buttons().testFlag(Qt::LeftButton)) {
        // Past an edge the table scrolls one step toward the pointer with each move.
        QPoint point = event->position().toPoint();
        const QRect area = viewport()->rect();
        const int rowStep = verticalHeader()->defaultSectionSize();
        if (point.y() < area.top()) verticalScrollBar()->setValue(verticalScrollBar()->value() - rowStep);
        if (point.y() > area.bottom()) verticalScrollBar()->setValue(verticalScrollBar()->value() + rowStep);
        if (point.x() < area.left()) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 20);
        if (point.x() > area.right()) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 20);
        // Clamped after the scroll, so the lookup finds the edge cell just brought into view. In a
        // viewport 600 wide, a pointer at x = 640 scrolls the table 20 to the right and is then
        // read as x = 599.
        point.setX(std::clamp(point.x(), area.left(), area.right()));
        point.setY(std::clamp(point.y(), area.top(), area.bottom()));
        const QModelIndex index = indexAt(point);
        const int position = index.isValid() ? horizontalHeader()->visualIndex(index.column()) : -1;
        // Position 0 is skipped, so a drag over the row numbers leaves the range as it was.
        if (index.isValid() && position >= 1) coordinator_->selectCell(index.row(), position, true);
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void GridTableView::mouseReleaseEvent(QMouseEvent* event) {
    // QTableView never saw the press that began this drag, so it does not get the release either.
    if (dragging_) {
        dragging_ = false;
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void GridTableView::contextMenuEvent(QContextMenuEvent* event) {
    if (!coordinator_) return;
    // A mouse menu comes through the viewport, in its coordinates; one from
    // the keyboard opens at the focus cell.
    QPoint point = event->pos();
    if (event->reason() != QContextMenuEvent::Mouse) {
        // The focus cell stores a visual position, while a model index needs the logical column,
        // hence the mapping. Without a focus cell the table's current index stands in.
        const auto& focus = coordinator_->cellRange().focus;
        const QModelIndex at =
            focus ? model()->index(static_cast<int>(focus->row), horizontalHeader()->logicalIndex(focus->column))
                  : currentIndex();
        point = visualRect(at).center();
    }
    // Past the last column the menu still serves the row, without a column.
    const int row = rowAt(point.y());
    if (row < 0) return;
    const QModelIndex rowIndex = model()->index(row, 0);
    // positionAt() rather than the header, so a menu opened over the overlay names the pinned
    // column drawn there.
    const int position = positionAt(point.x());
    const auto bounds = coordinator_->cellRange().bounds();
    const bool inRange =
        bounds && row >= bounds->top && row <= bounds->bottom && position >= bounds->left && position <= bounds->right;
    const bool selected = selectionModel()->isRowSelected(row, QModelIndex());
    // On a cell outside the cell range, unless it serves several selected
    // rows, the cell becomes the focus with its row the only one selected:
    // what the menu does (Set NULL) is then followed by the arrows and Return
    // on that cell, not by the row's detail or by a cell elsewhere.
    if (position >= 1 && coordinator_->dataColumn(position) && !inRange &&
        (!selected || selectionModel()->selectedRows().size() <= 1)) {
        coordinator_->selectCell(row, position, false);
    } else if (!selected) {
        selectionModel()->select(rowIndex, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // NoUpdate moves the current index without touching the row selection made just before.
        selectionModel()->setCurrentIndex(rowIndex, QItemSelectionModel::NoUpdate);
    }
    Q_EMIT coordinator_->view().cellMenuRequested(row, position, viewport()->mapToGlobal(point));
    event->accept();
}

bool GridTableView::takesKeyChord(const QKeyEvent* event) const {
    if (!coordinator_) return false;
    // Only the facts set here are passed; the others keep their defaults, since the answer matters
    // just for adding and deleting rows. Copy and paste are matched apart from decide(), as in
    // keyPressEvent().
    GridKeyFacts facts;
    facts.editable = coordinator_->isEditable();
    facts.hasFocus = hasFocus();
    const GridKeyAction action = GridKeys::decide(event->key(), event->modifiers(), facts);
    return action.kind == GridKeyAction::Kind::AddRow || action.kind == GridKeyAction::Kind::DeleteRows ||
           event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste);
}

bool GridTableView::event(QEvent* event) {
    // The grid's own chords win over the window's shortcuts while it holds the keys.
    if (event->type() == QEvent::ShortcutOverride && takesKeyChord(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the chord as an ordinary key press, which
        // keyPressEvent() then handles.
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void GridTableView::keyPressEvent(QKeyEvent* event) {
    if (!coordinator_) {
        QTableView::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        coordinator_->cells().copy();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        coordinator_->cells().paste();
        return;
    }
    // No return here: after reachEnd() the key still goes through decide() and, if passed on, to
    // QTableView's own Ctrl+End.
    if (event->key() == Qt::Key_End && (event->modifiers() & Qt::ControlModifier)) coordinator_->reachEnd();
    GridKeyFacts facts;
    facts.hasFocusCell = coordinator_->cellRange().focus.has_value();
    facts.hasCellRange = coordinator_->cellRange().exists();
    facts.rowsSelected = selectionModel() && selectionModel()->hasSelection();
    facts.editable = coordinator_->isEditable();
    facts.hasFocus = hasFocus();
    const GridKeyAction action = GridKeys::decide(event->key(), event->modifiers(), facts);
    using Kind = GridKeyAction::Kind;
    switch (action.kind) {
        case Kind::EditOrOpen: coordinator_->cells().editOrOpen(); return;
        case Kind::Move: coordinator_->moveFocus(action.rows, action.positions, action.extend); return;
        case Kind::ClearSelection: coordinator_->clearSelection(); return;
        case Kind::AddRow: coordinator_->cells().addRow(); return;
        case Kind::DeleteRows: coordinator_->cells().deleteSelectedRows(); return;
        case Kind::LeaveCard: {
            // Nothing selected: the keys leave a card that is not the active one.
            QWidget* top = window();
            if (ActiveCardHost* host = ActiveCard::instance().hostFor(top))
                ActiveCard::resignFocus(top, host->activeId());
            // Ignored so that the key travels on to the parent widget.
            event->ignore();
            return;
        }
        case Kind::Pass: break;
    }
    // Taken before the table handles the key, so followCurrent() can tell whether the key moved
    // the current cell.
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    if (facts.hasFocusCell) followCurrent(before, event->modifiers().testFlag(Qt::ShiftModifier));
}

void GridTableView::followCurrent(const QModelIndex& before, bool extend) {
    // Home, End and the page keys move the table's current cell; the focus
    // cell follows it, so the next Return edits the cell now in view and not
    // the one the keys left behind off screen.
    const QModelIndex now = currentIndex();
    if (!now.isValid() || now == before) return;
    // Home can stop on position 0, the row-number column; the focus cell then takes position 1.
    const int position = std::max(1, horizontalHeader()->visualIndex(now.column()));
    coordinator_->selectCell(now.row(), position, extend);
}

void GridTableView::scrollContentsBy(int dx, int dy) {
    // The base scrolls first, so the overlay and the edit field are placed against the new
    // offsets.
    QTableView::scrollContentsBy(dx, dy);
    if (!coordinator_) return;
    coordinator_->layoutFrozen();
    coordinator_->cells().placeField();
    coordinator_->scrolled();
}

void GridTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (!coordinator_) return;
    coordinator_->layoutFrozen();
    // A larger viewport brings rows into sight without any scrolling, so the coordinator is told
    // here as well.
    coordinator_->scrolled();
}

void GridTableView::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    // Shown again (a card put back from its maximised place): the rows it
    // shows may have been dropped while another view of the card scrolled.
    if (coordinator_) coordinator_->scrolled();
}

void GridTableView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // Repaints all the rows in sight, so nothing drawn for the earlier focus state stays behind;
    // losing the focus does the same.
    viewport()->update();
}

void GridTableView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

}  // namespace tolvan::ui
