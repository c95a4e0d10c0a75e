#pragma once
// The keyboard shortcuts sheet of a project window: the shortcuts panel
// under the title "Keyboard Shortcuts", with Done. Escape stops a recording
// first, and closes the sheet when nothing is being recorded.
// GUI thread only.

#include "TolvanUI/views/design/sheets/PartSheet.h"

class QLineEdit;

namespace tolvan::ui {

class KeymapStore;
class KeyRecorder;
class PartForm;
class ShortcutSheetModel;
class ShortcutsPanel;

class ShortcutSheet : public PartSheet {
    Q_OBJECT
public:
    // Works on the process's keymap store unless given another.
    explicit ShortcutSheet(QWidget* parent = nullptr, KeymapStore* store = nullptr);

    ShortcutsPanel* panel() const { return panel_; }
    ShortcutSheetModel& model() const;
    PartForm* form() const;
    QLineEdit* filterField() const;
    KeyRecorder* recorder() const;
    PartButton* doneButton() const { return done_; }

private:
    ShortcutsPanel* panel_ = nullptr;
    PartButton* done_ = nullptr;
};

}  // namespace tolvan::ui
