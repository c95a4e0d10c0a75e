/*
 * Builds the filter row and keeps its error and theme colours in step. The constructor lays out
 * label, field and hidden error label, then colours them. setError feeds both the error label and,
 * through error_, the outline that paintEvent draws. A palette change runs applyColors again for
 * the children, while the box's own fill and outline look up their colours at each paint.
 */
#include "TolvanUI/views/table/TableFilterBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "TolvanUI/models/table/TableCardActions.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/editor/CompletingField.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

TableFilterBox::TableFilterBox(QWidget* parent) : QWidget(parent) {
    setFixedHeight(20);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(7, 0, 7, 0);
    layout->setSpacing(6);
    where_ = new QLabel(QString::fromLatin1(TableCardActions::kWhereLabel), this);
    where_->setFont(PartPaint::font(12, QFont::Normal, true));
    layout->addWidget(where_);
    field_ = new CompletingField(this);
    field_->setPlaceholderText(QString::fromLatin1(TableCardActions::kFilterPlaceholder));
    // Stretch 1 gives the field all the width the two labels leave, so it narrows when an error
    // appears.
    layout->addWidget(field_, 1);
    errorLabel_ = new QLabel(this);
    errorLabel_->setTextFormat(Qt::PlainText);
    errorLabel_->setFont(PartPaint::font(11));
    errorLabel_->setVisible(false);
    layout->addWidget(errorLabel_);
    // Must come last, since applyColors dereferences all three children.
    applyColors();
}

// An unchanged error returns early without a repaint. An empty string still counts as an error:
// the label shows with no text and the outline is drawn; only nullopt clears both.
void TableFilterBox::setError(const std::optional<QString>& error) {
    if (error_ == error) return;
    error_ = error;
    errorLabel_->setText(error.value_or(QString()));
    errorLabel_->setVisible(error.has_value());
    update();
}

void TableFilterBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Palette::isDark(this);
    const QRectF box = QRectF(rect());
    PartPaint::fillRounded(painter, box, PartPaint::kRadius, Palette::color(PaletteRole::Panel, dark));
    if (error_)
        PartPaint::strokeRoundedInside(painter, box, PartPaint::kRadius, Palette::color(PaletteRole::Red, dark));
}

void TableFilterBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColors();
}

// Sets palettes on the children and not on this widget, so the PaletteChange that calls it is not
// raised again here.
void TableFilterBox::applyColors() {
    const bool dark = Palette::isDark(this);
    const auto tone = [](QWidget* widget, QPalette::ColorRole role, const QColor& color) {
        QPalette palette = widget->palette();
        palette.setColor(role, color);
        widget->setPalette(palette);
    };
    tone(where_, QPalette::WindowText, Palette::color(PaletteRole::Purple, dark));
    tone(errorLabel_, QPalette::WindowText, Palette::color(PaletteRole::Red, dark));
    QPalette fieldPalette = field_->palette();
    // A transparent base lets the rounded fill from paintEvent show through the field.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, Palette::color(PaletteRole::Ink, dark));
    fieldPalette.setColor(QPalette::PlaceholderText, Palette::color(PaletteRole::Secondary, dark));
    field_->setPalette(fieldPalette);
}

}  // namespace tolvan::ui
