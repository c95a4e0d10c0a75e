#pragma once
// The "Pair a Device" dialog: one page per content of the pairing model
// (waiting with the QR code, a device asking, paired, denied, expired,
// starting, remote access off) and the content's buttons. Closing it in any
// way cancels its pairing. Escape acts as the content's escape button (Deny
// while a device asks); Return only where a button takes it.

#include <functional>
#include <memory>

#include <QDialog>

class QLabel;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;

namespace tolvan::ui {

class Clock;
class LocalServer;
class PairingController;
class QRCodeView;
class SystemActions;

class PairingWindow : public QDialog {
    Q_OBJECT
public:
    PairingWindow(LocalServer& server, SystemActions& actions, Clock& clock, QWidget* parent = nullptr);
    ~PairingWindow() override;

    PairingController& controller() { return *controller_; }
    QRCodeView& qrCode() { return *qr_; }
    // The buttons of the current content, left to right.
    QList<QPushButton*> buttons() const;

    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void build();
    void refresh();
    void refreshButtons();
    // Gives the pages the height of the tallest of them, so the window keeps
    // its height from state to state.
    void fitPages();

    std::unique_ptr<PairingController> controller_;
    QStackedWidget* pages_ = nullptr;
    QWidget* box_ = nullptr;
    int pagesHeight_ = 0;  // the tallest the pages have needed
    QRCodeView* qr_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* addresses_ = nullptr;
    QLabel* networks_ = nullptr;
    QLabel* certificate_ = nullptr;
    QLabel* waitingNote_ = nullptr;
    QLabel* askIcon_ = nullptr;
    QLabel* askName_ = nullptr;
    QLabel* askLine_ = nullptr;
    QLabel* pairedIcon_ = nullptr;
    QLabel* pairedName_ = nullptr;
    QLabel* offText_ = nullptr;
    QLabel* offFailure_ = nullptr;
    QPushButton* copyLink_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
    QList<QPushButton*> buttons_;
    bool closing_ = false;
};

}  // namespace tolvan::ui
