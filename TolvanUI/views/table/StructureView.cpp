/*
 * Paints a table's column rows and index rows in one tall widget inside a scroll area, with no
 * widget per row. setTable turns the table into display rows and then gives the inner list a
 * minimum height worked out from them, which is what makes the area scroll. The list stores no
 * rows of its own and reads them from its StructureView at each paint. Painting, contentHeight()
 * and indexTop() do the same vertical sums and have to agree, because the tool tips find their row
 * through indexTop().
 */
#include "TolvanUI/views/table/StructureView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

constexpr int kStructurePad = 12;
constexpr int kStructureGap = 10;
// The two title gaps enter both the painting and indexTop(); a change made in just one of those
// places would shift the tool tips off their rows.
constexpr int kStructureTitleAbove = 14;
constexpr int kStructureTitleBelow = 4;

// Draws one part of a row at x and returns where the next part starts;
// `width` < 0 gives the part its own width.
int structurePart(QPainter& painter, int x, int rowTop, int width, const QString& text, const QFont& font,
                  const QColor& color, int limit) {
    const QFontMetrics metrics(font);
    const int own = metrics.horizontalAdvance(text);
    int w = width < 0 ? own + 2 : width;  // slack for rounding, so a part that fits is never cut
    // Cuts the part at the limit, and to nothing once x is past it. With x = 550, limit = 588 and
    // a width of 60, the part gets 38 pixels.
    w = std::max(0, std::min(w, limit - x));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(x, rowTop, w, StructureView::kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text, Qt::ElideRight, w));
    // The next start does not depend on the text of a fixed-width part, so columns line up from
    // row to row: 12, then 12 + 220 + 10 = 242, then 452, then 522.
    return x + w + kStructureGap;
}

class StructureViewList : public QWidget {
public:
    explicit StructureViewList(StructureView* owner) : QWidget(owner), owner_(owner) { setMouseTracking(true); }

