#include "mcp-server/McpCommand.h"

#include <csignal>
#include <filesystem>
#include <system_error>

#include "TolvanCore/client/remote/RemoteClient.h"
#include "mcp-server/MCPServer.h"
#include "mcp-server/WorkspaceReader.h"
#include "mcp-server/WorkspaceTools.h"

namespace tolvan {

int McpCommand::run(const std::string& socketPath, std::ostream& err, int inFd, int outFd) {
    std::error_code missing;
    if (!std::filesystem::exists(socketPath, missing))
        err << "tolvand mcp: no box at " << socketPath << " yet (start one: tolvand, or pass --socket)\n" << std::flush;
    // An agent that closes our output ends the server through a failed write,
    // not through a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const std::unique_ptr<RemoteClient> client = socketClient(socketPath);
    BoxReader reader(*client, *client, *client);
    WorkspaceTools tools(reader);
    MCPServer(tools).run(inFd, outFd);
    return 0;
}

}  // namespace tolvan
