/*
 * Measures and paints the rows of the explain list: the header, the plan's nodes and the footer.
 * sizeHint and paint fetch the row from an ExplainViewRows model and go by its kind. Heights and
 * painting must agree, so both get line heights from explainLineHeight, detail widths from
 * detailWidth and layoutWidth, and line breaks from wrapped; a change to the vertical steps in
 * paintNode needs the same change in heightOf. Header and nodes measure their columns from the
 * right edge, with the widths of ExplainTree::columns().
 */
#include "TolvanUI/views/query/ExplainViewDelegate.h"

#include <algorithm>
#include <cmath>

#include <QListView>
#include <QPainter>
#include <QTextLayout>

#include "TolvanUI/models/query/ExplainTree.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/query/ExplainViewRows.h"
#include "TolvanUI/views/theme/IconSet.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kExplainSpacing = 2;    // between the cell line and the details
constexpr int kExplainDetailGap = 1;  // between two detail lines
constexpr int kExplainMaxDetailLines = 2;
constexpr double kExplainChevron = 9;
constexpr double kExplainDot = 4;

// A column of width 0 is the flexible one and adds nothing, so this is what the node cell has to
// leave free at the right.
int explainFixedColumnsWidth() {
    int width = 0;
    for (const ExplainTree::Column& column : ExplainTree::columns()) width += column.width;
    return width;
}

// Rounded up so that lines stack on whole pixels: 9.3 above and 2.4 below the baseline give 12.
// Leading is left out.
double explainLineHeight(const QFontMetricsF& metrics) { return std::ceil(metrics.ascent() + metrics.descent()); }

// Draws `text` from `x` on `baseline`, cut with "…" where it would pass
// `right`; the x after it, or `right` when it was cut.
double explainDrawPart(QPainter& painter, const QFont& font, const QFontMetricsF& metrics, const QColor& color,
                       const QString& text, double x, double baseline, double right) {
    // A part cut by an earlier call returned `right`, so the next one starts past it and ends
    // here: with `right` 100, a part 30 wide from 90 is cut to 10, returns 100, and nothing
    // follows it.
    if (text.isEmpty() || x >= right) return x;
    const double width = metrics.horizontalAdvance(text);
    const QString shown = x + width <= right ? text : metrics.elidedText(text, Qt::ElideRight, right - x);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(x, baseline), shown);
    return x + width <= right ? x + width : right;
}

}  // namespace

ExplainViewDelegate::ExplainViewDelegate(QListView* list)
    : QStyledItemDelegate(list),
      list_(list),
      header_(face(10.5, QFont::Medium, false)),
      type_(face(12, QFont::Medium, false)),
      relation_(face(12, QFont::Normal, true)),
      index_(face(11, QFont::Normal, true)),
      // Number columns take the fixed-pitch face: its digits are all one width.
      number_(face(11.5, QFont::Normal, true)),
      hotNumber_(face(11.5, QFont::DemiBold, true)),
      detail_(face(11, QFont::Normal, true)),
      footer_(face(11, QFont::Normal, false)) {}

ExplainViewDelegate::Face ExplainViewDelegate::face(double size, QFont::Weight weight, bool mono) {
    Face f;
    f.font = PartPaint::font(size, weight, mono);
    f.metrics = QFontMetricsF(f.font);
    return f;
}

// The width rows are laid out for. It stops shrinking at kMinWidth, and as sizeHint asks for
// kMinWidth too, a narrower list scrolls sideways instead.
int ExplainViewDelegate::layoutWidth() const {
    const int width = list_ ? list_->viewport()->width() : 0;
    return std::max(width, kMinWidth);
}

// Takes the tallest face of the cell line, the bold number face included, so a row's height
// doesn't depend on whether it's hot or which cells it fills.
int ExplainViewDelegate::cellLineHeight() const {
    double height = 0;
    for (const Face* f : {&type_, &relation_, &index_, &number_, &hotNumber_})
        height = std::max(height, explainLineHeight(f->metrics));
    return static_cast<int>(height);
}

// What the insets and indents leave of the width. A deep node could bring this to zero or below,
// so it never goes under 40.
double ExplainViewDelegate::detailWidth(const ExplainTreeRow& row, int width) const {
    return std::max(40.0, double(width - 2 * kInset - row.depth * kIndent - kDetailIndent));
}

