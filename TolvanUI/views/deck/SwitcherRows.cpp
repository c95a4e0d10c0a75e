/*
 * Paints the switcher's rows by hand in a single widget and turns pointer events into calls on the
 * model. The panel supplies the cards through setRows(), while selection, hover and marks are read
 * from the model at each paint. Painting and hit testing share rowRect() and closeRect(), so what
 * is drawn and what reacts to a click stay in the same place.
 */
#include "TolvanUI/views/deck/SwitcherRows.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "TolvanUI/models/cards/CardText.h"
#include "TolvanUI/models/deck/CardSwitcher.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/theme/IconSet.h"

namespace tolvan::ui {
namespace {

constexpr int kPadTop = 8;
constexpr int kPadSide = 8;

}  // namespace

SwitcherRows::SwitcherRows(CardSwitcher& model, QWidget* parent) : QWidget(parent), model_(model) {
    // Without tracking, move events arrive only while a button is held, and rows would not react
    // to hovering.
    setMouseTracking(true);
}

void SwitcherRows::setRows(std::vector<SwitcherCard> rows) {
    rows_ = std::move(rows);
    updateGeometry();
    // Sets the height for the new number of rows at once and leaves the width as it is.
    resize(width(), sizeHint().height());
    update();
}

QSize SwitcherRows::sizeHint() const {
    // An empty list still has the height of one row, which holds the "Nothing matches." line.
    const int count = std::max<int>(1, static_cast<int>(rows_.size()));
    return {544, kPadTop + count * CardSwitcher::kRowHeight + 4};
}

QRect SwitcherRows::rowRect(int index) const {
    return {kPadSide, kPadTop + index * CardSwitcher::kRowHeight, width() - 2 * kPadSide, CardSwitcher::kRowHeight};
}

QRect SwitcherRows::closeRect(int index) const {
    const QRect row = rowRect(index);
    // QRect::right() is left plus width minus one, hence the + 1. At a widget width of 544 the row
    // spans 8 to 535 and the button 516 to 533, leaving two pixels at the row's end.
    return {row.right() - 2 - 18 + 1, row.top() + 2, 18, 18};
}

// Gives -1 over the padding around the rows and for an empty list; callers must test for it before
// indexing `rows_`.
int SwitcherRows::rowAt(const QPoint& pos) const {
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (rowRect(i).contains(pos)) return i;
    return -1;
}

void SwitcherRows::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = PartTone::isDark(this);
    const QColor text = PartTone::color(PartTone::Text, dark);
    const QColor muted = PartTone::color(PartTone::Muted, dark);
    if (rows_.empty()) {
        painter.setFont(PartPaint::font(12));
        painter.setPen(muted);
        painter.drawText(rowRect(0).adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("Nothing matches."));
        return;
    }
    const int selected = model_.selectedIndex(static_cast<int>(rows_.size()));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const SwitcherCard& card = rows_[static_cast<std::size_t>(i)];
        const QRect row = rowRect(i);
        const bool hovered = model_.hovered() == card.id;
        PartPaint::rowHighlight(painter, row, i == selected, hovered, 0, 0, dark);
        int x = row.left() + 8;
        const QRectF icon(x + 2, row.center().y() - 5.5, 11, 11);
        // A marked card shows a filled circle with a tick in place of its kind's symbol, in the
        // same rectangle.
        if (model_.marked().contains(card.id)) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(PartTone::color(PartTone::Accent, dark));
            painter.drawEllipse(icon);
            painter.setPen(QPen(PartTone::color(PartTone::Panel, dark), 1.5));
            painter.drawPolyline(QPolygonF({icon.topLeft() + QPointF(3, 5.5), icon.topLeft() + QPointF(5, 7.5),
                                            icon.topLeft() + QPointF(8.5, 3.5)}));
        } else {
            painter.setRenderHint(QPainter::Antialiasing);
            IconSet::paint(painter, icon, card.symbol, PartTone::kind(card.kind, dark));
        }
        // A 16-pixel icon slot and a gap of 8. With the row starting at 8, the title starts at 40.
        x += 16 + 8;

        // Right side first, so the title takes what is left.
        int right = row.right() - 2;
        if (i == selected || hovered) {
            const QRect close = closeRect(i);
            painter.setPen(QPen(muted, 1.4));
            painter.setRenderHint(QPainter::Antialiasing);
            const QPointF c = QRectF(close).center();
            painter.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
            painter.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));
        }
        // The close button's room is taken even when it is not drawn, so the place and flag do not
        // shift as the pointer enters a row.
        right -= 18 + 8;
        if (card.position) {
            painter.setFont(PartPaint::font(11, QFont::Normal, true));
            painter.setPen(muted);
            const QString place = QStringLiteral("#%1").arg(*card.position);
            const int w = painter.fontMetrics().horizontalAdvance(place);
            painter.drawText(QRect(right - w, row.top(), w, row.height()), Qt::AlignVCenter, place);
            right -= w + 8;
        }
        if (card.flagged) {
            const QRectF flag(right - 8, row.center().y() - 4.5, 7, 9);
            painter.setPen(QPen(PartTone::color(PartTone::Error, dark), 1.2));
            painter.drawLine(flag.topLeft(), flag.bottomLeft());
            painter.fillRect(QRectF(flag.left() + 1, flag.top(), 6, 5), PartTone::color(PartTone::Error, dark));
            right -= 9 + 8;
        }
        if (card.current) {
            painter.setFont(PartPaint::font(11));
            painter.setPen(muted);
        }
        // Measured before the title, so that a long title is shortened enough to leave room for
        // the word and its gap of 8.
        const int currentWidth =
            card.current ? QFontMetrics(PartPaint::font(11)).horizontalAdvance(QStringLiteral("Current")) + 8 : 0;

        painter.setFont(PartPaint::font(12));
        const CardText::TitleParts parts = CardText::titleParts(CardSwitcher::rowTitle(card));
        // At a widget width of 544, with no place, flag or "Current", `right` is 533 - 26 = 507
        // and the room is 507 - 4 - 40 = 463. It is held at zero when the widget is too narrow.
        const int room = std::max(0, right - 4 - x - currentWidth);
        const auto elide = parts.elideMiddle ? Qt::ElideMiddle : Qt::ElideRight;
        const QFontMetrics fm = painter.fontMetrics();
        int used = 0;
        if (parts.second.isEmpty()) {
            const QString shown = fm.elidedText(parts.first, elide, room);
            painter.setPen(text);
            painter.drawText(QRect(x, row.top(), room, row.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
            used = fm.horizontalAdvance(shown);
        } else {
            // The first part may take at most half the room and the second gets what is really
            // left. With a room of 463 and a first part 100 wide, the second has 357 after the gap
            // of 6.
            const QString a = fm.elidedText(parts.first, Qt::ElideMiddle, room / 2);
            const int aw = fm.horizontalAdvance(a);
            const QString b = fm.elidedText(parts.second, Qt::ElideMiddle, std::max(0, room - aw - 6));
            painter.setPen(text);
            painter.drawText(QRect(x, row.top(), aw, row.height()), Qt::AlignVCenter, a);
            painter.setPen(muted);
            painter.drawText(QRect(x + aw + 6, row.top(), room - aw - 6, row.height()), Qt::AlignVCenter, b);
            used = aw + 6 + fm.horizontalAdvance(b);
        }
        // Placed after the width the title really used, so it follows a short title directly
        // instead of standing at the right edge.
        if (card.current) {
            painter.setFont(PartPaint::font(11));
            painter.setPen(muted);
            painter.drawText(QRect(x + used + 8, row.top(), currentWidth, row.height()), Qt::AlignVCenter,
                             QStringLiteral("Current"));
        }
    }
}

