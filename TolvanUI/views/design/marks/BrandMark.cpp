/*
 * Paints the brand mark, the wordmark and a lockup that sets the two side by side. The geometry
 * comes from BrandPath and BrandOutline, and this code scales it into the widget and picks colours
 * for a light or dark background. The static paint functions do the drawing for any painter; the
 * paint events only work out a centred area and call them.
 */
#include "TolvanUI/views/design/marks/BrandMark.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QtMath>

#include "TolvanUI/models/theme/BrandOutline.h"
#include "TolvanUI/models/theme/BrandPath.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {
namespace {

// The OnDark pair replaces ink and accent on dark backgrounds, and the two tile colours are the
// ends of the tile's gradient.
const QColor kBrandInk(17, 17, 17);
const QColor kBrandAccent(15, 156, 116);
const QColor kBrandAccentOnDark(62, 230, 176);
const QColor kBrandInkOnDark(245, 245, 244);
const QColor kBrandTileTop(22, 22, 22);
const QColor kBrandTileBottom(12, 12, 12);

// A rectangle with one rounded corner, as the mark's boxes have.
void addBrandBox(QPainterPath& path, const BrandBox& box) {
    const QRectF r(box.rect.x, box.rect.y, box.rect.width, box.rect.height);
    // arcTo takes the rectangle around the full circle, hence the diameter.
    const double d = box.radius * 2;
    if (box.corner == BrandBox::Corner::BottomLeft) {
        path.moveTo(r.topLeft());
        path.lineTo(r.topRight());
        path.lineTo(r.bottomRight());
        path.lineTo(r.left() + box.radius, r.bottom());
        // Qt counts angles counter-clockwise from three o'clock. The arc starts at the circle's
        // bottom, 270, where the last line ended, and turns clockwise to its left side at 180;
        // closing the path then draws the left edge.
        path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    } else {
        // Every corner value other than BottomLeft ends up here and rounds the top right: the arc
        // runs from the top, 90, to the right side, 0.
        path.moveTo(r.topLeft());
        path.lineTo(r.right() - box.radius, r.top());
        path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
        path.lineTo(r.bottomRight());
        path.lineTo(r.bottomLeft());
    }
    path.closeSubpath();
}

}  // namespace

BrandMark::BrandMark(bool tile, QWidget* parent) : QWidget(parent), tile_(tile) {
    setAccessibleName(QStringLiteral("Tolvanbox"));
}

void BrandMark::paintMark(QPainter& painter, QPointF origin, double side, bool dark) {
    const BrandRect frame{origin.x(), origin.y(), side, side};
    QPainterPath boxes;
    // With odd-even filling, a box lying inside another cuts a hole into it, so the boxes must
    // share one path; drawn one by one, they would cover each other.
    boxes.setFillRule(Qt::OddEvenFill);
    for (const BrandBox& box : BrandPath::boxes(frame)) addBrandBox(boxes, box);
    const BrandRect stem = BrandPath::stem(frame);
    // Saving and restoring leaves the caller's pen, brush and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? kBrandInkOnDark : kBrandInk);
    painter.drawPath(boxes);
    painter.setBrush(dark ? kBrandAccentOnDark : kBrandAccent);
    painter.drawRect(QRectF(stem.x, stem.y, stem.width, stem.height));
    painter.restore();
}

void BrandMark::paintTile(QPainter& painter, QPointF origin, double side) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs straight down over exactly the tile's height, so it has to be rebuilt for
    // each origin and side.
    QLinearGradient gradient(origin, origin + QPointF(0, side));
    gradient.setColorAt(0, kBrandTileTop);
    gradient.setColorAt(1, kBrandTileBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    const double radius = BrandPath::tileRadius(side);
    painter.drawRoundedRect(QRectF(origin, QSizeF(side, side)), radius, radius);
    painter.restore();
    const double mark = BrandPath::tileMarkSide(side);
    // Half the spare space goes on each side: a mark of 60 in a tile of 100 would start 20 in from
    // the left and top. The dark colours are fixed because the tile itself is nearly black in
    // either look.
    paintMark(painter, origin + QPointF((side - mark) / 2, (side - mark) / 2), mark, true);
}

void BrandMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Kept as a double so that centring keeps half pixels: a widget 25 by 20 gives side 20 and an
    // origin at 2.5, 0.
    const double side = qMin(width(), height());
    const QPointF origin((width() - side) / 2, (height() - side) / 2);
    if (tile_) paintTile(painter, origin, side);
    else paintMark(painter, origin, side, Palette::isDark(this));
}

const QPainterPath& WordmarkShape::outline() {
    // Built once, on first use, for every wordmark of the process; a racing
    // first use waits for it. Non-zero fill: the counters wind the other way.
    static const QPainterPath shared = [] {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (const BrandPathOp& op : BrandOutline::wordmark()) {
            switch (op.kind) {
                case BrandPathOp::Kind::Move: path.moveTo(op.to.x, op.to.y); break;
                case BrandPathOp::Kind::Line: path.lineTo(op.to.x, op.to.y); break;
                case BrandPathOp::Kind::Quad: path.quadTo(op.control.x, op.control.y, op.to.x, op.to.y); break;
                case BrandPathOp::Kind::Close: path.closeSubpath(); break;
            }
        }
        return path;
    }();
    return shared;
}

// Scales the outline by one factor and then moves it, so a point x, y lands at k·x + frame.x(),
// k·y + frame.y(). Nothing is centred here: a frame of other proportions leaves its spare room to
// the right or below. The shared outline is not changed, since map() returns a new path.
QPainterPath WordmarkShape::path(const QRectF& frame) {
    const double k = BrandPath::wordmarkScale(frame.width(), frame.height());
    return QTransform(k, 0, 0, k, frame.x(), frame.y()).map(outline());
}

BrandWordmark::BrandWordmark(QWidget* parent) : QWidget(parent) { setAccessibleName(QStringLiteral("Tolvanbox")); }

void BrandWordmark::paintWordmark(QPainter& painter, const QRectF& box, bool dark) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? kBrandInkOnDark : kBrandInk);
    painter.drawPath(WordmarkShape::path(box));
    painter.restore();
}

void BrandWordmark::paintEvent(QPaintEvent*) {
    // The largest box of the wordmark's proportions, centred in the widget.
    QPainter painter(this);
    const double scale = BrandPath::wordmarkScale(width(), height());
    const double w = BrandPath::kWordmarkWidth * scale;
    const double h = BrandPath::kWordmarkHeight * scale;
    // paintWordmark() derives the scale again from this box, which is why the box is given the
    // wordmark's own proportions.
    paintWordmark(painter, QRectF((width() - w) / 2, (height() - h) / 2, w, h), Palette::isDark(this));
}

BrandLockup::BrandLockup(double height, QWidget* parent) : QWidget(parent), height_(height) {
    setAccessibleName(QStringLiteral("Tolvanbox"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(BrandPath::lockupGap(height)));
    mark_ = new BrandMark(true, this);
    mark_->setFixedSize(qRound(height), qRound(height));
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    // The wordmark's height sets its scale; its own aspect sets its width.
    const double scale = BrandPath::lockupWordmarkScale(height);
    wordmark_ = new BrandWordmark(this);
    // The width is rounded up so the last letter is not cut off: 80.2 becomes 81.
    wordmark_->setFixedSize(qCeil(BrandPath::kWordmarkWidth * scale), qRound(BrandPath::kWordmarkHeight * scale));
    row->addWidget(wordmark_, 0, Qt::AlignVCenter);
    // Needs height_, which the initialiser list has already set. Called from the constructor, it
    // is this class's own sizeHint() that runs.
    setFixedSize(sizeHint());
}

QSize BrandLockup::sizeHint() const {
    const double scale = BrandPath::lockupWordmarkScale(height_);
    return {qRound(height_) + qRound(BrandPath::lockupGap(height_)) + qCeil(BrandPath::kWordmarkWidth * scale),
            qRound(height_)};
}

}  // namespace tolvan::ui
