/*
 * Keeps the table's text twice: text_ is the exact string the Copy button hands out, and the text
 * view shows it. Both ways of setting the text end in setText(), which keeps the two in step. The
 * button floats over the view outside the layout, so it is placed again at each resize.
 */
#include "TolvanUI/views/table/DDLView.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/db/schema/DDL.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/theme/Palette.h"

namespace tolvan::ui {

DDLView::DDLView(const DBTable& table, SQLDialect dialect, CopyText copy, QWidget* parent)
    : QWidget(parent), copyText_(std::move(copy)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QPlainTextEdit(this);
    view_->setReadOnly(true);
    // Set after setReadOnly(), which resets these flags; in the other order selecting by keyboard
    // would be lost.
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setFont(PartPaint::font(12, QFont::Normal, true));
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->document()->setDocumentMargin(12);
    layout->addWidget(view_);

    copy_ = new PartButton(QString::fromLatin1(kCopyTitle), PartButton::Look::Neutral, this);
    copy_->setToolTip(QString::fromLatin1(kCopyHelp));
    connect(copy_, &QAbstractButton::clicked, this, [this] {
        // Hands out text_ and not the view's content, since the editor turns line ends into its
        // own form. Without a callback a click does nothing.
        if (copyText_) copyText_(text_);
    });
    setTable(table, dialect);
    applyColors();
}

void DDLView::setTable(const DBTable& table, SQLDialect dialect) {
    // The connection's own quoting, so the copied text runs where it came from.
    setText(QString::fromStdString(DDL::createTable(table, dialect)));
}

void DDLView::setText(const QString& text) {
    text_ = text;
    // Setting the same text again would reset the reader's selection and scroll position.
    if (view_->toPlainText() != text_) view_->setPlainText(text_);
}

void DDLView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCopy();
}

void DDLView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // applyColors() changes only the view's palette, not this widget's, so it does not trigger
    // itself.
    if (event->type() == QEvent::PaletteChange) applyColors();
}

void DDLView::placeCopy() {
    const QSize size = copy_->sizeHint();
    // In a widget 400 wide a button of 50 starts at 340, which leaves 10 px at the right.
    copy_->setGeometry(width() - 10 - size.width(), 10, size.width(), size.height());
    copy_->raise();
}

void DDLView::applyColors() {
    // Starts from the view's current palette, so roles other than these two, such as the selection
    // colours, stay as they are.
    QPalette palette = view_->palette();
    const bool dark = Palette::isDark(this);
    palette.setColor(QPalette::Base, Palette::color(PaletteRole::Surface, dark));
    palette.setColor(QPalette::Text, Palette::color(PaletteRole::Ink, dark));
    view_->setPalette(palette);
}

}  // namespace tolvan::ui
