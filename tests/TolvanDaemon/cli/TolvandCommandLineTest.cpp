/*
 * Covers two stages of starting tolvand: TolvandCommandLine turns arguments into a chosen command
 * with its options, and ServePlan turns serve options into paths, a TLS decision and the lines to
 * print. Parsing yields either no status, meaning the chosen command should run, or an exit status
 * that ends the program. The options are meaningful in the first case only, so the tables here
 * stop checking a row once a status is expected. ServePlan is tested straight from options,
 * without a parser, and takes the socket path limit as an argument.
 */
#include "TolvanDaemon/cli/TolvandCommandLine.h"

#include <sstream>

#include <gtest/gtest.h>

#include "TolvanDaemon/server/Daemon.h"

namespace tolvan {
namespace {

TEST(TolvandCommandLine, ParsesServeAsTheDefault) {
    // Asked from Daemon at run time, because the default folder can differ between machines; rows
    // without --data expect exactly this value.
    const std::string defaultData = Daemon::defaultDataDirectory().string();
    const struct {
        std::vector<std::string> args;
        // No value means parsing succeeded and the command should run. 0 stands for help or
        // version, which end the program without an error, and kUsage for arguments that were
        // refused.
        std::optional<int> status;
        // Fields a row leaves out take the defaults declared in ServeOptions, so a row such as
        // --port 7000 also checks that host, socket and the switches stay untouched.
        ServeOptions expected;
    } cases[] = {
        {{}, std::nullopt, {.data = defaultData}},
        {{"serve"}, std::nullopt, {.data = defaultData}},
        {{"--port", "7000"}, std::nullopt, {.port = 7000, .data = defaultData}},
        {{"serve", "--host", "0.0.0.0", "--insecure-http", "--data", "/d"},
         std::nullopt,
         {.host = "0.0.0.0", .data = "/d", .insecureHttp = true}},
        {{"--socket", "/s/a.sock", "--no-tcp"},
         std::nullopt,
         {.data = defaultData, .socket = "/s/a.sock", .noTcp = true}},
        {{"--no-socket"}, std::nullopt, {.data = defaultData, .noSocket = true}},
        {{"--no-socket", "--no-tcp"},
         TolvandCommandLine::kUsage,
         {.data = defaultData, .noSocket = true, .noTcp = true}},
        {{"--port", "70000"}, TolvandCommandLine::kUsage, {.data = defaultData}},
        {{"--port", "x"}, TolvandCommandLine::kUsage, {.data = defaultData}},
        {{"--bogus"}, TolvandCommandLine::kUsage, {.data = defaultData}},
        {{"-p", "1"}, TolvandCommandLine::kUsage, {.data = defaultData}},
        {{"--help"}, 0, {.data = defaultData}},
        {{"serve", "--help"}, 0, {.data = defaultData}},
        {{"--version"}, 0, {.data = defaultData}},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        // A new parser per row, so options set by one row can't show up in the next.
        TolvandCommandLine commandLine;
        std::ostringstream out, err;
        EXPECT_EQ(commandLine.parse(c.args, out, err), c.status) << err.str();
        // Refused rows end here, so the options they list are never compared. With --port 70000,
        // above the highest TCP port 65535, only the kUsage status counts.
        if (c.status && *c.status != 0) continue;
        // Help and version have to write to the output stream, not only to the error stream.
        if (c.status) {
            EXPECT_FALSE(out.str().empty());
            continue;
        }
        const ServeOptions& got = commandLine.serveOptions();
        EXPECT_EQ(got.host, c.expected.host);
        EXPECT_EQ(got.port, c.expected.port);
        EXPECT_EQ(got.data, c.expected.data);
        EXPECT_EQ(got.socket, c.expected.socket);
        EXPECT_EQ(got.noSocket, c.expected.noSocket);
        EXPECT_EQ(got.noTcp, c.expected.noTcp);
        EXPECT_EQ(got.insecureHttp, c.expected.insecureHttp);
    }
}

// Here serve must lose its place as the default: once pair or devices is named, exactly that
// command is chosen and its own options are filled.
TEST(TolvandCommandLine, ParsesPairAndTheDeviceCommands) {
    const std::string defaultData = Daemon::defaultDataDirectory().string();
    using Action = DevicesCommandOptions::Action;
    const struct {
        std::vector<std::string> args;
        std::optional<int> status;
        const char* chosen;  // "pair" or "devices" when parsed
        PairCommandOptions pair;
        // The bare devices row names Action::List outright. The rows with --socket or list leave
        // the action out and so compare against the default of DevicesCommandOptions.
        DevicesCommandOptions devices;
    } cases[] = {
        {{"pair"}, std::nullopt, "pair", {.data = defaultData}, {}},
        {{"pair", "--yes", "--no-qr", "--name", "Kitchen iPad", "--socket", "/s/a.sock", "--data", "/d"},
         std::nullopt,
         "pair",
         {.socket = "/s/a.sock", .data = "/d", .name = "Kitchen iPad", .yes = true, .noQr = true},
         {}},
        {{"pair", "extra"}, TolvandCommandLine::kUsage, "", {}, {}},
        {{"pair", "--help"}, 0, "", {}, {}},
        {{"devices"}, std::nullopt, "devices", {}, {.action = Action::List, .data = defaultData}},
        {{"devices", "--socket", "/s"}, std::nullopt, "devices", {}, {.socket = "/s", .data = defaultData}},
        {{"devices", "list", "--data", "/d"}, std::nullopt, "devices", {}, {.data = "/d"}},
        {{"devices", "rename", "My Pad", "Kitchen"},
         std::nullopt,
         "devices",
         {},
         {.action = Action::Rename, .data = defaultData, .device = "My Pad", .name = "Kitchen"}},
        {{"devices", "disconnect", "a1"},
         std::nullopt,
         "devices",
         {},
         {.action = Action::Disconnect, .data = defaultData, .device = "a1"}},
        {{"devices", "remove", "--socket", "/s", "a1"},
         std::nullopt,
         "devices",
         {},
         {.action = Action::Remove, .socket = "/s", .data = defaultData, .device = "a1"}},
        {{"devices", "remove"}, TolvandCommandLine::kUsage, "", {}, {}},
        {{"devices", "rename", "a1"}, TolvandCommandLine::kUsage, "", {}, {}},
        {{"devices", "forget", "a1"}, TolvandCommandLine::kUsage, "", {}, {}},
        {{"devices", "--help"}, 0, "", {}, {}},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        TolvandCommandLine commandLine;
        std::ostringstream out, err;
        EXPECT_EQ(commandLine.parse(c.args, out, err), c.status) << err.str();
        // Both kinds of status stop here, help as well as usage errors, which is why those rows
        // can leave their option columns empty.
        if (c.status) continue;
        EXPECT_FALSE(commandLine.serveChosen());
        // Both flags are compared on every parsed row, so a pair row also proves that devices was
        // not chosen, and the other way round.
        EXPECT_EQ(commandLine.pairChosen(), std::string(c.chosen) == "pair");
        EXPECT_EQ(commandLine.devicesChosen(), std::string(c.chosen) == "devices");
        if (commandLine.pairChosen()) {
            const PairCommandOptions& got = commandLine.pairOptions();
            EXPECT_EQ(got.socket, c.pair.socket);
            EXPECT_EQ(got.data, c.pair.data);
            EXPECT_EQ(got.name, c.pair.name);
            EXPECT_EQ(got.yes, c.pair.yes);
            EXPECT_EQ(got.noQr, c.pair.noQr);
        } else {
            // The device and the new name are told apart by position: rename "My Pad" "Kitchen"
            // gives device "My Pad" and name "Kitchen". The remove row puts --socket /s before a1,
            // so an option between the action and the device must not be taken for the device.
            const DevicesCommandOptions& got = commandLine.devicesOptions();
            EXPECT_EQ(got.action, c.devices.action);
            EXPECT_EQ(got.socket, c.devices.socket);
            EXPECT_EQ(got.data, c.devices.data);
            EXPECT_EQ(got.device, c.devices.device);
            EXPECT_EQ(got.name, c.devices.name);
        }
    }
}

TEST(TolvandCommandLine, ParsesMcp) {
    const std::string defaultData = Daemon::defaultDataDirectory().string();
    const struct {
        std::vector<std::string> args;
        std::optional<int> status;
        // Without --socket this has to stay nullopt, not an empty string or a path worked out
        // early, so that a caller can tell that nothing was given.
        std::optional<std::string> socket;
        std::string data;
    } cases[] = {
        {{"mcp"}, std::nullopt, std::nullopt, defaultData},
        {{"mcp", "--data", "/d"}, std::nullopt, std::nullopt, "/d"},
        {{"mcp", "--socket", "/s/agent.sock"}, std::nullopt, "/s/agent.sock", defaultData},
        {{"mcp", "--port", "1"}, TolvandCommandLine::kUsage, std::nullopt, defaultData},
        {{"mcp", "--help"}, 0, std::nullopt, defaultData},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        TolvandCommandLine commandLine;
        std::ostringstream out, err;
        EXPECT_EQ(commandLine.parse(c.args, out, err), c.status) << err.str();
        // For help and for the refused --port the socket and data columns are not compared.
        if (c.status) continue;
        EXPECT_TRUE(commandLine.mcpChosen());
        // An agent's server must never fall through to serving a box.
        EXPECT_FALSE(commandLine.serveChosen());
        EXPECT_EQ(commandLine.mcpSocket(), c.socket);
        EXPECT_EQ(commandLine.mcpData(), c.data);
    }
}

TEST(TolvandCommandLine, VersionAndValidationTexts) {
    TolvandCommandLine commandLine;
    std::ostringstream out, err;
    EXPECT_EQ(commandLine.parse({"--version"}, out, err), 0);
    // Only the end of the text is pinned, so the version number before it can change without
    // touching this test, while a new protocol number has to be changed here too.
    EXPECT_NE(out.str().find(" (protocol 4)"), std::string::npos) << out.str();

    TolvandCommandLine both;
    std::ostringstream out2, err2;
    // The returned status is dropped because the table of serve cases already expects kUsage for
    // this pair of switches; what matters here is the reason on the error stream.
    both.parse({"--no-socket", "--no-tcp"}, out2, err2);
    EXPECT_NE(err2.str().find("--no-socket and --no-tcp leave nothing to listen on"), std::string::npos);
}

// Gives the form of a planned line: program name in front, newline at the end. ServePlan has to
// deliver both itself, since the lines are compared whole.
std::string line(const std::string& text) { return "tolvand: " + text + "\n"; }

// Host, switches and socket options are combined here because they affect one another: --no-tcp
// drops TLS whatever the host, and --no-socket overrides a path given with --socket.
TEST(ServePlan, ChoosesSecurityAndSockets) {
    const std::size_t max = Daemon::kMaxSocketPathBytes;
    const struct {
        const char* name;
        ServeOptions options;
        bool tls;
        std::optional<std::string> socket;
        // The agent socket takes its folder from the admin socket and not from the data folder:
        // /run/x/admin.sock gives /run/x/agent.sock even though data is /d.
        std::optional<std::string> agent;
        std::vector<std::string> transport;
        // Order and number count, as whole vectors are compared: admin line, agent line, then the
        // pairing hint. The hint goes away without TCP, and without sockets a single line about
        // pairing replaces all three.
        std::vector<std::string> sockets;
    } cases[] = {
        {"defaults",
         {.data = "/d"},
         false,
         "/d/sock/tolvand.sock",
         "/d/sock/agent.sock",
         {},
         {line("admin socket /d/sock/tolvand.sock (tolvand pair, tolvand devices; curl --unix-socket "
               "/d/sock/tolvand.sock http://localhost/v1/repos)"),
          line("agent socket /d/sock/agent.sock, read-only (tolvand mcp; queries only on connections that allow "
               "agents)"),
          line("pair a device: tolvand pair")}},
        {"every address makes tls",
         {.host = "0.0.0.0", .data = "/d", .noSocket = true},
         true,
         std::nullopt,
         std::nullopt,
         {},
         {line("no admin socket, so no pairing: only devices paired before get in")}},
        {"insecure http warns instead",
         {.host = "0.0.0.0", .data = "/d", .noSocket = true, .insecureHttp = true},
         false,
         std::nullopt,
         std::nullopt,
         {line("plain http on 0.0.0.0, device keys are not encrypted on the way")},
         {line("no admin socket, so no pairing: only devices paired before get in")}},
        {"localhost with insecure http says nothing",
         {.host = "localhost", .data = "/d", .noSocket = true, .insecureHttp = true},
         false,
         std::nullopt,
         std::nullopt,
         {},
         {line("no admin socket, so no pairing: only devices paired before get in")}},
        {"no tcp: no tls and no pairing hint",
         {.host = "0.0.0.0", .data = "/d", .noTcp = true},
         false,
         "/d/sock/tolvand.sock",
         "/d/sock/agent.sock",
         {},
         {line("admin socket /d/sock/tolvand.sock (tolvand pair, tolvand devices; curl --unix-socket "
               "/d/sock/tolvand.sock http://localhost/v1/repos)"),
          line("agent socket /d/sock/agent.sock, read-only (tolvand mcp; queries only on connections that allow "
               "agents)")}},
        {"a given socket puts the agent beside it",
         {.data = "/d", .socket = "/run/x/admin.sock", .noTcp = true},
         false,
         "/run/x/admin.sock",
         "/run/x/agent.sock",
         {},
         {line("admin socket /run/x/admin.sock (tolvand pair, tolvand devices; curl --unix-socket "
               "/run/x/admin.sock http://localhost/v1/repos)"),
          line("agent socket /run/x/agent.sock, read-only (tolvand mcp; queries only on connections that allow "
               "agents)")}},
        {"socket with no-socket: none",
         {.data = "/d", .socket = "/run/x/admin.sock", .noSocket = true},
         false,
         std::nullopt,
         std::nullopt,
         {},
         {line("no admin socket, so no pairing: only devices paired before get in")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ServePlan plan = ServePlan::make(c.options, max);
        EXPECT_EQ(plan.tls, c.tls);
        EXPECT_EQ(plan.socketPath, c.socket);
        EXPECT_EQ(plan.agentSocketPath, c.agent);
        EXPECT_EQ(plan.transportLines, c.transport);
        EXPECT_EQ(plan.socketLines, c.sockets);
    }
}

TEST(ServePlan, DefaultSocketPathAtTheLimit) {
    const std::size_t max = Daemon::kMaxSocketPathBytes;
    const std::string suffix = "/sock/tolvand.sock";
    // Fills the folder name so that the full path hits the limit exactly. The suffix is 18 bytes
    // and the leading slash 1, so a limit of 100, say, would give 81 letters, and 1 + 81 + 18 =
    // 100.
    const std::string fitting = "/" + std::string(max - suffix.size() - 1, 'd');
    // Fatal on purpose: if this sum were off, the checks on both sides of the limit below would
    // prove nothing.
    ASSERT_EQ((fitting + suffix).size(), max);

    // A path of exactly max bytes is still accepted, so the limit is inclusive.
    const ServePlan fits = ServePlan::make({.data = fitting}, max);
    EXPECT_EQ(fits.socketPath, fitting + suffix);

    const std::string over = fitting + "d";
    // One byte more and the default socket is given up with a line of explanation, but planning
    // goes on because TCP is still there to listen on.
    const ServePlan tcpOnly = ServePlan::make({.data = over}, max);
    EXPECT_EQ(tcpOnly.socketPath, std::nullopt);
    // The agent socket goes together with the admin one, although its own path, two bytes shorter,
    // would come to max - 1 and still fit.
    EXPECT_EQ(tcpOnly.agentSocketPath, std::nullopt);
    EXPECT_EQ(
        tcpOnly.socketLines,
        (std::vector<std::string>{line("no unix socket, " + over + suffix + " is too long for one (pass --socket)"),
                                  line("no admin socket, so no pairing: only devices paired before get in")}));
    // Without TCP the same folder leaves nothing to listen on, so make has to throw instead of
    // returning a plan with no listener.
    try {
        ServePlan::make({.data = over, .noTcp = true}, max);
        FAIL() << "planned";
    } catch (const UsageError& e) {
        // The exception carries the bare reason, without the "tolvand: " prefix and the newline
        // that planned lines have.
        EXPECT_EQ(std::string(e.what()), over + suffix + " is too long for a unix socket, pass --socket");
    }
}

TEST(ServePlan, RelativeDataFolderCountsFromHere) {
    // The plan has to hold the absolute folder, so box becomes the current folder plus /box before
    // anything is built on it.
    const ServePlan plan = ServePlan::make({.data = "box"}, Daemon::kMaxSocketPathBytes);
    EXPECT_EQ(plan.data, std::filesystem::current_path() / "box");
}

}  // namespace
}  // namespace tolvan