    int contentHeight() const {
        // Each row takes 24 pixels plus 1 for its hairline, so five columns without indexes make
        // 125.
        const int rows = int(owner_->columnRows().size()) * (StructureView::kRowHeight + 1);
        if (owner_->indexRows().empty()) return rows;
        // indexTop() already counts the column rows and the title, so `rows` is not added again.
        return owner_->indexTop() + int(owner_->indexRows().size()) * (StructureView::kRowHeight + 1);
    }
    QSize sizeHint() const override { return {600, contentHeight()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool dark = Palette::isDark(this);
        const QColor hairline = Palette::color(PaletteRole::FaintLine, dark);
        const QColor ink = Palette::color(PaletteRole::Ink, dark);
        const QColor secondary = Palette::color(PaletteRole::Secondary, dark);
        const QColor modified = Palette::color(PaletteRole::Amber, dark);
        const QColor blue = Palette::color(PaletteRole::Blue, dark);
        const int right = width() - kStructurePad;
        int y = 0;
        for (const auto& row : owner_->columnRows()) {
            int x = kStructurePad;
            x = structurePart(painter, x, y, 220, row.name, PartPaint::font(12, QFont::Normal, true), ink, right);
            x = structurePart(painter, x, y, 200, row.type, PartPaint::font(11.5, QFont::Normal, true), secondary,
                              right);
            x = structurePart(painter, x, y, 60, row.nullability, PartPaint::font(11), secondary, right);
            // From here on the parts take their own width, so where the reference starts depends
            // on whether there is a key mark.
            if (row.primaryKey)
                x = structurePart(painter, x, y, -1, QString::fromLatin1(TableStructureRows::kKeyMark),
                                  PartPaint::font(10.5, QFont::DemiBold), modified, right);
            if (row.reference) x = structurePart(painter, x, y, -1, *row.reference, PartPaint::font(11), blue, right);
            if (row.defaultValue) {
                const QFont font = PartPaint::font(11, QFont::Normal, true);
                const int own = QFontMetrics(font).horizontalAdvance(*row.defaultValue);
                // The default sits against the right edge unless earlier parts reach further. With
                // right = 588 and a text 100 wide it starts at 488; if x is already 522 it starts
                // there and is cut to 66.
                structurePart(painter, std::max(x, right - own), y, -1, *row.defaultValue, font, secondary, right);
            }
            y += StructureView::kRowHeight;
            painter.fillRect(QRect(0, y, width(), 1), hairline);
            y += 1;
        }
        if (owner_->indexRows().empty()) return;
        const QFont titleFont = PartPaint::font(11, QFont::DemiBold);
        const int titleHeight = QFontMetrics(titleFont).height();
        y += kStructureTitleAbove;
        painter.setFont(titleFont);
        painter.setPen(secondary);
        painter.drawText(QRect(kStructurePad, y, right - kStructurePad, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(TableStructureRows::kIndexesTitle));
        y += titleHeight + kStructureTitleBelow;
        painter.fillRect(QRect(0, y, width(), 1), hairline);
        y += 1;
        // At this point y equals indexTop(). For three columns both are 75 + 14 + title height + 4
        // + 1.
        for (const auto& row : owner_->indexRows()) {
            int x = kStructurePad;
            x = structurePart(painter, x, y, 220, row.name, PartPaint::font(12, QFont::Normal, true), ink, right);
            x = structurePart(painter, x, y, 200, row.columns, PartPaint::font(11.5, QFont::Normal, true), secondary,
                              right);
            x = structurePart(painter, x, y, 60, row.kindMark, PartPaint::font(10.5, QFont::DemiBold), modified, right);
            structurePart(painter, x, y, -1, row.method, PartPaint::font(11, QFont::Normal, true), secondary, right);
            y += StructureView::kRowHeight;
            painter.fillRect(QRect(0, y, width(), 1), hairline);
            y += 1;
        }
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            // The event's position is in the list's own coordinates, which is what indexRowAt
            // expects, so scrolling needs no correction.
            const int index = owner_->indexRowAt(help->pos());
            if (index >= 0)
                QToolTip::showText(help->globalPos(),
                                   owner_->indexRows()[std::size_t(index)].definition.toHtmlEscaped(), this);
            else QToolTip::hideText();
            // Marks the event as handled, so the base class does not go on to show or pass on a
            // tool tip of its own.
            return true;
        }
        // Colours are looked up at each paint, so a repaint is all a new palette needs.
        if (event->type() == QEvent::PaletteChange) update();
        return QWidget::event(event);
    }

private:
    // Kept apart from the parent, because setWidget moves the list under the scroll area's
    // viewport and parentWidget() no longer gives the StructureView.
    StructureView* owner_;
};

}  // namespace

StructureView::StructureView(const DBTable& table, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The list follows the viewport's width, so long rows are cut at the right edge instead of
    // scrolling sideways.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_ = new StructureViewList(this);
    setWidget(list_);
    // Has to come after list_ is made, since setTable uses it without a check.
    setTable(table);
}

void StructureView::setTable(const DBTable& table) {
    columns_ = TableStructureRows::columns(table);
    indexes_ = TableStructureRows::indexes(table);
    // The cast holds because the constructor is the one place that assigns list_; the header knows
    // it as a plain QWidget, as the class is local to this source.
    auto* list = static_cast<StructureViewList*>(list_);
    // A resizable scroll area does not shrink its widget below the minimum, so the bar appears
    // once the rows outgrow the viewport.
    list->setMinimumHeight(list->contentHeight());
    list->updateGeometry();
    list->update();
}

int StructureView::indexTop() const {
    if (indexes_.empty()) return -1;
    // Has to be the same font the title is painted with, or the computed top drifts from the drawn
    // one.
    const int titleHeight = QFontMetrics(PartPaint::font(11, QFont::DemiBold)).height();
    return int(columns_.size()) * (kRowHeight + 1) + kStructureTitleAbove + titleHeight + kStructureTitleBelow + 1;
}

int StructureView::indexRowAt(const QPoint& listPoint) const {
    const int top = indexTop();
    // Points above the index rows are turned away before the division, which rounds toward zero
    // and would put a point 10 pixels too high into row 0.
    if (top < 0 || listPoint.y() < top) return -1;
    // A hairline counts to the row above it. With top = 120, y = 150 gives 30 / 25 = 1, the second
    // index row.
    const int row = (listPoint.y() - top) / (kRowHeight + 1);
    return row < int(indexes_.size()) ? row : -1;
}

}  // namespace tolvan::ui