void SwitcherRows::mouseMoveEvent(QMouseEvent* event) {
    const int at = rowAt(event->position().toPoint());
    // Over the padding the hover is cleared, so no row keeps its highlight there.
    if (at < 0) model_.setHovered(std::nullopt);
    else model_.setHovered(rows_[static_cast<std::size_t>(at)].id);
}

void SwitcherRows::leaveEvent(QEvent*) {
    if (model_.hovered()) model_.leaveRow(*model_.hovered());
}

void SwitcherRows::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int at = rowAt(event->position().toPoint());
    if (at < 0) return;
    // A copy, so the id stays valid even if `rows_` is replaced during the model call.
    const Uuid id = rows_[static_cast<std::size_t>(at)].id;
    // The same condition under which paintEvent() draws the cross. If it does not hold, a release
    // in that corner counts as a click on the row.
    const bool closeShown = at == model_.selectedIndex(static_cast<int>(rows_.size())) || model_.hovered() == id;
    if (closeShown && closeRect(at).contains(event->position().toPoint())) {
        model_.closeCards({id});
        return;
    }
    // Control is passed on as a flag; what a plain or a Control click does is the model's
    // decision.
    model_.click(id, at, event->modifiers().testFlag(Qt::ControlModifier));
}

bool SwitcherRows::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int at = rowAt(help->pos());
        if (at >= 0 && closeRect(at).contains(help->pos()))
            QToolTip::showText(help->globalPos(), QStringLiteral("Close this card."), this);
        else QToolTip::hideText();
        // The request counts as handled in both cases. Away from a close button, any tip still
        // showing is hidden.
        return true;
    }
    return QWidget::event(event);
}

}  // namespace tolvan::ui
