/*
 * Paints a row of segments of which at most one is chosen, and slides the chosen fill across when
 * a click moves the choice. segmentRect is the one source of geometry: painting, the sliding fill
 * and, through indexAt, the mouse all use it. The choice is held as a value and looked up among
 * the options when needed. A click records where the fill stands, restarts the glide, then stores
 * the value and emits picked.
 */
#include "TolvanUI/views/design/buttons/PartSwitcher.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVariantAnimation>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {

PartSwitcher::PartSwitcher(std::vector<Option> options, bool fills, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), fills_(fills) {
    setMouseTracking(true);
    setFixedHeight(20);
    // A filling switcher may grow with its layout, and segmentRect shares out the extra width;
    // otherwise the width stays at sizeHint.
    setSizePolicy(fills ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    glideAnimation_ = new QVariantAnimation(this);
    glideAnimation_->setDuration(180);
    glideAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    // The animation carries progress and not positions, so the target rectangle is worked out
    // afresh at each paint and follows a resize during the glide.
    glideAnimation_->setStartValue(0.0);
    glideAnimation_->setEndValue(1.0);
    connect(glideAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        glide_ = v.toDouble();
        update();
    });
}

std::optional<QRectF> PartSwitcher::chosenFillRect() const {
    const auto chosen = chosenIndex();
    if (!chosen) return std::nullopt;
    const QRectF to = segmentRect(*chosen);
    // With no recorded start, or once the glide is over, the fill lies on the chosen segment.
    if (!glideFrom_ || glide_ >= 1.0) return to;
    const QRectF& from = *glideFrom_;
    // Left edge and width are mixed separately, as segments differ in width: from left 1, width 40
    // to left 42, width 60, progress 0.5 gives left 21.5, width 50.
    const auto mix = [this](double a, double b) { return a + (b - a) * glide_; };
    return QRectF(mix(from.left(), to.left()), to.top(), mix(from.width(), to.width()), to.height());
}

PartSwitcher* PartSwitcher::segmented(const std::vector<std::pair<QVariant, QString>>& choices, QWidget* parent) {
    std::vector<Option> options;
    for (const auto& [value, label] : choices) {
        Option option;
        option.value = value;
        option.title = label;
        options.push_back(std::move(option));
    }
    // The parent owns the new switcher; with a null parent the caller does.
    return new PartSwitcher(std::move(options), false, parent);
}

void PartSwitcher::setSelection(const QVariant& value) {
    if (selection_ == value) return;
    // Neither emits picked nor starts a glide; mouseReleaseEvent does both around this call.
    selection_ = value;
    update();
}

std::optional<int> PartSwitcher::chosenIndex() const {
    // When two options hold equal values, the first one counts as chosen. A selection that matches
    // no option leaves no segment chosen.
    for (std::size_t i = 0; i < options_.size(); ++i)
        if (options_[i].value == selection_) return static_cast<int>(i);
    return std::nullopt;
}

QString PartSwitcher::accessibleLabel(int index) const {
    const Option& o = options_[static_cast<std::size_t>(index)];
    // An option without a title is named by its help, and by an empty string when it has neither.
    return o.title.value_or(o.help.value_or(QString()));
}

double PartSwitcher::naturalWidth(int index) const {
    const Option& o = options_[static_cast<std::size_t>(index)];
    double width = 16;
    int parts = 0;
    if (!o.symbol.isNull()) {
        width += 12;
        ++parts;
    }
    if (o.title) {
        width += QFontMetricsF(PartPaint::font(11, QFont::Medium)).horizontalAdvance(*o.title);
        ++parts;
    }
    if (o.count > 0) {
        width += QFontMetricsF(PartPaint::font(11, QFont::DemiBold)).horizontalAdvance(QString::number(o.count));
        ++parts;
    }
    // Four pixels between neighbouring parts, none for a single part: a symbol, a title 30 wide
    // and a count 7 wide make 16 + 12 + 30 + 7 + 8 = 73.
    return width + 4 * std::max(0, parts - 1);
}

QSize PartSwitcher::sizeHint() const {
    // One pixel of margin at each end and one between segments, matching the steps in segmentRect.
    double width = 2 + std::max<double>(0, static_cast<double>(options_.size()) - 1);
    for (int i = 0; i < static_cast<int>(options_.size()); ++i) width += naturalWidth(i);
    return {static_cast<int>(std::ceil(width)), 20};
}

