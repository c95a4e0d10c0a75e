/*
 * Lays out one line with a text at the left and the paging and copy buttons at the right, where
 * each button forwards to a callback given at construction. The owner pushes in the text and
 * whether Last can be used. The paging group gets its button states when it is made, so a change
 * of Last's state puts a new group in the old one's place.
 */
#include "TolvanUI/views/table/TableCardFooter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "TolvanUI/models/table/TableCardActions.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/ButtonGroup.h"
#include "TolvanUI/views/design/buttons/PartButton.h"

namespace tolvan::ui {

TableCardFooter::TableCardFooter(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
    setFixedHeight(26);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(10, 0, 10, 0);
    layout_->setSpacing(10);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    // Qt 6.4 has no tabular digits; the fixed font keeps counts from jumping.
    text_->setFont(PartPaint::font(11, QFont::Normal, true));
    PartTone::setTone(text_, PartTone::Muted);
    layout_->addWidget(text_);
    layout_->addStretch(1);
    // Called between the stretch and the copy button, because the first group is simply appended
    // to the layout.
    buildPages();
    copy_ = new PartButton(QString::fromLatin1(TableCardActions::kCopyTitle), PartButton::Look::Neutral, this);
    copy_->setToolTip(QString::fromLatin1(TableCardActions::kCopyHelp));
    connect(copy_, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a callback left out makes the button do
        // nothing.
        if (actions_.copy) actions_.copy();
    });
    layout_->addWidget(copy_);
}

void TableCardFooter::buildPages() {
    // The third value of each entry disables its button, hence the negated lastEnabled_ for Last.
    auto* group = new ButtonGroup(
        {
            {QString::fromLatin1(TableCardActions::kFirstTitle), QString::fromLatin1(TableCardActions::kFirstHelp),
             false,
             [this] {
                 if (actions_.first) actions_.first();
             }},
            {QString::fromLatin1(TableCardActions::kLastTitle), QString::fromLatin1(TableCardActions::kLastHelp),
             !lastEnabled_,
             [this] {
                 if (actions_.last) actions_.last();
             }},
        },
        this);
    if (pages_) {
        // The layout hands back the old group's item, which is ours to delete.
        delete layout_->replaceWidget(pages_, group);
        // Deleted later, so that a rebuild reached from one of the group's own clicks does not
        // destroy it while it is still emitting.
        pages_->deleteLater();
    } else {
        layout_->addWidget(group);
    }
    pages_ = group;
}

void TableCardFooter::setText(const QString& text) {
    if (text_->text() != text) text_->setText(text);
}

QString TableCardFooter::text() const { return text_->text(); }

void TableCardFooter::setLastEnabled(bool enabled) {
    // An unchanged state keeps the group. After a real change the pointer pages() gave earlier is
    // out of date and has to be fetched again.
    if (lastEnabled_ == enabled) return;
    lastEnabled_ = enabled;
    buildPages();
}

void TableCardFooter::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) PartTone::retone(this);
}

}  // namespace tolvan::ui
