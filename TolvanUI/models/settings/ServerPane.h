#pragma once
// What the Settings window's Server pane shows of the program's local
// server: the status line under the switch, the certificate row, and the
// recent writes from other devices and agent queries. Also the switch's one
// rule, so the pane only hands the user's choice over. Pure functions apart
// from setServerOn; GUI thread for that one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanUI/models/scope/ServerState.h"

namespace tolvan {
struct AgentQuery;
struct RemoteGitWrite;
}  // namespace tolvan

namespace tolvan::ui {

class ServerControls;

// One entry of an activity section.
struct ServerPaneRow {
    QString id;
    QString time;     // short time of day
    QString text;     // one line, cut
    QString toolTip;  // the whole summary, plain text
    bool operator==(const ServerPaneRow&) const = default;
};

struct ServerPane {
    ServerPane() = delete;

    static constexpr int kRowLimit = 50;

    static constexpr const char* kThisComputerSection = "This Computer";
    static constexpr const char* kServerFooter =
        "The box that the iPad, the iPhone and the agents' MCP talk to. With it off, the windows on this computer "
        "still work.";
    static constexpr const char* kRemoteSection = "Remote Access";
    static constexpr const char* kRemoteSwitch = "Allow Remote Access (iPad, iPhone)";
    static constexpr const char* kRemoteFooter =
        "Devices pair once with a code, in Devices. What each may do is set per "
        "project.";
    static constexpr const char* kWritesSection = "Writes from Other Devices";
    static constexpr const char* kQueriesSection = "Agent Queries";
    static constexpr const char* kQueriesFooter =
        "Coding agents over tolvand mcp, on the connections that allow them (Edit Connection).";
    static constexpr const char* kEmptyActivity = "None since Tolvanbox started.";

    // "Off", "Starting…", "On :6868, this computer only", or the failure's sentence.
    static QString statusText(const ServerState& state, std::uint16_t port, bool remoteAccess);
    // The failure's advice, shown under the status line.
    static std::optional<QString> advice(const ServerState& state);
    // The whole grouped fingerprint while the certificate row shows: only with
    // remote access on and once the server holds its identity.
    static std::optional<QString> fingerprint(bool remoteAccess, const std::optional<std::string>& identityPin);

    // The newest kRowLimit entries, newest first as the server keeps them.
    static std::vector<ServerPaneRow> writeRows(const std::vector<RemoteGitWrite>& writes);
    static std::vector<ServerPaneRow> queryRows(const std::vector<AgentQuery>& queries);

    // The switch is on while the server has a run. Turning it on starts one
    // when there is none; off ends the present one (also while it starts). A
    // choice that agrees with the present state does nothing.
    static void setServerOn(ServerControls& server, bool on);
};

}  // namespace tolvan::ui
