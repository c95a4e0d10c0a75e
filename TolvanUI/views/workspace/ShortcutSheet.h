#pragma once
// The keyboard shortcuts sheet: every command of the keymap with its keys,
// grouped as the keymap groups them, filtered by a command or a key; the
// preset picker and Reset; a chip per key that records a new one in its
// place, an add button for a further key, a way back to the preset's keys;
// and the keys no keymap changes. Keys recorded here go through the sheet's
// model into the keymap store, so menus and keys follow at once.
// GUI thread only.

#include <memory>

#include "TolvanUI/views/design/PartSheet.h"

class QLineEdit;
class QVBoxLayout;

namespace tolvan {
struct KeyCommand;
}

namespace tolvan::ui {

class KeymapStore;
class KeyRecorder;
class PartForm;
class ShortcutSheetModel;

class ShortcutSheet : public PartSheet {
    Q_OBJECT
public:
    // Works on the process's keymap store unless given another.
    explicit ShortcutSheet(QWidget* parent = nullptr, KeymapStore* store = nullptr);
    ~ShortcutSheet() override;

    ShortcutSheetModel& model() const { return *model_; }
    PartForm* form() const { return form_; }
    QLineEdit* filterField() const { return filter_; }
    PartButton* doneButton() const { return done_; }
    KeyRecorder* recorder() const { return recorder_; }

    // Builds the form again from the model now (it also does so soon after
    // every change).
    void rebuild();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRebuild();
    QWidget* keymapRow();
    QWidget* commandRow(const KeyCommand& command);

    std::unique_ptr<ShortcutSheetModel> model_;
    KeyRecorder* recorder_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QLineEdit* filter_ = nullptr;
    PartForm* form_ = nullptr;
    PartButton* done_ = nullptr;
    bool rebuildPending_ = false;
};

}  // namespace tolvan::ui
