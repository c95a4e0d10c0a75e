/*
 * Puts a ShortcutsPanel into a dialog with a Done button and passes the panel's parts on to
 * callers; the sheet keeps no shortcut state of its own.
 */
#include "TolvanUI/views/keys/ShortcutSheet.h"

#include "TolvanUI/models/keys/ShortcutSheetModel.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/keys/ShortcutsPanel.h"

namespace tolvan::ui {

ShortcutSheet::ShortcutSheet(QWidget* parent, KeymapStore* store)
    : PartSheet(QStringLiteral("Keyboard Shortcuts"), parent) {
    setObjectName(QStringLiteral("shortcutSheet"));
    resize(760, 660);
    panel_ = new ShortcutsPanel(false, store);
    setContent(panel_);
    done_ = addButton(QStringLiteral("Done"), true);
    connect(done_, &QAbstractButton::clicked, this, &QDialog::accept);
    // However the sheet closes, a recording ends with it.
    connect(this, &QDialog::finished, this, [this] { panel_->model().stopRecording(); });
}

ShortcutSheetModel& ShortcutSheet::model() const { return panel_->model(); }
// The panel builds a new form when its model changes, so ask again rather than keep this pointer.
PartForm* ShortcutSheet::form() const { return panel_->form(); }
QLineEdit* ShortcutSheet::filterField() const { return panel_->filterField(); }
KeyRecorder* ShortcutSheet::recorder() const { return panel_->recorder(); }

}  // namespace tolvan::ui
