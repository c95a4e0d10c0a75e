#pragma once
// Paints the rows of a changed-files list, 22 pixels high, with the hover
// fill of the row under the pointer. GUI thread only.

#include <QPointer>
#include <QStyledItemDelegate>

namespace tolvan::ui {

class FileListRows;

class FileRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FileRowDelegate(FileListRows* rows);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPointer<FileListRows> rows_;
};

}  // namespace tolvan::ui
