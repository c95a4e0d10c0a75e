#pragma once
// The sheet that adds a database connection to the window's box, or edits,
// tests and removes a saved one. It draws what its ConnectionSheetState
// says: the form, the footer with Remove…, Test, the result line, Cancel and
// Add or Save, and the removal question. Closing it never cancels a save,
// test or removal the state has started. GUI thread only.

#include <string>

#include <QMessageBox>
#include <QPointer>

#include "TolvanUI/models/connections/ConnectionSheetState.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"
#include "TolvanUI/models/scope/ConnectionAreas.h"
#include "TolvanUI/views/design/sheets/PartSheet.h"

class QLabel;
class QMessageBox;

namespace tolvan::ui {

class ConnectionSheetForm;
class SystemActions;

class ConnectionSheet : public PartSheet {
    Q_OBJECT
public:
    // `actions` picks the files; without it the pick buttons do nothing.
    ConnectionSheet(const ConnectionAreas& areas, SystemActions* actions, ConnectionSheetState::Inputs inputs,
                    QWidget* parent = nullptr);
    ~ConnectionSheet() override;

    ConnectionSheetState& state() const { return *state_; }
    ConnectionSheetForm* form() const { return form_; }
    PartButton* removeButton() const { return remove_; }
    PartButton* testButton() const { return test_; }
    QLabel* resultLabel() const { return result_; }
    PartButton* cancelButton() const { return cancel_; }
    PartButton* saveButton() const { return save_; }
    QMessageBox* removalAlert() const { return alert_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Shape {
        std::string kind;
        bool more = false;
        bool ownBox = false;
        bool operator==(const Shape&) const = default;
    };
    Shape shape() const;
    void showState();
    void rebuild();
    void fitHeight();
    void queueFit();
    void showResult();
    void presentRemoval();
    void chooseFile();
    void readProjectEnv();
    void runSave();

    SystemActions* actions_;
    // A child: a save still running when the sheet closes goes on in the
    // window's model and still calls the opener's `saved`.
    ConnectionSheetState* state_ = nullptr;
    ConnectionSheetForm* form_ = nullptr;
    Shape shape_;
    CoalescedCall rebuildOnce_{this, [this] { rebuild(); }};
    CoalescedCall fitOnce_{this, [this] { fitHeight(); }};
    int steadyHeight_ = 0;  // the tallest the sheet has been while open
    PartButton* remove_ = nullptr;
    PartButton* test_ = nullptr;
    QLabel* result_ = nullptr;
    PartButton* cancel_ = nullptr;
    PartButton* save_ = nullptr;
    QPointer<QMessageBox> alert_;
};

}  // namespace tolvan::ui
