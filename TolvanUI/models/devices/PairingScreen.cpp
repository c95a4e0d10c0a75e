/*
 * Maps a pairing, its setup and the server's condition to the content, buttons and texts of the
 * window, keeping nothing between calls. isStarting() answers the question that content() takes as
 * `starting`, and the content chosen there selects the row that buttons() returns. The remaining
 * functions each format one text or list. Results are snapshots of their arguments, so a caller
 * has to ask again after a change in the pairing or the server.
 */
#include "TolvanUI/models/devices/PairingScreen.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QUrl>

#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanCore/devices/DeviceVia.h"
#include "TolvanCore/devices/HostAddress.h"
#include "TolvanCore/devices/ServerPin.h"
#include "TolvanUI/models/runtime/DisplayText.h"

namespace tolvan::ui {
namespace {

// The text is held as a string_view, which need not end in a null, so its length is passed along
// with the pointer.
QString viaLabel(std::string_view address) {
    const std::string_view text = label(classifyAddress(address));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The three flags are primary, takesReturn and takesEscape, in that order. This button therefore
// answers Escape, leaves Return alone and has the plain look.
PairingButton closeButton(const QString& text) { return {text, PairingButton::Action::Close, false, false, true}; }

}  // namespace

// The order of the tests matters. Remote access being off beats everything, and a running server
// without an identity still counts as starting. Without an identity in any other state the answer
// is false, which lets content() fall to RemoteAccessOff. With an identity, only a missing pairing
// counts: running, identity present and no pairing gives true, as the code is still to come.
bool PairingScreen::isStarting(bool remoteAccess, ServerState::Kind state, bool hasIdentity, bool hasPairing) {
    if (!remoteAccess) return false;
    if (state == ServerState::Kind::Starting) return true;
    if (state == ServerState::Kind::Running && !hasIdentity) return true;
    if (!hasIdentity) return false;
    return !hasPairing;
}

PairingContent PairingScreen::content(const std::optional<Pairing>& pairing, bool hasSetup, bool serverRunning,
                                      bool starting) {
    // Both are needed: a pairing without a setup has no link to show, so it falls through to the
    // choice at the end like no pairing at all.
    if (pairing && hasSetup) {
        // std::visit needs an overload for each alternative of the state, so a state added to
        // Pairing does not compile here until its content is chosen.
        struct Choose {
            bool serverRunning;
            std::optional<PairingContent> operator()(const Pairing::Waiting&) const {
                // No value means that the pairing does not decide. A waiting code on a stopped
                // server then ends as Starting or RemoteAccessOff, while the other states keep
                // their content whether or not the server runs.
                if (!serverRunning) return std::nullopt;
                return PairingContent::Waiting;
            }
            std::optional<PairingContent> operator()(const Pairing::Redeemed&) const {
                return PairingContent::DeviceAsks;
            }
            std::optional<PairingContent> operator()(const Pairing::Approved&) const { return PairingContent::Paired; }
            std::optional<PairingContent> operator()(const Pairing::Denied&) const { return PairingContent::Denied; }
            std::optional<PairingContent> operator()(const Pairing::Expired&) const { return PairingContent::Expired; }
        };
        if (const auto chosen = std::visit(Choose{serverRunning}, pairing->state)) return *chosen;
    }
    return starting ? PairingContent::Starting : PairingContent::RemoteAccessOff;
}

std::vector<PairingButton> PairingScreen::buttons(PairingContent content, const std::optional<Pairing>& pairing) {
    using Action = PairingButton::Action;
    switch (content) {
        case PairingContent::Waiting:
        case PairingContent::Starting: return {closeButton(QStringLiteral("Cancel"))};
        case PairingContent::DeviceAsks: {
            // Filled only from a Redeemed state, the one that carries the name, and passed through
            // DisplayText::deviceName before it reaches the button.
            QString name;
            if (pairing) {
                if (const auto* redeemed = std::get_if<Pairing::Redeemed>(&pairing->state))
                    name = DisplayText::deviceName(QString::fromStdString(redeemed->name));
            }
            // Escape means Deny here, not Close, and Allow has the emphasised look without taking
            // Return. Keep the two apart when changing the flags.
            return {{QStringLiteral("Deny"), Action::Deny, false, false, true},
                    {QStringLiteral("Allow ") + name, Action::Allow, true, false, false}};
        }
        case PairingContent::Paired: return {{QStringLiteral("Done"), Action::Close, true, true, false}};
        case PairingContent::Denied:
        case PairingContent::Expired:
            return {closeButton(QStringLiteral("Cancel")),
                    {QStringLiteral("New Code"), Action::NewCode, true, true, false}};
        case PairingContent::RemoteAccessOff:
            return {closeButton(QStringLiteral("Cancel")),
                    {QStringLiteral("Turn On Remote Access"), Action::TurnOnRemoteAccess, true, true, false}};
    }
    // Reached only by a value outside the enumerators, as each case above returns.
    return {};
}

// Relies on ServerPin::hex() putting spaces between its groups. Ten groups would give lines of
// four, four and two, because mid() stops at the end of the list. When there are no groups the
// loop does not run and the result is empty.
QString PairingScreen::pinLines(const std::optional<std::string>& pin) {
    const QStringList groups =
        QString::fromStdString(ServerPin::hex(pin.value_or(std::string()))).split(u' ', Qt::SkipEmptyParts);
    QStringList lines;
    for (qsizetype i = 0; i < groups.size(); i += 4) lines << groups.mid(i, 4).join(u' ');
    return lines.join(u'\n');
}

QString PairingScreen::codeAccessibleText(const QString& displayCode) {
    QStringList characters;
    for (const QChar c : displayCode) characters << QString(c);
    return QStringLiteral("Code ") + characters.join(u' ');
}

std::vector<PairingAddressRow> PairingScreen::addressRows(const BoxSetup& setup) {
    std::vector<PairingAddressRow> rows;
    for (const std::string& url : setup.addresses()) {
        // The network is judged by the host alone: host() leaves out the scheme and port, and the
        // brackets of an IPv6 literal. The visible label is made from the whole URL instead.
        const QString host = QUrl(QString::fromStdString(url)).host(QUrl::FullyEncoded);
        rows.push_back({QString::fromStdString(BoxSetup::hostLabel(url)), viaLabel(host.toStdString())});
    }
    return rows;
}

QString PairingScreen::qrAccessibleName(const BoxSetup& setup) {
    return QStringLiteral("Pairing code for ") + QString::fromStdString(BoxSetup::hostLabel(setup.url));
}

QString PairingScreen::waitingNote(Timestamp expiresAt) {
    // The expiry is an absolute instant in milliseconds, shown in this computer's time zone. Only
    // the time of day is kept, without a date.
    const QTime time = QDateTime::fromMSecsSinceEpoch(expiresAt.millisSinceEpoch).toLocalTime().time();
    return QStringLiteral(
               "Waiting for a device… The code works once, until %1. You allow the device here before it "
               "gets its own key.")
        .arg(QLocale().toString(time, QLocale::ShortFormat));
}

// The address shown goes through unmapIPv4(), while the network label is worked out from the
// address as the pairing holds it.
QString PairingScreen::requestLine(const Pairing::Redeemed& redeemed) {
    const std::string_view kind = label(redeemed.kind);
    return QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())) + QStringLiteral(" · from ") +
           QString::fromStdString(unmapIPv4(redeemed.address)) + QStringLiteral(" · ") + viaLabel(redeemed.address);
}

QString PairingScreen::remoteAccessOffText(int port) {
    // A plain %1 formats the number without the locale's group separators, so port 6868 does not
    // turn into "6,868".
    return QStringLiteral(
               "Devices reach this computer over HTTPS on port %1, with its own certificate and a key of "
               "their own. Turning it on listens on every network this computer is on.")
        .arg(port);
}

}  // namespace tolvan::ui
