/*
 * Fixes the heading's font once in the constructor, then keeps its text colour in step with the
 * theme through recolor.
 */
#include "TolvanUI/views/theme/SectionLabel.h"

#include <QEvent>

#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

SectionLabel::SectionLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    QFont heading = font();
    heading.setPixelSize(11);
    heading.setWeight(QFont::DemiBold);
    setFont(heading);
    recolor();
}

void SectionLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) recolor();
}

void SectionLabel::recolor() {
    // Darkness is judged on the parent when there is one, since this label's own palette carries
    // an override.
    const QColor wanted =
        Palette::color(PaletteRole::Secondary, Palette::isDark(parentWidget() ? parentWidget() : this));
    QPalette own = palette();
    // setPalette raises another PaletteChange, which leads back here; stopping on an equal colour
    // ends that loop.
    if (own.color(QPalette::WindowText) == wanted) return;
    own.setColor(QPalette::WindowText, wanted);
    setPalette(own);
}

}  // namespace tolvan::ui
