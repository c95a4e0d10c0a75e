/*
 * Shows a FileList as rows and turns mouse input into calls on it. Changes come back through the
 * list's signals: refresh() copies the entries into the row model, and reveal() also scrolls to a
 * path. The view has no selection; its own state is the hovered row and the pressed row, with -1
 * for none. Since a call on the list may rebuild the rows, an entry is copied before it is handed
 * over or kept for a menu.
 */
#include "TolvanUI/views/changes/FileListRows.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include "TolvanUI/models/changes/FileList.h"
#include "TolvanUI/views/changes/FileListRowModel.h"
#include "TolvanUI/views/changes/FileRowDelegate.h"
#include "TolvanUI/views/changes/FileRowPainter.h"
#include "TolvanUI/views/design/commands/MenuBarBuilder.h"

namespace tolvan::ui {

FileListRows::FileListRows(FileList& list, QWidget* parent) : QListView(parent), list_(list) {
    rows_ = new FileListRowModel(this);
    delegate_ = new FileRowDelegate(this);
    setModel(rows_);
    setItemDelegate(delegate_);
    setObjectName(QStringLiteral("changedFilesRows"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    // The view then takes one row's size as the size of them all, so the delegate must give every
    // row the same height.
    setUniformItemSizes(true);
    // Without tracking, move events come only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setViewportMargins(0, 4, 0, 4);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    connect(&list_, &FileList::changed, this, &FileListRows::refresh);
    connect(&list_, &FileList::revealRequested, this, &FileListRows::reveal);
    refresh();
}

void FileListRows::refresh() {
    rows_->setEntries(list_.entries());
    // The list may have become shorter, so a hovered row past its end is forgotten.
    if (hovered_ >= rows_->rowCount()) hovered_ = -1;
    viewport()->update();
}

void FileListRows::reveal(const QString& path) {
    // The folders that hold the file have just opened; take the rows first.
    refresh();
    const int row = rows_->rowOf(path.toStdString());
    // A path with no row gives -1, and the view stays where it is.
    if (row >= 0) scrollTo(rows_->index(row), QAbstractItemView::EnsureVisible);
}

void FileListRows::setHovered(int row) {
    if (row == hovered_) return;
    hovered_ = row;
    viewport()->update();
}

void FileListRows::mousePressEvent(QMouseEvent* event) {
    // A press on empty space also gives -1, the row of an invalid index. The base class is not
    // called, so its own press handling does not run.
    pressed_ = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()).row() : -1;
    event->accept();
}

void FileListRows::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A click needs press and release of the left button on the same row: pressing row 3 and
    // releasing on row 4 does nothing. The validity test keeps a press and release on empty space,
    // both -1, from matching.
    const bool click = event->button() == Qt::LeftButton && index.isValid() && index.row() == pressed_;
    pressed_ = -1;
    event->accept();
    const FileList::Entry* entry = click ? rows_->entry(index.row()) : nullptr;
    if (!entry) return;
    const FileList::Entry picked = *entry;  // the click may rebuild the rows
    // The stage mark lies within the row, so it is tested first; otherwise a click on it would
    // count as a click on the row.
    if (const FileRow* file = picked.file();
        file && file->stageAction && FileRowPainter::stageMarkRect(*file, visualRect(index)).contains(pos)) {
        list_.clickStageMark(picked.path);
        return;
    }
    list_.click(picked);
}

// Qt sends this event in place of the second press, so pressed_ must be set here for the release
// that follows to count.
void FileListRows::mouseDoubleClickEvent(QMouseEvent* event) {
    // Each click of a double click acts as a single click.
    mousePressEvent(event);
}

void FileListRows::mouseMoveEvent(QMouseEvent* event) {
    setHovered(indexAt(event->position().toPoint()).row());
    QListView::mouseMoveEvent(event);
}

void FileListRows::leaveEvent(QEvent* event) {
    setHovered(-1);
    QListView::leaveEvent(event);
}

bool FileListRows::showMenu(int row, const QPoint& globalPos) {
    const FileList::Entry* entry = rows_->entry(row);
    if (!entry) return false;
    const std::vector<MenuItemData> items = list_.menu(*entry);
    if (items.empty()) return false;
    if (menu_) menu_->close();
    menu_ = new QMenu(this);
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    // popup() returns at once, so the choice is made later, when the rows may have been rebuilt or
    // the view deleted. The callback therefore holds a guarded pointer and its own copy of the
    // entry.
    QPointer<FileListRows> self(this);
    MenuBarBuilder::fill(menu_, items, [self, picked = *entry](const QString& id) {
        if (self) self->list_.choose(picked, id);
    });
    menu_->popup(globalPos);
    return true;
}

void FileListRows::contextMenuEvent(QContextMenuEvent* event) {
    const int row = indexAt(event->pos()).row();
    if (row >= 0) showMenu(row, event->globalPos());
    event->accept();
}

// The most specific tip wins: the stage mark's, then the leading mark's if it has one, then the
// file's. Folders and empty space give an empty string.
QString FileListRows::toolTipAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    const FileList::Entry* entry = index.isValid() ? rows_->entry(index.row()) : nullptr;
    const FileRow* file = entry ? entry->file() : nullptr;
    if (!file) return {};
    const QRect rect = visualRect(index);
    if (const auto mark = file->stageMark(); mark && FileRowPainter::stageMarkRect(*file, rect).contains(pos))
        return mark->help;
    if (const auto lead = file->leadingMark();
        !lead.help.isEmpty() && FileRowPainter::leadingMarkRect(*file, rect).contains(pos))
        return lead.help;
    return file->toolTip();
}

bool FileListRows::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        // An empty tip hides one still showing from another spot. Otherwise the row's rectangle
        // goes along, so the tip disappears once the mouse leaves that row.
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip.toHtmlEscaped(), viewport(), visualRect(indexAt(help->pos())));
        // Reporting the event as handled keeps the base view from showing the model's tip, which
        // does not depend on the spot within the row.
        return true;
    }
    return QListView::viewportEvent(event);
}

}  // namespace tolvan::ui
