/*
 * Sets a wrapped sentence above a left-aligned button, passes the button's click on as
 * addClicked(), and gives the sentence the secondary colour again at each palette change.
 */
#include "TolvanUI/views/sidebar/SidebarEmpty.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

SidebarEmpty::SidebarEmpty(const QString& text, const QString& action, const QString& help, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sidebarEmpty"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    text_ = new QLabel(text, this);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    QFont font = text_->font();
    font.setPixelSize(12);
    text_->setFont(font);
    column->addWidget(text_);
    QString title = action;
    // Buttons read a single ampersand as a shortcut mark, so "Files & folders" becomes "Files &&
    // folders" and shows one again.
    button_ = new PartButton(title.replace(u'&', QStringLiteral("&&")), PartButton::Look::Neutral, this);
    button_->setToolTip(help.toHtmlEscaped());
    connect(button_, &QAbstractButton::clicked, this, &SidebarEmpty::addClicked);
    column->addWidget(button_, 0, Qt::AlignLeft);
    recolor();
}

void SidebarEmpty::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) recolor();
}

void SidebarEmpty::recolor() {
    // The colour goes into the label's own palette, so the change event it causes reaches the
    // label and does not come back to changeEvent() here.
    QPalette colors = text_->palette();
    colors.setColor(QPalette::WindowText, Palette::color(PaletteRole::Secondary, this));
    text_->setPalette(colors);
}

}  // namespace tolvan::ui
