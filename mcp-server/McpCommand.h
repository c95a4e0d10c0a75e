#pragma once
// `tolvand mcp`: the read-only MCP server for a coding agent that starts it
// as a child process, reading a running box over its agent socket. Standard
// output carries only the protocol; the one warning goes to standard error.

#include <optional>
#include <ostream>
#include <string>

namespace tolvan {

struct McpOptions {
    std::optional<std::string> socket;
    std::string data;  // the default data folder unless given
};

class McpCommand {
public:
    // Serves `inFd` until it ends and answers the exit status (0). Warns on
    // `err` when no file is at the socket path, and serves all the same: the
    // tool calls then fail until a box listens there.
    static int run(const std::string& socketPath, std::ostream& err, int inFd = 0, int outFd = 1);
};

}  // namespace tolvan
