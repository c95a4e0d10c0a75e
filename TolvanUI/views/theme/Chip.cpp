/*
 * A rounded, tinted container that lines up small widgets in a row and gives its labels one font
 * and colour. Both addText and withText end in addWidget, which styles what it adds; a palette
 * change later recolours the labels again.
 */
#include "TolvanUI/views/theme/Chip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

Chip::Chip(QWidget* parent) : QWidget(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(6, 0, 6, 0);
    row_->setSpacing(5);
    row_->setAlignment(Qt::AlignVCenter);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
}

// The parent owns the chip; with a null parent the caller does.
Chip* Chip::withText(const QString& text, QWidget* parent) {
    auto* chip = new Chip(parent);
    chip->addText(text);
    return chip;
}

void Chip::addWidget(QWidget* widget) {
    // Adding to the layout also makes the widget a child of the chip, which recolor relies on to
    // find it.
    row_->addWidget(widget, 0, Qt::AlignVCenter);
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setFont(font());
    recolor();
}

QLabel* Chip::addText(const QString& text) {
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    addWidget(label);
    return label;
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(PaletteRole::SubtleFill, this));
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

void Chip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) recolor();
}

// Reaches direct child labels only, so labels nested inside an added widget keep their own colour.
// Labels already in the right colour are skipped, which spares them a needless palette change.
void Chip::recolor() {
    const QColor text = Palette::color(PaletteRole::Secondary, this);
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        QPalette palette = label->palette();
        if (palette.color(QPalette::WindowText) == text) continue;
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
    }
}

}  // namespace tolvan::ui
