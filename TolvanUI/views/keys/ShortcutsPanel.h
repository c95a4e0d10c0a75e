#pragma once
// The keymap as the person edits it: a filter, the preset picker and Reset,
// every command of the keymap with a chip per key (a click records a new key
// in its place), an add button for a further key, a way back to the preset's
// keys, and the keys no keymap changes. The keyboard shortcuts sheet shows
// it, and so may a settings pane (embedded: its own paddings). Keys recorded
// here go through the sheet's model into the keymap store, so menus and keys
// follow at once. GUI thread only.

#include <memory>

#include <QWidget>

#include "TolvanUI/models/runtime/CoalescedCall.h"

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

class ShortcutsPanel : public QWidget {
    Q_OBJECT
public:
    // Works on the process's keymap store unless given another.
    explicit ShortcutsPanel(bool embedded = false, KeymapStore* store = nullptr, QWidget* parent = nullptr);
    ~ShortcutsPanel() override;

    ShortcutSheetModel& model() const { return *model_; }
    PartForm* form() const { return form_; }
    QLineEdit* filterField() const { return filter_; }
    KeyRecorder* recorder() const { return recorder_; }

    // Builds the form again from the model now (it also does so soon after
    // every change).
    void rebuild();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleRebuild();
    QWidget* keymapRow();
    QWidget* commandRow(const KeyCommand& command);

    std::unique_ptr<ShortcutSheetModel> model_;
    KeyRecorder* recorder_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QLineEdit* filter_ = nullptr;
    PartForm* form_ = nullptr;
    CoalescedCall rebuildOnce_{this, [this] { rebuild(); }};
};

}  // namespace tolvan::ui
