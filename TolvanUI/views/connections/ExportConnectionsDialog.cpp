/*
 * Shows the choices for exporting saved connections and starts the export. Input from the rows,
 * the mode switcher and the passphrase fields goes to sheet_, which holds the choices; its changed
 * signal runs showSheet(), which brings the widgets in line with it. Its done signal accepts the
 * dialog. The constructor builds all widgets before it connects changed, because showSheet() uses
 * them without null checks.
 */
#include "TolvanUI/views/connections/ExportConnectionsDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanUI/models/connections/ExportConnectionsSheet.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/views/connections/ConnectionPickRow.h"
#include "TolvanUI/views/connections/SheetHeight.h"
#include "TolvanUI/views/connections/SheetStatus.h"
#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "TolvanUI/views/design/fields/PartForm.h"

namespace tolvan::ui {
namespace {

// Both passphrase fields hide what is typed. showSheet() never writes to them, so the typed text
// goes one way, into sheet_.
PartField* exportDialogSecretField(const QString& placeholder, QWidget* parent) {
    auto* field = new PartField(parent);
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(placeholder);
    field->setMinimumWidth(240);
    return field;
}

}  // namespace

ExportConnectionsDialog::ExportConnectionsDialog(const ConnectionAreas& areas, SystemActions& system, QWidget* parent)
    : PartSheet(QStringLiteral("Export Connections"), parent) {
    setObjectName(QStringLiteral("exportConnectionsSheet"));
    setFixedWidth(520);
    // A child of the dialog, so it is destroyed with it.
    sheet_ = new ExportConnectionsSheet(areas.scope, areas.calls, system, this);

    form_ = new PartForm;
    std::vector<QWidget*> rows;
    // The list is read once: a connection added to the scope while the dialog is open gets no row.
    for (const DBConnection& c : areas.scope.connections()) {
        auto* row = new ConnectionPickRow(c);
        // The lambda needs its own copy of the id, since `c` is only a loop reference into the
        // scope's list.
        const std::string id = c.id;
        connect(row, &QAbstractButton::toggled, this, [this, id](bool on) { sheet_->setSelected(id, on); });
        rows_[id] = row;
        rows.push_back(row);
    }
    form_->addSection(QStringLiteral("Connections"), rows);

    std::vector<PartSwitcher::Option> options;
    for (PasswordExport mode : sheet_->offeredModes())
        options.push_back({static_cast<int>(mode), ExportConnectionsSheet::modeTitle(mode), {}, 0, {}, {}});
    modes_ = new PartSwitcher(std::move(options), false);
    connect(modes_, &PartSwitcher::picked, this,
            [this](const QVariant& value) { sheet_->setMode(static_cast<PasswordExport>(value.toInt())); });
    passphrase_ = exportDialogSecretField(QStringLiteral("At least 8 characters"), this);
    repeated_ = exportDialogSecretField(QStringLiteral("The same again"), this);
    connect(passphrase_, &QLineEdit::textEdited, sheet_, &ExportConnectionsSheet::setPassphrase);
    connect(repeated_, &QLineEdit::textEdited, sheet_, &ExportConnectionsSheet::setRepeated);
    passphraseRow_ = PartForm::row(QStringLiteral("Passphrase"), passphrase_);
    repeatRow_ = PartForm::row(QStringLiteral("Repeat"), repeated_);
    // The footer changes with the choice, so it is a row of its own that
    // looks like a section footer.
    footer_ = new QLabel;
    footer_->setTextFormat(Qt::PlainText);
    footer_->setWordWrap(true);
    footer_->setFont(PartPaint::font(11));
    form_->addSection({}, {PartForm::row(QStringLiteral("Passwords"), modes_), passphraseRow_, repeatRow_, footer_});
    setContent(form_);

    cancel_ = addButton(QStringLiteral("Cancel"), false);
    export_ = addButton(sheet_->exportTitle(), true);
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(export_, &QAbstractButton::clicked, this, &ExportConnectionsDialog::startExport);
    connect(sheet_, &ExportConnectionsSheet::changed, this, &ExportConnectionsDialog::showSheet);
    connect(sheet_, &ExportConnectionsSheet::done, this, &QDialog::accept);

    // Comes after the connections, so a change reported by appeared() is already shown. The
    // explicit showSheet() covers the case where it reports none.
    sheet_->appeared();
    showSheet();
}

// Returns null for an id that had no connection when the dialog was built.
ConnectionPickRow* ExportConnectionsDialog::row(const std::string& id) const {
    const auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second;
}

// Asks isHidden() and not isVisible(), which would be false for both rows as long as the dialog
// itself is not on screen.
bool ExportConnectionsDialog::passphraseShown() const { return !passphraseRow_->isHidden(); }

// Touches a row, the passphrase rows and the footer only where they differ from sheet_, so the
// height is fitted again only when something that affects it has changed.
void ExportConnectionsDialog::showSheet() {
    for (const auto& [id, row] : rows_) {
        const bool on = sheet_->selected().contains(id);
        if (row->isChecked() != on) {
            // toggled also fires for setChecked(), so without the blocker this correction would
            // call setSelected() and could start another round of changes.
            const QSignalBlocker quiet(row);
            row->setChecked(on);
        }
    }
    modes_->setSelection(static_cast<int>(sheet_->mode()));
    const bool asks = sheet_->asksPassphrase();
    // True when the rows are in the wrong state: hidden though a passphrase is asked for, or shown
    // though none is. Both rows switch together.
    if (passphraseRow_->isHidden() == asks) {
        passphraseRow_->setVisible(asks);
        repeatRow_->setVisible(asks);
        fitHeight();
    }
    const ExportConnectionsSheet::Footer footer = ExportConnectionsSheet::footer(sheet_->mode());
    if (footer_->text() != footer.text) {
        footer_->setText(footer.text);
        PartTone::setTone(
            footer_, footer.look == ExportConnectionsSheet::FooterLook::Warning ? PartTone::Error : PartTone::Muted);
        fitHeight();
    }
    export_->setText(sheet_->exportTitle());
    export_->updateGeometry();
    export_->setEnabled(sheet_->canExport());
    if (SheetStatus::show(*this, sheet_->error())) fitHeight();
}

void ExportConnectionsDialog::fitHeight() { SheetHeight::fit(*this, *form_); }

void ExportConnectionsDialog::startExport() {
    // Needed although the button is disabled in that case, because the Return key calls this
    // method directly.
    if (!sheet_->canExport()) return;
    // The task checks the sheet after each step; closing drops its answer.
    auto exporting = sheet_->exportConnections();
}

void ExportConnectionsDialog::keyPressEvent(QKeyEvent* event) {
    // A key handled here does not reach PartSheet. Return with a modifier, such as Shift, goes on
    // to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        startExport();
        return;
    }
    PartSheet::keyPressEvent(event);
}

}  // namespace tolvan::ui
