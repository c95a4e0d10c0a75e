/*
 * Looks up an index's entry in the rows view and hands it to FileRowPainter as a folder or a file.
 * Entry and hovered row are asked for at each paint, so the delegate keeps no row state of its
 * own.
 */
#include "TolvanUI/views/changes/FileRowDelegate.h"

#include <QPainter>

#include "TolvanUI/models/changes/FileRow.h"
#include "TolvanUI/views/changes/FileListRowModel.h"
#include "TolvanUI/views/changes/FileListRows.h"
#include "TolvanUI/views/changes/FileRowPainter.h"

namespace tolvan::ui {

FileRowDelegate::FileRowDelegate(FileListRows* rows) : QStyledItemDelegate(rows), rows_(rows) {}

void FileRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!rows_) return;
    const FileList::Entry* entry = rows_->rows().entry(index.row());
    // A row without an entry is left blank.
    if (!entry) return;
    const bool hovering = rows_->hoveredRow() == index.row();
    if (const FolderRow* folder = entry->folder())
        FileRowPainter::paintFolder(*painter, option.rect, *folder, hovering, rows_);
    else FileRowPainter::paintFile(*painter, option.rect, *entry->file(), hovering, rows_);
}

QSize FileRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Only the height is fixed; the width is the one offered.
    return {option.rect.width(), FileRow::kHeight};
}

}  // namespace tolvan::ui
