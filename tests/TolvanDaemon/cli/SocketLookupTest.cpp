/*
 * Checks how tolvand finds the unix sockets of a running box and how its commands fail when there
 * is none. A path is settled first, from the option, then the variable, then the data folder. The
 * admin path must then exist on disk, or a CommandFailure is thrown. reportFailure sits around a
 * command's body and turns such exceptions into text on a stream and an exit status.
 */
#include "TolvanDaemon/cli/SocketLookup.h"

#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// The map is captured by value, so the returned function outlives the argument. A name missing
// from the map gives nullopt while a name set to "" gives "", and the case with an empty variable
// depends on that difference.
SocketLookup::Environment lookupEnvironment(std::map<std::string, std::string> values) {
    return [values](const std::string& name) -> std::optional<std::string> {
        if (const auto it = values.find(name); it != values.end()) return it->second;
        return std::nullopt;
    };
}

TEST(SocketLookup, OptionThenVariableThenDataFolder) {
    const std::string cwd = std::filesystem::current_path().string();
    const struct {
        const char* name;
        std::optional<std::string> socket;
        std::map<std::string, std::string> env;
        std::string data;
        std::string admin;
        std::string agent;
    } cases[] = {
        {"option wins over both variables",
         "/s/x.sock",
         {{"TOLVAN_SOCKET", "/e/admin"}, {"TOLVAN_AGENT_SOCKET", "/e/agent"}},
         "/d",
         "/s/x.sock",
         "/s/x.sock"},
        {"each variable serves its own socket only",
         std::nullopt,
         {{"TOLVAN_SOCKET", "/e/admin"}},
         "/d",
         "/e/admin",
         "/d/sock/agent.sock"},
        {"agent variable is not the admin one",
         std::nullopt,
         {{"TOLVAN_AGENT_SOCKET", "/e/agent"}},
         "/d",
         "/d/sock/tolvand.sock",
         "/e/agent"},
        {"an empty variable counts", std::nullopt, {{"TOLVAN_SOCKET", ""}}, "/d", "", "/d/sock/agent.sock"},
        {"relative data folder", std::nullopt, {}, "box", cwd + "/box/sock/tolvand.sock", cwd + "/box/sock/agent.sock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SocketLookup::adminSocketPath(c.socket, c.data, lookupEnvironment(c.env)), c.admin);
        EXPECT_EQ(SocketLookup::agentSocketPath(c.socket, c.data, lookupEnvironment(c.env)), c.agent);
    }
}

TEST(SocketLookup, AdminSocketMustExistAsSomeFile) {
    testing::TempDir dir;
    // The stream is a temporary, closed at the end of this statement, so the file is on disk
    // before the lookup runs.
    std::ofstream(dir / "plain") << "not a socket";
    EXPECT_EQ(SocketLookup::requireAdminSocket((dir / "plain").string()), (dir / "plain").string());

    const std::string tail =
        ": start one (tolvand), or pass --socket. the desktop app has no admin socket, use its Server → Devices…";
    // An empty path has to fail like a missing file; its message then reads "no box at : start
    // one".
    for (const std::string& path : {(dir / "missing").string(), std::string()}) {
        SCOPED_TRACE(path);
        try {
            SocketLookup::requireAdminSocket(path);
            FAIL() << "found";
        } catch (const CommandFailure& e) {
            EXPECT_EQ(std::string(e.what()), "no box at " + path + tail);
        }
    }
}

TEST(SocketLookup, ReportFailureWritesTheMessageAndExitsOne) {
    const struct {
        const char* name;
        std::function<void()> body;
        int status;
        std::string written;
    } cases[] = {
        {"success", [] {}, 0, ""},
        {"command failure", [] { throw CommandFailure("no box at /x"); }, 1, "\ntolvand: no box at /x\n"},
        {"box refusal", [] { throw APIError("forbidden", "the socket only answers its own user"); }, 1,
         "\ntolvand: the socket only answers its own user\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh stream per case keeps earlier messages out of the comparison, so success must
        // write nothing.
        std::ostringstream err;
        EXPECT_EQ(reportFailure(c.body, err), c.status);
        EXPECT_EQ(err.str(), c.written);
    }
    std::ostringstream err;
    // Other exception types must pass through, so a programming error isn't reported as an
    // ordinary command failure.
    EXPECT_THROW(reportFailure([] { throw std::logic_error("other"); }, err), std::logic_error);
}

}  // namespace
}  // namespace tolvan
