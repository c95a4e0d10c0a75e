/*
 * Builds a dialog from a vertical layout of title line, body and bottom bar; the body slot stays
 * empty until setContent fills it. The full title lives in title_ while its label holds only what
 * fits, and an event filter on that label runs elideTitle again on each resize. Buttons and extra
 * status controls go into layouts the constructor has made. Colours come from PartTone and are
 * applied again when the palette changes.
 */
#include "TolvanUI/views/design/sheets/PartSheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/fields/PartForm.h"

namespace tolvan::ui {

PartSheet::PartSheet(const QString& title, QWidget* parent) : QDialog(parent), title_(title) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    auto* titleLine = new QWidget(this);
    auto* titleLayout = new QHBoxLayout(titleLine);
    titleLayout->setContentsMargins(20, 18, 20, 12);
    titleLabel_ = new QLabel(titleLine);
    titleLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setFont(PartPaint::font(13, QFont::Medium));
    // An ignored size hint and a minimum of 1 let a long title shrink instead of widening the
    // sheet.
    titleLabel_->setMinimumWidth(1);
    titleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    titleLayout->addWidget(titleLabel_);
    titleLabel_->installEventFilter(this);
    layout_->addWidget(titleLine);

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(20, 14, 20, 16);
    barLayout->setSpacing(8);
    status_ = new QLabel(bar);
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(PartPaint::font(11));
    PartTone::setTone(status_, PartTone::Muted);
    barLayout->addWidget(status_);
    barLayout->addStretch(1);
    barLayout->addSpacing(12);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(8);
    barLayout->addLayout(buttons_);
    layout_->addWidget(bar);
    elideTitle();
}

// The content must not be null; it becomes a child of the sheet. An earlier body is deleted by the
// event loop, not during this call.
void PartSheet::setContent(QWidget* content) {
    if (content_) content_->deleteLater();
    content_ = content;
    content_->setParent(this);
    // findChildren leaves out the content itself, so a body that is a form needs its own check.
    if (auto* form = qobject_cast<PartForm*>(content_)) form->setInSheet(true);
    for (auto* form : content_->findChildren<PartForm*>()) form->setInSheet(true);
    layout_->insertWidget(1, content_, 1);
}

void PartSheet::setStatus(const QString& status) { status_->setText(status); }

void PartSheet::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    elideTitle();
}

void PartSheet::addStatusWidget(QWidget* widget) {
    auto* bar = static_cast<QHBoxLayout*>(status_->parentWidget()->layout());
    // Inserting at the status label's index pushes the label right: the first control lands at 0,
    // the next at 1.
    bar->insertWidget(bar->indexOf(status_), widget);
}

PartButton* PartSheet::addButton(const QString& text, bool primary) {
    auto* button = new PartButton(text, primary ? PartButton::Look::Primary : PartButton::Look::Neutral, this);
    buttons_->addWidget(button);
    return button;
}

QString PartSheet::shownTitle() const { return titleLabel_->text(); }

void PartSheet::elideTitle() {
    const int room = titleLabel_->width();
    // A width of zero falls back to 10000 pixels, so the title is not cut to nothing.
    titleLabel_->setText(titleLabel_->fontMetrics().elidedText(title_, Qt::ElideMiddle, room > 0 ? room : 10000));
}

void PartSheet::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), PartTone::color(PartTone::Panel, this)); }

void PartSheet::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) PartTone::retone(this);
}

bool PartSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == titleLabel_ && event->type() == QEvent::Resize) elideTitle();
    return QDialog::eventFilter(watched, event);
}

}  // namespace tolvan::ui
