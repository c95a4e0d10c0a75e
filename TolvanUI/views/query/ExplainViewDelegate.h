#pragma once
// Paints every line of the plan view from its ExplainTreeRow: the column
// header on the bar background, a node row (indented by depth, the fold
// glyph, the node type, relation and index, five right-aligned number
// columns, then the node's detail lines, each wrapped to at most two lines)
// with a faint hairline under it and a warm wash behind the marked row, and
// the footer's times. Rows are never narrower than the plan's least width,
// so a narrow view scrolls sideways. Fonts are measured once. GUI thread
// only.

#include <QFont>
#include <QFontMetricsF>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>

#include "TolvanUI/models/query/ExplainTreeRow.h"

class QListView;

namespace tolvan::ui {

class ExplainViewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 640;
    static constexpr int kInset = 10;      // left and right of every line
    static constexpr int kRowPadding = 4;  // above and below a node row's content
    static constexpr int kIndent = 16;     // per level of depth
    static constexpr int kDetailIndent = 17;
    static constexpr int kHeaderHeight = 24;
    static constexpr int kGlyphBox = 12;
    static constexpr int kGap = 5;

    explicit ExplainViewDelegate(QListView* list);

    // The width rows are laid out at: the list's, never below kMinWidth.
    int layoutWidth() const;
    int heightOf(const ExplainTreeRow& row, int width) const;
    // A detail line as drawn in `width`: one or two lines, the second cut
    // with "…" when the text needs more.
    QStringList wrapped(const QString& text, double width) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Face {
        QFont font;
        QFontMetricsF metrics{QFont()};
    };
    static Face face(double size, QFont::Weight weight, bool mono);

    int cellLineHeight() const;
    double detailWidth(const ExplainTreeRow& row, int width) const;
    void paintHeader(QPainter& painter, const QRect& rect) const;
    void paintNode(QPainter& painter, const QRect& rect, const ExplainTreeRow& row) const;
    void paintFooter(QPainter& painter, const QRect& rect, const ExplainTreeRow& row) const;

    QPointer<QListView> list_;
    Face header_, type_, relation_, index_, number_, hotNumber_, detail_, footer_;
};

}  // namespace tolvan::ui
