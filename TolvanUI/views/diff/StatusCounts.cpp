/*
 * Paints a row of coloured counts and picks between a long and a compact form by the width at
 * hand. refresh() builds both forms whenever the model's status changes, so a resize only needs a
 * repaint. The choice is not stored: compact() measures the long form against the current width
 * each time, for painting and for shownItems() alike.
 */
#include "TolvanUI/views/diff/StatusCounts.h"

#include <QEvent>
#include <QPainter>

#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

// The model is held by reference and must outlive this widget. The refresh at the end gives the
// right state before the first signal.
StatusCounts::StatusCounts(DiffCardModel& diff, QWidget* parent) : QWidget(parent), diff_(diff) {
    // The header's other items keep their room first.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&diff_, &DiffCardModel::statusChanged, this, &StatusCounts::refresh);
    refresh();
}

void StatusCounts::refresh() {
    if (const auto& status = diff_.status()) {
        long_ = StatusCountsText::items(*status, false);
        compact_ = StatusCountsText::items(*status, true);
        setToolTip(StatusCountsText::toolTip(*status).toHtmlEscaped());
    } else {
        long_.clear();
        compact_.clear();
        setToolTip(QString());
    }
    setVisible(diff_.status().has_value());
    updateGeometry();
    update();
}

int StatusCounts::widthOf(const std::vector<StatusCountsText::Item>& items, int spacing) const {
    const QFontMetrics metrics(font());
    int width = 0;
    for (const auto& item : items) width += metrics.horizontalAdvance(item.text);
    // Gaps lie between items only: widths 40, 50 and 30 with spacing 10 give 120 + 20 = 140. The
    // check keeps size() - 1 from wrapping around on an empty list.
    if (!items.empty()) width += spacing * static_cast<int>(items.size() - 1);
    return width;
}

// At exactly the width of sizeHint() the long form still fits, since only a greater need switches
// to the compact one.
bool StatusCounts::compact() const { return widthOf(long_, StatusCountsText::kLongSpacing) > width(); }

const std::vector<StatusCountsText::Item>& StatusCounts::shownItems() const { return compact() ? compact_ : long_; }

QSize StatusCounts::sizeHint() const {
    return {widthOf(long_, StatusCountsText::kLongSpacing), fontMetrics().height()};
}

QSize StatusCounts::minimumSizeHint() const {
    // It may shrink to nothing; below its compact width it is cut.
    return {0, fontMetrics().height()};
}

void StatusCounts::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    const bool dark = Palette::isDark(this);
    const bool small = compact();
    const int spacing = small ? StatusCountsText::kCompactSpacing : StatusCountsText::kLongSpacing;
    const QFontMetrics metrics(font());
    int x = 0;
    for (const auto& item : small ? compact_ : long_) {
        const int w = metrics.horizontalAdvance(item.text);
        painter.setPen(Palette::color(item.color, dark));
        painter.drawText(QRect(x, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
        x += w + spacing;
    }
}

void StatusCounts::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

void StatusCounts::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace tolvan::ui
