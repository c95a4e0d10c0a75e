/*
 * Builds a sheet round one text field and ties the field to the caller through functions. The text
 * is read once at construction; after that prompt_.cancels decides whether it is written on each
 * edit or on confirmation. Button and Return key both end in confirm(), which writes, performs and
 * then accepts. Each of the three functions may be empty.
 */
#include "TolvanUI/views/design/sheets/PartPromptSheet.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "TolvanUI/views/design/fields/PartForm.h"

namespace tolvan::ui {
namespace {

// An empty text counts as blank. Only spaces and tabs are skipped, so any other character makes
// the text usable.
bool isBlank(const QString& text) {
    for (const QChar c : text)
        if (c != u' ' && c != u'\t') return false;
    return true;
}

}  // namespace

PartPromptSheet::PartPromptSheet(const Prompt& prompt, std::function<QString()> read,
                                 std::function<void(const QString&)> write, std::function<void()> perform,
                                 QWidget* parent)
    : PartSheet(prompt.title, parent), prompt_(prompt), write_(std::move(write)), perform_(std::move(perform)) {
    setFixedWidth(420);
    field_ = new PartField(this);
    // Filled before textChanged is connected, so loading the text does not write it back to the
    // caller.
    field_->setText(read ? read() : QString());
    field_->setPlaceholderText(prompt.placeholder);
    field_->setAccessibleName(prompt.title);
    auto* form = new PartForm;
    form->addSection({}, {field_}, prompt.footer.value_or(QString()));
    setContent(form);
    form->setMinimumHeight(form->widget()->sizeHint().height());

    if (prompt.cancels) {
        cancel_ = addButton(QStringLiteral("Cancel"), false);
        connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    }
    QString action = prompt.action;
    // Buttons take a single & as a shortcut marker; doubled, "Save & Close" shows as written.
    confirm_ = addButton(action.replace(QLatin1Char('&'), QStringLiteral("&&")), true);
    connect(confirm_, &QAbstractButton::clicked, this, &PartPromptSheet::confirm);
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!prompt_.cancels && write_) write_(text);  // edited in place
        updateConfirm();
    });
    // Setting the text above ran no handler, so the button's first state is set here.
    updateConfirm();
}

void PartPromptSheet::updateConfirm() { confirm_->setEnabled(!prompt_.cancels || !isBlank(field_->text())); }

void PartPromptSheet::confirm() {
    // Return gets here without pressing the button, so a blank text has to be stopped here too.
    if (!confirm_->isEnabled()) return;
    // In place, every edit has already been written, so only the copy needs storing.
    if (prompt_.cancels && write_) write_(field_->text());
    if (perform_) perform_();
    accept();
}

void PartPromptSheet::showEvent(QShowEvent* event) {
    PartSheet::showEvent(event);
    field_->setFocus(Qt::OtherFocusReason);
    field_->selectAll();
}

void PartPromptSheet::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        confirm();
        return;
    }
    // Swallowed here, as the dialog base would otherwise reject the sheet on Escape.
    if (event->key() == Qt::Key_Escape && !prompt_.cancels) return;  // no Cancel to press
    PartSheet::keyPressEvent(event);
}

}  // namespace tolvan::ui
