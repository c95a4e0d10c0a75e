#pragma once
// The palette's rows, painted: a section heading above the first row of each
// group (unscoped only), then per row its tinted symbol, the title with the
// matched characters in the match colour (a file's name first, its folder
// after in the secondary colour) and the subtitle at the right; a title cut
// for room ends in "…", a folder loses its head. The list is
// at most 380 px high and scrolls the selected row into view; the pointer
// hovers rows and a click chooses one. Only the visible rows are painted.
// GUI thread only.

#include <vector>

#include <QString>
#include <QWidget>

namespace tolvan::ui {

class CommandPalette;
struct PaletteItem;

class PaletteRowList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 22;
    static constexpr int kMaxHeight = 380;

    PaletteRowList(CommandPalette& palette, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The row under a point of this widget, or -1.
    int rowAt(QPoint point) const;
    // The top of a row in content coordinates.
    int rowTop(int row) const;
    int scrollOffset() const { return offset_; }

    // The indices into `text` of the characters the file finder's match of
    // `search` takes; none when the text changes length when lower-cased.
    static std::vector<int> matchPositions(const QString& search, const QString& text);

    // One piece of text a row shows, at x in the list's coordinates: a run
    // of matched or plain characters of the title in its pixel size, the
    // "…" where the title is cut, or the subtitle, right-aligned in its width.
    struct RowText {
        QString text;
        int x = 0;
        int width = 0;
        int size = 12;
        bool matched = false;
        bool secondary = false;
        bool operator==(const RowText&) const = default;
    };
    struct RowLayout {
        std::vector<RowText> title;
        RowText subtitle;
    };
    // What a row of a list `width` wide shows of `item` for `search`, in
    // the list's font `base`: the painting draws exactly these pieces.
    static RowLayout layoutRow(const QFont& base, int width, const PaletteItem& item, const QString& search);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayoutRows();
    void scrollToSelection();
    int contentHeight() const;
    int emptyTextWidth() const;

    CommandPalette& palette_;
    std::vector<int> tops_;     // per row, in content coordinates
    std::vector<bool> headed_;  // per row: a heading above it
    int extraHeight_ = 0;       // the empty text below the rows
    int offset_ = 0;
};

}  // namespace tolvan::ui
