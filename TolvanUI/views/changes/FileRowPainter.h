#pragma once
// Draws a changed-file row and a changed-folder row of a file list into a
// row rectangle, and says where a file row's stage mark lies, so lists and
// buttons that show such rows hit-test it the same way. Colours are read
// from the palette of the widget painted on. GUI thread only.

#include <QRect>

class QPainter;
class QWidget;

namespace tolvan::ui {

struct FileRow;
struct FolderRow;

class FileRowPainter {
public:
    FileRowPainter() = delete;

    static constexpr int kTrailing = 10;
    static constexpr int kFrame = 14;  // the stage mark's and the leading mark's frames

    static void paintFile(QPainter& painter, const QRect& rect, const FileRow& row, bool hovering,
                          const QWidget* widget);
    static void paintFolder(QPainter& painter, const QRect& rect, const FolderRow& row, bool hovering,
                            const QWidget* widget);
    // The stage mark's frame; empty for a row without one.
    static QRect stageMarkRect(const FileRow& row, const QRect& rect);
    // The leading mark's frame (viewed check, "?" or status letter).
    static QRect leadingMarkRect(const FileRow& row, const QRect& rect);
};

}  // namespace tolvan::ui
