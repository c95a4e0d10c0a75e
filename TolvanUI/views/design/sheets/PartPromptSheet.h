#pragma once
// A sheet that asks for one line of text. With Cancel, it edits a copy and
// writes it back only when confirmed, so Cancel (or Escape) leaves the
// caller's text exactly as it was, and the confirming button is off while
// the text is blank. Without Cancel (a note edited in place) every edit
// writes straight through and the button is always on. GUI thread only.

#include <functional>
#include <optional>

#include "TolvanUI/views/design/sheets/PartSheet.h"

class QLineEdit;

namespace tolvan::ui {

class PartPromptSheet : public PartSheet {
    Q_OBJECT
public:
    struct Prompt {
        QString title;
        QString placeholder;
        std::optional<QString> footer;
        QString action;
        bool cancels = true;
    };
    // `read` gives the caller's text, `write` stores a new one; `perform`
    // runs after the confirmed text was written, before the sheet closes.
    PartPromptSheet(const Prompt& prompt, std::function<QString()> read, std::function<void(const QString&)> write,
                    std::function<void()> perform, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    PartButton* confirmButton() const { return confirm_; }
    PartButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The field takes the keys as the sheet opens, its text selected, so
    // typing replaces it without a click first.
    void showEvent(QShowEvent* event) override;

private:
    void updateConfirm();
    void confirm();

    Prompt prompt_;
    std::function<void(const QString&)> write_;
    std::function<void()> perform_;
    QLineEdit* field_ = nullptr;
    PartButton* confirm_ = nullptr;
    PartButton* cancel_ = nullptr;
};

}  // namespace tolvan::ui