QRectF PartSwitcher::segmentRect(int index) const {
    const int count = static_cast<int>(options_.size());
    double natural = 0;
    for (int i = 0; i < count; ++i) natural += naturalWidth(i);
    // Three segments of 50 in a width of 214 leave 214 - 2 - 2 - 150 = 60, so each gets 20 more
    // and they start at 1, 72 and 143. A switcher that is too narrow gets no spare rather than a
    // negative one, and max(1, count) avoids dividing by zero when there are no options.
    const double spare = fills_ ? std::max(0.0, width() - 2 - (count - 1) - natural) / std::max(1, count) : 0;
    double x = 1;
    for (int i = 0; i < index; ++i) x += naturalWidth(i) + spare + 1;
    return QRectF(x, 1, naturalWidth(index) + spare, 18);
}

int PartSwitcher::indexAt(const QPointF& pos) const {
    for (int i = 0; i < static_cast<int>(options_.size()); ++i)
        if (segmentRect(i).contains(pos)) return i;
    return -1;
}

void PartSwitcher::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = PartTone::isDark(this);
    const QColor text = PartTone::color(PartTone::Text, dark);
    const QColor muted = PartTone::color(PartTone::Muted, dark);
    PartPaint::fillRounded(painter, rect(), PartPaint::kRadius, PartTone::faded(text, 0.07));
    const auto chosen = chosenIndex();
    for (int i = 0; i < static_cast<int>(options_.size()); ++i) {
        const Option& o = options_[static_cast<std::size_t>(i)];
        const QRectF seg = segmentRect(i);
        const bool on = chosen == i;
        // The fill may be anywhere on its way here, while the segment's own text stays put. Hover
        // is held back during a glide, so the two washes do not show together.
        if (on) {
            const QRectF fill = chosenFillRect().value_or(seg);
            PartPaint::fillRounded(
                painter, fill, 3,
                o.color ? PartTone::faded(*o.color, 0.15) : PartTone::color(PartTone::ChosenFill, dark));
        } else if (hovered_ == i && !(glide_ < 1.0))
            PartPaint::fillRounded(painter, seg, 3, PartTone::color(PartTone::Hover, dark));
        const QColor ink = on ? o.color.value_or(text) : muted;
        // Centres the content by adding half of the spare width to the padding of 8: a segment 70
        // wide with 50 of content starts its parts at 18.
        double x = seg.left() + 8 + (seg.width() - naturalWidth(i)) / 2;
        if (!o.symbol.isNull()) {
            o.symbol.paint(&painter, QRect(static_cast<int>(x), static_cast<int>(seg.center().y() - 6), 12, 12));
            // The symbol's 12 pixels plus the gap of 4 that naturalWidth counts.
            x += 16;
        }
        if (o.title) {
            // Set before measuring, because painter.fontMetrics() reports on the painter's current
            // font.
            painter.setFont(PartPaint::font(11, QFont::Medium));
            painter.setPen(ink);
            const double w = painter.fontMetrics().horizontalAdvance(*o.title);
            // These metrics are whole pixels, so one more leaves room where rounding fell short of
            // the text.
            painter.drawText(QRectF(x, seg.top(), w + 1, seg.height()), Qt::AlignVCenter | Qt::AlignLeft, *o.title);
            x += w + 4;
        }
        if (o.count > 0) {
            painter.setFont(PartPaint::font(11, QFont::DemiBold));
            painter.setPen(PartTone::color(PartTone::Warning, dark));
            painter.drawText(QRectF(x, seg.top(), 40, seg.height()), Qt::AlignVCenter | Qt::AlignLeft,
                             QString::number(o.count));
        }
    }
}

void PartSwitcher::mouseMoveEvent(QMouseEvent* event) {
    const int at = indexAt(event->position());
    if (at == hovered_) return;
    hovered_ = at;
    update();
}

void PartSwitcher::leaveEvent(QEvent*) {
    hovered_ = -1;
    update();
}

void PartSwitcher::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int at = indexAt(event->position());
    if (at < 0) return;
    const QVariant value = options_[static_cast<std::size_t>(at)].value;
    // Looked up before setSelection, which would otherwise make the old and the new segment the
    // same.
    const auto before = chosenIndex();
    if (before && *before != at && isVisible()) {
        // Must come before glide_ is reset, because chosenFillRect reads it: a click in mid-glide
        // then continues from where the fill is seen, not from a segment's edge.
        glideFrom_ = chosenFillRect();
        glide_ = 0.0;
        glideAnimation_->stop();
        glideAnimation_->start();
    }
    setSelection(value);
    // Emitted for a click on the chosen segment too, although nothing glides then.
    Q_EMIT picked(value);
}

bool PartSwitcher::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int at = indexAt(help->pos());
        // Mixing an optional with nullopt yields a temporary, which the const reference keeps
        // alive to the end of the block.
        const auto& tip = at >= 0 ? options_[static_cast<std::size_t>(at)].help : std::nullopt;
        if (tip && !tip->isEmpty()) QToolTip::showText(help->globalPos(), tip->toHtmlEscaped(), this);
        else QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace tolvan::ui
