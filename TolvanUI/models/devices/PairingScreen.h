#pragma once
// What the pairing window shows: which of its contents, its buttons, and the
// texts built from the pairing and its setup. Pure functions; the pairing
// controller feeds them its state and the view draws the result.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/devices/Pairing.h"
#include "TolvanUI/models/scope/ServerState.h"

namespace tolvan {
struct BoxSetup;
}  // namespace tolvan

namespace tolvan::ui {

enum class PairingContent { Waiting, DeviceAsks, Paired, Denied, Expired, Starting, RemoteAccessOff };

struct PairingButton {
    enum class Action { Close, Deny, Allow, NewCode, TurnOnRemoteAccess };
    QString text;
    Action action = Action::Close;
    bool primary = false;  // the emphasised look
    bool takesReturn = false;
    bool takesEscape = false;
    bool operator==(const PairingButton&) const = default;
};

struct PairingAddressRow {
    QString hostPort;  // "192.168.1.20:6868"
    QString network;   // "Local network"
    bool operator==(const PairingAddressRow&) const = default;
};

struct PairingScreen {
    PairingScreen() = delete;

    // Whether the window should say that remote access is on its way.
    static bool isStarting(bool remoteAccess, ServerState::Kind state, bool hasIdentity, bool hasPairing);

    // The content for the current pairing (none when the window has none or
    // the server forgot it) and whether a setup link exists. A waiting code
    // is offered only while the server runs: nobody could redeem it otherwise.
    static PairingContent content(const std::optional<Pairing>& pairing, bool hasSetup, bool serverRunning,
                                  bool starting);

    // Left to right. While a device asks, no button takes Return: a stray
    // Return must never let a device in.
    static std::vector<PairingButton> buttons(PairingContent content, const std::optional<Pairing>& pairing);

    // The pin upper-cased in groups of four, four groups per line.
    static QString pinLines(const std::optional<std::string>& pin);
    // "Code A B C D - E F G H": read out character by character.
    static QString codeAccessibleText(const QString& displayCode);
    static std::vector<PairingAddressRow> addressRows(const BoxSetup& setup);
    static QString qrAccessibleName(const BoxSetup& setup);

    static QString waitingNote(Timestamp expiresAt);
    // "iPad · from 192.168.1.20 · Local network"
    static QString requestLine(const Pairing::Redeemed& redeemed);
    static QString remoteAccessOffText(int port);

    static constexpr int kWidth = 480;
    static constexpr int kQRSide = 248;
};

}  // namespace tolvan::ui
