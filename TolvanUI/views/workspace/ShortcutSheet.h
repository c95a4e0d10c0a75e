#pragma once
// The keyboard shortcuts sheet: every command that can have a key, in the
// keymap's groups, each with its key in a key cap ("None" without one).
// Read-only; Done or Escape closes it. GUI thread only.

#include "TolvanUI/views/design/PartSheet.h"

namespace tolvan::ui {

class PartForm;

class ShortcutSheet : public PartSheet {
    Q_OBJECT
public:
    explicit ShortcutSheet(QWidget* parent = nullptr);

    PartForm* form() const { return form_; }
    PartButton* doneButton() const { return done_; }

private:
    PartForm* form_ = nullptr;
    PartButton* done_ = nullptr;
};

}  // namespace tolvan::ui
