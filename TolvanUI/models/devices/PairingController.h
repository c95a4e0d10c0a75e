#pragma once
// The pairing window's model: opens one pairing at a time on the local
// server, follows it until a device redeems it, lets the user allow or deny
// that device, turns remote access on when it is off, and cancels its
// pairing when the window goes. A copied setup link does not outlive its
// pairing on the clipboard.
//
// GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanUI/models/devices/PairingScreen.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

class Clock;
class LocalServer;
class SystemActions;

class PairingController : public QObject {
    Q_OBJECT
public:
    // `clipboardText` reads the clipboard's current text.
    PairingController(LocalServer& server, SystemActions& actions, Clock& clock, std::function<QString()> clipboardText,
                      QObject* parent = nullptr);
    // Forgets the pairing, as disappeared() does.
    ~PairingController() override;

    const LocalServer& server() const { return server_; }
    const std::optional<std::string>& pairingID() const { return pairingID_; }
    // The server's copy of this window's pairing.
    std::optional<Pairing> pairing() const;
    std::optional<BoxSetup> setup() const;
    bool isStarting() const;
    PairingContent content() const;
    std::vector<PairingButton> buttons() const;
    // The setup link as text; empty without a setup.
    QString link() const;
    // What the page for remote access being off shows: its text, and the
    // server's failure, which shows only while the server has failed.
    struct OffPage {
        QString text;
        std::optional<QString> failure;
        bool failureShown = false;
    };
    OffPage offPage() const;

    // The window came on screen: a code at once when remote access is on.
    void appeared();
    // The window went, however it closed: its pairing is cancelled.
    void disappeared();

    void trigger(PairingButton::Action action);
    void newCode();
    void makeCodeIfNeeded();
    void turnOnRemoteAccess();
    void allow();
    void deny();
    void copyLink();

Q_SIGNALS:
    // Anything the window shows may have changed.
    void changed();
    void closeRequested();

private:
    void serverChanged();
    void forgetCurrent();
    void withdrawCopiedLink();
    void scheduleExpiryRefresh();

    LocalServer& server_;
    SystemActions& actions_;
    Clock& clock_;
    const std::function<QString()> clipboardText_;

    std::optional<std::string> pairingID_;
    bool hadIdentity_ = false;
    bool shown_ = false;
    QString copiedLink_;  // what copyLink() put on the clipboard for the current pairing
    TaskHandle<> expiryRefresh_;
    std::optional<std::pair<std::string, std::int64_t>> expiryKey_;
};

}  // namespace tolvan::ui