QStringList ExplainViewDelegate::wrapped(const QString& text, double width) const {
    QTextLayout layout(text, detail_.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width comes first, since it decides where the line ends and so what textLength
        // returns.
        line.setLineWidth(width);
        // With a limit of 2, the first pass finds no lines yet (0 + 1 is not 2) and stores its
        // piece; the second finds one and takes the rest, elided.
        if (lines.size() + 1 == kExplainMaxDetailLines) {
            // The last line allowed takes the rest of the text, cut to fit.
            const QString rest = text.mid(line.textStart());
            lines.push_back(detail_.metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // At least one line comes back, so an empty detail still counts as one in heightOf and in
    // paintNode.
    if (lines.isEmpty()) lines.push_back(QString());
    return lines;
}

int ExplainViewDelegate::heightOf(const ExplainTreeRow& row, int width) const {
    switch (row.kind) {
        case ExplainTreeRow::Kind::Header: return kHeaderHeight;
        case ExplainTreeRow::Kind::Footer: return 2 * kInset + static_cast<int>(explainLineHeight(footer_.metrics));
        case ExplainTreeRow::Kind::Node: break;
    }
    int height = 2 * kRowPadding + cellLineHeight();
    if (!row.details.isEmpty()) {
        const double lineHeight = explainLineHeight(detail_.metrics);
        const double room = detailWidth(row, width);
        int lines = 0;
        for (const QString& detail : row.details) lines += static_cast<int>(wrapped(detail, room).size());
        // Follows paintNode's steps: the spacing, the lines, and a gap between details but none
        // after the last. Two details with three lines of 14 in all give 2 + 42 + 1 = 45.
        height += kExplainSpacing + static_cast<int>(lines * lineHeight) + (row.details.size() - 1) * kExplainDetailGap;
    }
    return height;
}

QSize ExplainViewDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const auto* rows = qobject_cast<const ExplainViewRows*>(index.model());
    const ExplainTreeRow* row = rows ? rows->row(index.row()) : nullptr;
    if (!row) return {kMinWidth, 0};
    return {kMinWidth, heightOf(*row, layoutWidth())};
}

void ExplainViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* rows = qobject_cast<const ExplainViewRows*>(index.model());
    const ExplainTreeRow* row = rows ? rows->row(index.row()) : nullptr;
    if (!row || !list_) return;
    // The row painters change pen, brush, font and render hints; the restore keeps that from the
    // next row.
    painter->save();
    switch (row->kind) {
        case ExplainTreeRow::Kind::Header: paintHeader(*painter, option.rect); break;
        case ExplainTreeRow::Kind::Node: paintNode(*painter, option.rect, *row); break;
        case ExplainTreeRow::Kind::Footer: paintFooter(*painter, option.rect, *row); break;
    }
    painter->restore();
}

void ExplainViewDelegate::paintHeader(QPainter& painter, const QRect& rect) const {
    painter.fillRect(rect, Palette::color(PaletteRole::Panel, list_));
    painter.setFont(header_.font);
    painter.setPen(Palette::color(PaletteRole::Muted, list_));
    // QRect::right() is left + width - 1, so the 1 brings back the true edge: 99 becomes 100 for a
    // width of 100 from 0.
    int right = rect.right() + 1 - kInset;
    const auto columns = ExplainTree::columns();
    // From the right, the fixed columns take their widths off first, and the column of width 0
    // gets what lies between them and the left inset. It has to come first in the list for that.
    for (auto column = columns.rbegin(); column != columns.rend(); ++column) {
        const QString title = QString::fromUtf8(column->title);
        if (column->width == 0) {
            const QRect cell(rect.left() + kInset, rect.top(), right - rect.left() - kInset, rect.height());
            painter.drawText(cell, Qt::AlignVCenter | Qt::AlignLeft,
                             header_.metrics.elidedText(title, Qt::ElideRight, cell.width()));
        } else {
            painter.drawText(QRect(right - column->width, rect.top(), column->width, rect.height()),
                             Qt::AlignVCenter | Qt::AlignRight, title);
            right -= column->width;
        }
    }
}

void ExplainViewDelegate::paintNode(QPainter& painter, const QRect& rect, const ExplainTreeRow& row) const {
    const QColor ink = Palette::color(PaletteRole::Ink, list_);
    const QColor muted = Palette::color(PaletteRole::Muted, list_);
    if (row.hot) painter.fillRect(rect, Palette::withOpacity(Palette::color(PaletteRole::Amber, list_), 0.12));
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), Palette::color(PaletteRole::FaintLine, list_));

    const int left = rect.left() + kInset;
    const int right = rect.right() + 1 - kInset;
    const int top = rect.top() + kRowPadding;
    const int lineHeight = cellLineHeight();
    double ascent = 0;
    for (const Face* f : {&type_, &relation_, &index_, &number_}) ascent = std::max(ascent, f->metrics.ascent());
    // One baseline for all cells, with the tallest ascent and the number face's descent centred in
    // the line: a height of 16, an ascent of 11 and a descent of 3 leave 2, so it lies 1 + 11 = 12
    // below top.
    const double baseline = top + (lineHeight - ascent - number_.metrics.descent()) / 2.0 + ascent;

    // Number cells, right to left.
    const int nodeRight = right - explainFixedColumnsWidth();
    {
        struct Cell {
            const QString& text;
            const Face& face;
            QColor color;
        };
        // In the order of the columns after the first, which is the node's; hence columns[i + 1]
        // below.
        const Cell cells[] = {
            {row.estimatedRows, number_, ink}, {row.rows, number_, Palette::color(row.rowsRole, list_)},
            {row.loops, number_, muted},       {row.selfMs, row.hot ? hotNumber_ : number_, ink},
            {row.totalMs, number_, muted},
        };
        const auto columns = ExplainTree::columns();
        int x = nodeRight;
        for (std::size_t i = 0; i < std::size(cells); ++i) {
            const int width = columns[i + 1].width;
            const Cell& cell = cells[i];
            if (!cell.text.isEmpty()) {
                // Cut at the left, so a long number keeps its last digits; the 4 taken off leaves
                // a gap to the column before.
                const QString shown = cell.face.metrics.elidedText(cell.text, Qt::ElideLeft, width - 4);
                painter.setFont(cell.face.font);
                painter.setPen(cell.color);
                painter.drawText(QPointF(x + width - cell.face.metrics.horizontalAdvance(shown), baseline), shown);
            }
            x += width;
        }
    }

    // The node cell: glyph, type, relation, index.
    double x = left + row.depth * kIndent;
    const QRectF glyphBox(x, top, kGlyphBox, lineHeight);
    // A deep node's glyph would run into the numbers, so it's left out. x moves on past nodeRight
    // all the same, and explainDrawPart then skips the texts.
    if (x + kGlyphBox <= nodeRight) {
        painter.setRenderHint(QPainter::Antialiasing);
        if (row.glyph == QLatin1String(ExplainTree::kLeaf)) {
            const QRectF dot(glyphBox.center().x() - kExplainDot / 2, glyphBox.center().y() - kExplainDot / 2,
                             kExplainDot, kExplainDot);
            painter.setPen(Qt::NoPen);
            painter.setBrush(muted);
            painter.drawEllipse(dot);
        } else {
            const QRectF box(glyphBox.center().x() - kExplainChevron / 2, glyphBox.center().y() - kExplainChevron / 2,
                             kExplainChevron, kExplainChevron);
            // The symbol set draws one chevron; the open one is it turned down.
            painter.save();
            if (row.glyph == QLatin1String(ExplainTree::kChevronOpen)) {
                // Turns about the box's centre: the calls act on a point in reverse order, so it's
                // moved to the origin, rotated and moved back.
                painter.translate(box.center());
                painter.rotate(90);
                painter.translate(-box.center());
            }
            IconSet::paint(painter, box, QStringLiteral("chevron.right"), muted);
            painter.restore();
        }
    }
    x += kGlyphBox + kGap;
    x = explainDrawPart(painter, type_.font, type_.metrics, ink, row.nodeType, x, baseline, nodeRight);
    if (!row.relation.isEmpty())
        x = explainDrawPart(painter, relation_.font, relation_.metrics, Palette::color(PaletteRole::Blue, list_),
                            row.relation, x + kGap, baseline, nodeRight);
    if (!row.index.isEmpty())
        explainDrawPart(painter, index_.font, index_.metrics, muted, row.index, x + kGap, baseline, nodeRight);

    if (row.details.isEmpty()) return;
    const double detailLeft = left + row.depth * kIndent + kDetailIndent;
    // The same width sizeHint measured with, or the wrapped lines could outnumber the room
    // reserved for them.
    const double room = detailWidth(row, layoutWidth());
    const double detailLine = explainLineHeight(detail_.metrics);
    double y = top + lineHeight + kExplainSpacing;
    painter.setFont(detail_.font);
    painter.setPen(muted);
    for (const QString& detail : row.details) {
        for (const QString& line : wrapped(detail, room)) {
            painter.drawText(QPointF(detailLeft, y + detail_.metrics.ascent()), line);
            y += detailLine;
        }
        y += kExplainDetailGap;
    }
}

void ExplainViewDelegate::paintFooter(QPainter& painter, const QRect& rect, const ExplainTreeRow& row) const {
    // The insets match the 2 * kInset in heightOf, which leaves one line of text.
    const QRect inner = rect.adjusted(kInset, kInset, -kInset, -kInset);
    painter.setFont(footer_.font);
    painter.setPen(Palette::color(PaletteRole::Muted, list_));
    painter.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft,
                     footer_.metrics.elidedText(row.text, Qt::ElideRight, inner.width()));
}

}  // namespace tolvan::ui
