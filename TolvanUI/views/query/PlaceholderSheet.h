#pragma once
// The sheet that asks for the values of a statement's placeholders: the
// statement on top, one row per name (the name, a field), the note that the
// values go as parameters, and Cancel and Run (or Explain). Return answers
// Run, Escape Cancel; each question is answered once. Run hands the values
// to the owner and leaves the sheet open until the owner's question ends;
// Cancel, Escape or any other dismissal calls `cancel` and closes it. A
// window-modal dialog opened with open(). The typed values are never logged.
// GUI thread only.

#include <functional>
#include <map>
#include <string>

#include "TolvanUI/models/query/PlaceholderSheetState.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/views/design/sheets/PartSheet.h"

class QLabel;
class QLineEdit;

namespace tolvan::ui {

class PlaceholderSheet : public PartSheet {
    Q_OBJECT
public:
    using Values = PlaceholderSheetState::Values;
    using Run = std::function<void(const PlaceholderAsk& ask, const Values& values)>;

    PlaceholderSheet(PlaceholderAsk ask, const Values& remembered, const EditorFontChoices& font, Run run,
                     std::function<void()> cancel, QWidget* parent = nullptr);

    const PlaceholderSheetState& state() const { return state_; }
    QLineEdit* field(const std::string& name) const;
    QLabel* label(const std::string& name) const;
    QLabel* header() const { return header_; }
    PartButton* runButton() const { return run_; }
    PartButton* cancelButton() const { return cancel_; }
    bool answered() const { return answered_; }

    void runNow();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    PlaceholderSheetState state_;
    Run onRun_;
    std::function<void()> onCancel_;
    bool answered_ = false;
    QLabel* header_ = nullptr;
    std::map<std::string, QLineEdit*> fields_;
    std::map<std::string, QLabel*> labels_;
    PartButton* run_ = nullptr;
    PartButton* cancel_ = nullptr;
};

}  // namespace tolvan::ui
