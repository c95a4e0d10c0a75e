#pragma once
// The scrolling rows of a changed-files list: a QListView over the list's
// entries. A click on a file selects it, a click on its stage mark stages or
// unstages it, a click on a folder folds it; the context menu's entries come
// from the list as data and go back to it with the row as it was when the
// menu opened. Tool tips name the part of the row under the pointer.
// GUI thread only.

#include <QListView>
#include <QMenu>
#include <QPointer>

class QMenu;

namespace tolvan::ui {

class FileList;
class FileListRowModel;
class FileRowDelegate;

class FileListRows : public QListView {
    Q_OBJECT
public:
    explicit FileListRows(FileList& list, QWidget* parent = nullptr);

    FileListRowModel& rows() const { return *rows_; }
    int hoveredRow() const { return hovered_; }
    // The context menu open now, if any.
    QMenu* openMenu() const { return menu_; }
    // Opens the row's context menu at `globalPos`; false without entries.
    bool showMenu(int row, const QPoint& globalPos);
    // Takes the list's entries again.
    void refresh();
    // The tool tip over `pos` in the viewport; empty for none.
    QString toolTipAt(const QPoint& pos) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void setHovered(int row);
    void reveal(const QString& path);

    FileList& list_;
    FileListRowModel* rows_ = nullptr;
    FileRowDelegate* delegate_ = nullptr;
    QPointer<QMenu> menu_;
    int hovered_ = -1;
    int pressed_ = -1;
};

}  // namespace tolvan::ui
