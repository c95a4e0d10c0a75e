#pragma once
// The Devices window: the paired devices with their presence and actions
// (Disconnect, Rename…, Remove…), a way to pair another, and what other
// devices may do on this computer. Draws the devices model and turns each
// click into one model call; the rename prompt and the removal question are
// the model's pending values, shown here.

#include <functional>
#include <memory>

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;

class QVBoxLayout;

namespace tolvan::ui {

class DevicesModel;

class DevicesWindow : public QWidget {
    Q_OBJECT
public:
    // `openPairing` shows the pairing window (for the same local server).
    DevicesWindow(DevicesModel& model, std::function<void(QWidget* parent)> openPairing, QWidget* parent = nullptr);
    ~DevicesWindow() override;

    // The open rename prompt's field and the open removal question, for tests.
    QLineEdit* renameField() const;
    QMessageBox* removeQuestion() const { return removeQuestion_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildRows();
    void rebuildGrants();
    void showRename();
    void showRemove();

    DevicesModel& model_;
    const std::function<void(QWidget*)> openPairing_;
    QVBoxLayout* rows_ = nullptr;
    QVBoxLayout* grants_ = nullptr;
    QPointer<QWidget> renamePrompt_;
    QPointer<QMessageBox> removeQuestion_;
};

}  // namespace tolvan::ui
