/*
 * Tests the pair command's choice of colour, its refusal without a box, and the whole pairing with
 * a running one. The command prints, reads answers and looks up variables through PairCommand::Io,
 * so a test can play the person at the terminal. In the full pairing the output callback also
 * starts the device, once the command says it is waiting. The result is then checked from both
 * ends: the command's status and text, and the grant or error the device receives.
 */
#include "TolvanDaemon/cli/PairCommand.h"

#include <future>
#include <sstream>

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/client/remote/RemoteDeviceClient.h"
#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanDaemon/devices/DeviceStore.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"

namespace tolvan {
namespace {

using testing::RunningBox;

// The returned function owns the map, so it outlives the arguments it was made from. A variable
// set to an empty text is returned as such and stays distinct from one that is not set.
SocketLookup::Environment environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
        const auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(PairCommand, ColoursTheQRCodeOnlyOnATerminalWithoutNoColor) {
    const struct {
        const char* name;
        bool terminal;
        std::map<std::string, std::string> variables;
        bool color;
    } cases[] = {
        {"terminal", true, {}, true},
        {"terminal, NO_COLOR set", true, {{"NO_COLOR", "1"}}, false},
        {"terminal, NO_COLOR empty", true, {{"NO_COLOR", ""}}, false},
        {"redirected", false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Colour needs a terminal and no NO_COLOR at all: the variable counts by being set,
        // whatever its value.
        EXPECT_EQ(PairCommand::colorWanted(c.terminal, environment(c.variables)), c.color);
    }
}

TEST(PairCommand, WithoutAnAdminSocketNothingIsAsked) {
    testing::TempDir dir;
    const std::string path = (dir / "sock" / "tolvand.sock").string();
    std::string out;
    std::ostringstream err;
    const PairCommand::Io io{.out = [&](const std::string& text) { out += text; },
                             .readLine = [] { return std::optional<std::string>(); },
                             .environment = environment({})};
    // No socket is named by option or variable, so the path falls back to the data folder, where
    // none exists.
    EXPECT_EQ(PairCommand::run({.data = dir.path().string()}, io, err, false), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.str(), "\ntolvand: no box at " + path +
                             ": start one (tolvand), or pass --socket. the desktop app has no admin socket, use its "
                             "Server → Devices…\n");
}

// A real box; a device presents the setup's secret as soon as the command
// waits, and the person at the terminal answers (or not).
TEST(PairCommand, TheAnswerAtTheTerminalDecides) {
    // The answer is taken without regard to case or surrounding blanks, so " YES\t" allows the
    // device. End of input counts as a refusal.
    const struct {
        const char* name;
        bool yes;
        std::optional<std::string> answer;  // none: end of input
        int status;
        const char* report;
    } cases[] = {
        {"--yes", true, std::nullopt, 0, ""},
        {"answered yes", false, " YES\t", 0, ""},
        {"end of input", false, std::nullopt, 1,
         "\ntolvand: not allowed: \"Phone\" was refused, the code is used up\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new box for each case, so no device or used code carries over.
        RunningBox box;
        std::string out;
        int asked = 0;
        std::future<PairGranted> device;
        const PairCommand::Io io{
            .out =
                [&](const std::string& text) {
                    out += text;
                    if (text.find("waiting for a device") == std::string::npos) return;
                    // The search runs over everything printed so far, since the setup may have
                    // come in an earlier piece than the waiting line. What lies between the marker
                    // and the next newline is the setup.
                    const std::string marker = "or paste the setup: ";
                    const std::size_t from = out.find(marker) + marker.size();
                    const auto setup = BoxSetup::parsing(out.substr(from, out.find('\n', from) - from));
                    // A failed assertion leaves only this callback, not the test; the check of
                    // device.valid() further down then stops the test.
                    ASSERT_TRUE(setup);
                    const PairRedeem redeem{.code = setup->code, .name = "Phone", .kind = DeviceKind::Iphone};
                    // The device needs a thread of its own: its call ends only when the pairing is
                    // decided, and the decision comes after this callback returns. The values are
                    // captured by copy because setup and redeem are gone by then.
                    device = std::async(std::launch::async, [redeem, url = setup->url] {
                        return RemoteDeviceClient::pair(redeem, url, {});
                    });
                },
            .readLine =
                [&] {
                    ++asked;
                    return c.answer;
                },
            .environment = environment({{"TOLVAN_SOCKET", (box.dir / "sock" / "tolvand.sock").string()}})};
        std::ostringstream err;
        const int status = PairCommand::run({.data = "/nowhere", .name = "Phone", .yes = c.yes}, io, err, false);
        EXPECT_EQ(status, c.status) << err.str();
        EXPECT_EQ(err.str(), c.report);
        EXPECT_EQ(asked, c.yes ? 0 : 1);
        EXPECT_EQ(out.find("allow it to use this box ? [y/N] ") != std::string::npos, !c.yes);
        EXPECT_EQ(out.find("allowed (--yes)\n") != std::string::npos, c.yes);
        // Calling get() on a future that was never started is undefined, so the test must stop
        // here.
        ASSERT_TRUE(device.valid());
        if (c.status == 0) {
            const PairGranted grant = device.get();
            EXPECT_NE(out.find("paired \"Phone\" (id " + grant.deviceID + "). remove it with: tolvand devices remove " +
                               grant.deviceID + "\n"),
                      std::string::npos)
                << out;
            EXPECT_TRUE(box.services->devices->device(grant.deviceID));
        } else {
            try {
                // get() rethrows on this thread what the device's call threw on its own.
                device.get();
                ADD_FAILURE() << "the device got in";
            } catch (const APIError& error) {
                EXPECT_EQ(error.code, "pairing_denied");
            }
        }
    }
}

}  // namespace
}  // namespace tolvan
