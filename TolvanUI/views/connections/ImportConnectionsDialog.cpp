/*
 * Builds the import sheet once, in the constructor, from what its ImportConnectionsSheet reports
 * about the bundle, and afterwards only refreshes the widgets made there. Edits in the passphrase
 * field and the switch go to that object, whose changed signal runs showSheet to redraw values,
 * tones, the Import button and the failure text. Import and the Return key both end in
 * startImport, and the done signal accepts the dialog. Row labels are matched to rows by index
 * alone, so the rows must keep the order they had at construction.
 */
#include "TolvanUI/views/connections/ImportConnectionsDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>

#include "TolvanCore/db/bundles/ConnectionBundle.h"
#include "TolvanUI/models/connections/ImportConnectionsSheet.h"
#include "TolvanUI/views/connections/ConnectionLabel.h"
#include "TolvanUI/views/connections/SheetHeight.h"
#include "TolvanUI/views/connections/SheetStatus.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitch.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "TolvanUI/views/design/fields/PartForm.h"

namespace tolvan::ui {
namespace {

// A value on one line, shortened in the middle when it does not fit; the
// whole text stays in `fullText`.
class ImportDialogValue : public QLabel {
public:
    explicit ImportDialogValue(QWidget* parent = nullptr) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setFont(PartPaint::font(11));
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // With the ignored horizontal policy this lets the layout squeeze the label below its
        // text's width; otherwise a long value would push against the fixed width of the sheet.
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void setFull(const QString& text) {
        full_ = text;
        // Tool tips can render rich text, so markup characters in a value are escaped rather than
        // read as tags.
        setToolTip(text.toHtmlEscaped());
        elide();
    }
    // Measures the full text, not the elided one on display, so a label once shortened does not go
    // on asking for the shortened width.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(full_), QLabel::sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    // The width may still be 0 before the first layout, hence the floor of 1; resizeEvent elides
    // again from full_ once the real width is known.
    void elide() { setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(1, width()))); }
    QString full_;
};

PartTone::Role importDialogTone(ImportConnectionsSheet::RowLook look) {
    switch (look) {
        case ImportConnectionsSheet::RowLook::Address: return PartTone::Muted;
        case ImportConnectionsSheet::RowLook::Skipped: return PartTone::Muted;
        case ImportConnectionsSheet::RowLook::Replaces: return PartTone::Warning;
    }
    // Reached only by a value outside the enumerators; without a default label the compiler can
    // warn when a new look is not handled above.
    return PartTone::Muted;
}

}  // namespace

ImportConnectionsDialog::ImportConnectionsDialog(const ConnectionAreas& areas, const ConnectionBundle& bundle,
                                                 QWidget* parent)
    : PartSheet(QStringLiteral("Import Connections"), parent) {
    setObjectName(QStringLiteral("importConnectionsSheet"));
    setFixedWidth(520);
    // Must exist before the form is built: the rows, the summary and both optional inputs are read
    // from it. The dialog is its parent and so deletes it.
    sheet_ = new ImportConnectionsSheet(areas.projects, areas.schemas, areas.reporter, areas.calls, bundle, this);

    auto* form = new PartForm;
    std::vector<QWidget*> rows;
    for (const auto& shown : sheet_->rows()) {
        auto* row = new QWidget;
        row->setMinimumHeight(26);
        auto* layout = new QHBoxLayout(row);
        layout->setSpacing(12);
        layout->addWidget(new ConnectionLabel(shown.connection, row), 0, Qt::AlignVCenter);
        auto* value = new ImportDialogValue(row);
        layout->addWidget(value, 1);
        // Kept in the order of rows(), because showSheet pairs values_[i] with rows[i]. The text
        // and tone are first set there.
        values_.push_back(value);
        rows.push_back(row);
    }
    form->addSection(sheet_->summary(), rows);

    std::vector<QWidget*> choices;
    // Without sealed passwords passphrase_ stays null, as overwrite_ does when there is nothing to
    // replace, so users of either pointer must check it.
    if (sheet_->asksPassphrase()) {
        passphrase_ = new PartField(this);
        passphrase_->setEchoMode(QLineEdit::Password);
        passphrase_->setPlaceholderText(QStringLiteral("The one it was exported with"));
        passphrase_->setMinimumWidth(240);
        connect(passphrase_, &QLineEdit::textEdited, sheet_, &ImportConnectionsSheet::setPassphrase);
        choices.push_back(PartForm::row(QStringLiteral("Passphrase"), passphrase_));
    }
    if (sheet_->offersOverwrite()) {
        overwrite_ = new PartSwitch(this);
        overwrite_->setAccessibleName(QStringLiteral("Replace Connections That Already Exist"));
        connect(overwrite_, &QAbstractButton::toggled, sheet_, &ImportConnectionsSheet::setOverwrite);
        choices.push_back(PartForm::row(QStringLiteral("Replace Connections That Already Exist"), overwrite_));
    }
    if (!choices.empty()) form->addSection({}, choices);
    setContent(form);
    form_ = form;

    cancel_ = addButton(QStringLiteral("Cancel"), false);
    import_ = addButton(QStringLiteral("Import"), true);
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(import_, &QAbstractButton::clicked, this, &ImportConnectionsDialog::startImport);
    connect(sheet_, &ImportConnectionsSheet::changed, this, &ImportConnectionsDialog::showSheet);
    connect(sheet_, &ImportConnectionsSheet::done, this, &QDialog::accept);
    // Needed besides the fit in showSheet, which runs only when the status text changed and is
    // therefore skipped on a first showing without an error.
    SheetHeight::fit(*this, *form_);
    showSheet();
}

void ImportConnectionsDialog::showSheet() {
    const auto rows = sheet_->rows();
    // Bounded by both lists, so a differing row count never reads past either; surplus entries are
    // left as they are.
    for (std::size_t i = 0; i < rows.size() && i < values_.size(); ++i) {
        static_cast<ImportDialogValue*>(values_[i])->setFull(rows[i].value);
        PartTone::setTone(values_[i], importDialogTone(rows[i].look));
    }
    if (overwrite_ && overwrite_->isChecked() != sheet_->overwrite()) {
        // setChecked emits toggled, which would send the value just read from the sheet back into
        // setOverwrite.
        const QSignalBlocker quiet(overwrite_);
        overwrite_->setChecked(sheet_->overwrite());
    }
    import_->setEnabled(sheet_->canImport());
    if (SheetStatus::show(*this, sheet_->error())) SheetHeight::fit(*this, *form_);
}

void ImportConnectionsDialog::startImport() {
    // Return gets here without passing through the button, so its disabled state alone would not
    // stop an import that is not ready.
    if (!sheet_->canImport()) return;
    // The task goes on for the window when the sheet closes meanwhile.
    auto importing = sheet_->importConnections();
}

void ImportConnectionsDialog::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        startImport();
        // The key is consumed even when startImport refuses, so it does not go on to PartSheet.
        return;
    }
    PartSheet::keyPressEvent(event);
}

}  // namespace tolvan::ui
