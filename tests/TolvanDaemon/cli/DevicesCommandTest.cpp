/*
 * Runs a table of device subcommands against one RunningBox, so each step works on the device list
 * the earlier steps left. DevicesCommand::run finds the box through the injected environment, and
 * its output and errors are gathered and compared with the step's row. The order counts: the
 * rename makes "Tablet" the name the disconnect finds, and the last list is empty because the
 * remove came before it.
 */
#include "TolvanDaemon/cli/DevicesCommand.h"

#include <sstream>

#include <gtest/gtest.h>

#include "tests/TolvanDaemon/routes/RunningBox.h"

namespace tolvan {
namespace {

using testing::RunningBox;
using Action = DevicesCommandOptions::Action;

// The four subcommands one after another against a real box whose admin
// socket is found through TOLVAN_SOCKET.
TEST(DevicesCommand, ListsRenamesDisconnectsAndRemoves) {
    RunningBox box;
    const std::string socket = (box.dir / "sock" / "tolvand.sock").string();
    const auto environment = [&](const std::string& name) -> std::optional<std::string> {
        if (name == "TOLVAN_SOCKET") return socket;
        return std::nullopt;
    };
    const struct {
        const char* name;
        DevicesCommandOptions options;
        int status;
        std::string out;  // the whole output, or a part of it for the first list
        std::string err;
    } steps[] = {
        {"list", {.action = Action::List}, 0, "00000000000000a1  Pad   iPad  ", ""},
        {"rename by name",
         {.action = Action::Rename, .device = "pad", .name = " Tablet "},
         0,
         "renamed 00000000000000a1 to \"Tablet\"\n",
         ""},
        {"disconnect",
         {.action = Action::Disconnect, .device = "TABLET"},
         0,
         "disconnected TABLET: its connections are closed, it may connect again with its key\n",
         ""},
        {"remove nobody", {.action = Action::Remove, .device = "nobody"}, 1, "", "\ntolvand: no device nobody\n"},
        {"rename to nothing",
         {.action = Action::Rename, .device = "Tablet", .name = ""},
         1,
         "",
         "\ntolvand: a device needs a name\n"},
        {"remove",
         {.action = Action::Remove, .device = "00000000000000a1"},
         0,
         "removed 00000000000000a1: its key no longer opens this box, it has to pair again\n",
         ""},
        {"list nothing", {.action = Action::List}, 0, "no paired devices. pair one: tolvand pair\n", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        std::string out;
        std::ostringstream err;
        DevicesCommandOptions options = step.options;
        // This folder does not lead to the box, so a step can reach it only through the socket
        // from the environment.
        options.data = "/nowhere";
        EXPECT_EQ(DevicesCommand::run(
                      options, [&](const std::string& text) { out += text; }, err, environment),
                  step.status);
        // Only the first list prints a table. Its expected text starts with the id's zeros, while
        // the last list's starts with "no paired devices" and goes to the exact comparison. The
        // table is checked by its header and the start of its row, which leaves the columns after
        // KIND open.
        if (step.options.action == Action::List && step.status == 0 && step.out.starts_with("0000")) {
            EXPECT_EQ(out.rfind("ID                NAME  KIND  PAIRED      LAST SEEN  VIA  ADDRESS\n", 0), 0u) << out;
            EXPECT_NE(out.find(step.out), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, step.out);
        }
        EXPECT_EQ(err.str(), step.err);
    }
    // The removal holds at the device door too: the same box now answers 401 there.
    EXPECT_EQ(box.request(RunningBox::Door::Device, "GET", "/v1/devices/self").status, 401);
}

}  // namespace
}  // namespace tolvan
