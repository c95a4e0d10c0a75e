/*
 * Checks the static functions that decide what the pairing screen shows. isStarting boils the
 * server's state down to one flag, content takes that flag with the pairing and the setup and
 * picks a page, and buttons turns a page into its buttons. The tests pass these inputs by hand, so
 * an error in one step does not spread into the tests of the next.
 */
#include "TolvanUI/models/devices/PairingScreen.h"

#include <gtest/gtest.h>

#include "TolvanCore/devices/BoxSetup.h"

namespace tolvan::ui {
namespace {

using Kind = ServerState::Kind;

Pairing pairingIn(Pairing::State state) {
    Pairing p;
    p.id = "0123456789abcdef";
    p.code = "ABCDEFGH";
    p.state = std::move(state);
    return p;
}

// Starting covers two stretches: the server coming up, and a running server that still lacks its
// identity or its pairing. {true, Running, true, false} is starting and stops being so once the
// pairing is there. Stopped and Failed are not starting even when the identity is missing.
TEST(PairingScreen, StartingDependsOnRemoteAccessStateAndIdentity) {
    const struct Case {
        bool remoteAccess;
        Kind state;
        bool identity;
        bool pairing;
        bool starting;
    } cases[] = {
        {false, Kind::Starting, true, false, false}, {true, Kind::Starting, true, true, true},
        {true, Kind::Running, false, true, true},    {true, Kind::Stopped, false, false, false},
        {true, Kind::Failed, false, true, false},    {true, Kind::Running, true, false, true},
        {true, Kind::Running, true, true, false},    {true, Kind::Stopped, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.remoteAccess << static_cast<int>(c.state) << c.identity << c.pairing);
        EXPECT_EQ(PairingScreen::isStarting(c.remoteAccess, c.state, c.identity, c.pairing), c.starting);
    }
}

// The order of the checks matters. A device's request shows even with the server off, while a
// waiting pairing needs it: running gives Waiting, a restart gives Starting, neither gives
// RemoteAccessOff. Without a setup even a request is passed over, and the starting flag decides.
TEST(PairingScreen, ContentFollowsThePairingWhileTheSetupExists) {
    const Pairing::Redeemed asks{"Studio iPad", DeviceKind::Ipad, "::ffff:192.168.1.20"};
    const struct Case {
        const char* name;
        std::optional<Pairing> pairing;
        bool setup;
        bool running;
        bool starting;
        PairingContent content;
    } cases[] = {
        {"waiting", pairingIn(Pairing::Waiting{}), true, true, false, PairingContent::Waiting},
        {"waiting needs a running server", pairingIn(Pairing::Waiting{}), true, false, false,
         PairingContent::RemoteAccessOff},
        {"waiting while a restart runs", pairingIn(Pairing::Waiting{}), true, false, true, PairingContent::Starting},
        {"device asks", pairingIn(asks), true, false, false, PairingContent::DeviceAsks},
        {"paired", pairingIn(Pairing::Approved{"D1", "Studio iPad"}), true, true, false, PairingContent::Paired},
        {"denied", pairingIn(Pairing::Denied{}), true, true, false, PairingContent::Denied},
        {"expired", pairingIn(Pairing::Expired{}), true, true, false, PairingContent::Expired},
        {"no setup yet", pairingIn(asks), false, true, true, PairingContent::Starting},
        {"no pairing, off", std::nullopt, true, true, false, PairingContent::RemoteAccessOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PairingScreen::content(c.pairing, c.setup, c.running, c.starting), c.content);
    }
}

TEST(PairingScreen, AReturnNeverLetsADeviceIn) {
    const Pairing asking = pairingIn(Pairing::Redeemed{"Studio iPad", DeviceKind::Ipad, "10.0.0.2"});
    const auto buttons = PairingScreen::buttons(PairingContent::DeviceAsks, asking);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].text, QStringLiteral("Deny"));
    EXPECT_EQ(buttons[0].action, PairingButton::Action::Deny);
    EXPECT_TRUE(buttons[0].takesEscape);
    EXPECT_EQ(buttons[1].text, QStringLiteral("Allow Studio iPad"));
    EXPECT_EQ(buttons[1].action, PairingButton::Action::Allow);
    // Neither button may take Return, or a stray key press could let the device in. Escape goes to
    // Deny, so the quick way out refuses.
    for (const PairingButton& b : buttons) EXPECT_FALSE(b.takesReturn) << b.text.toStdString();

    // Elsewhere the main button takes Return and Cancel takes Escape.
    for (const PairingContent content :
         {PairingContent::Denied, PairingContent::Expired, PairingContent::RemoteAccessOff}) {
        const auto other = PairingScreen::buttons(content, std::nullopt);
        ASSERT_EQ(other.size(), 2u);
        EXPECT_TRUE(other[0].takesEscape);
        EXPECT_TRUE(other[1].takesReturn && other[1].primary);
    }
}

TEST(PairingScreen, TextsOfCodePinAddressesAndRequest) {
    EXPECT_EQ(PairingScreen::codeAccessibleText(QStringLiteral("ABCD-EFGH")), QStringLiteral("Code A B C D - E F G H"));
    // The 64 digits are upper-cased and cut into groups of four, four groups to a line. The 32 a's
    // make 8 groups and fill exactly two lines, so a wrong cut would mix the letters.
    EXPECT_EQ(PairingScreen::pinLines(std::string(32, 'a') + std::string(32, 'b')),
              QStringLiteral("AAAA AAAA AAAA AAAA\nAAAA AAAA AAAA AAAA\nBBBB BBBB BBBB BBBB\nBBBB BBBB BBBB BBBB"));
    EXPECT_EQ(PairingScreen::pinLines(std::nullopt), QString());

    BoxSetup setup;
    setup.url = "https://100.100.1.2:6868";
    setup.alternates = {"https://192.168.1.20:6868", "https://studio.local:6868"};
    // The main address comes first and the alternates keep their order; the scheme goes, the port
    // stays. The label follows from the host: the first lies in the shared range that Tailscale
    // hands out, the second in a private one.
    const std::vector<PairingAddressRow> rows = {
        {QStringLiteral("100.100.1.2:6868"), QStringLiteral("Tailscale")},
        {QStringLiteral("192.168.1.20:6868"), QStringLiteral("Local network")},
        {QStringLiteral("studio.local:6868"), QStringLiteral("Internet")},
    };
    EXPECT_EQ(PairingScreen::addressRows(setup), rows);
    EXPECT_EQ(PairingScreen::qrAccessibleName(setup), QStringLiteral("Pairing code for 100.100.1.2:6868"));

    // The peer comes as an IPv4 address mapped into IPv6. The prefix is dropped from the text, and
    // the label is that of the plain address.
    EXPECT_EQ(PairingScreen::requestLine({"Studio iPad", DeviceKind::Ipad, "::ffff:192.168.1.20"}),
              QStringLiteral("iPad · from 192.168.1.20 · Local network"));
}

}  // namespace
}  // namespace tolvan::ui
