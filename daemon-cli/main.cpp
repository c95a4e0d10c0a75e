// tolvand: the box as a headless daemon with its command line.

#include <iostream>
#include <string>
#include <vector>

#include "TolvanDaemon/cli/SocketLookup.h"
#include "TolvanDaemon/cli/TolvandCommandLine.h"
#include "TolvanDaemon/process/AllocatorLimits.h"
#include "TolvanDaemon/process/FileSizeSignal.h"
#include "TolvanDaemon/process/RunKeeper.h"
#include "TolvanDaemon/server/Daemon.h"
#include "mcp-server/McpCommand.h"

int main(int argc, char** argv) {
    // Started again as the keeper of a shell run: nothing else of the program runs.
    if (const auto status = tolvan::RunKeeper::serveIfAsked(argc, argv)) return *status;
    if (const auto self = tolvan::RunKeeper::ownProgram()) tolvan::RunKeeper::useProgram(*self);
    // A write past the file size limit then fails instead of ending the box.
    tolvan::catchFileSizeSignal();
    // Before the box starts its workers: what they free leaves the process.
    tolvan::setAllocatorLimits();
    tolvan::TolvandCommandLine commandLine;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto status = commandLine.parse(arguments, std::cout, std::cerr)) return *status;
    // Before any thread exists, so every thread leaves SIGTERM, SIGINT and SIGHUP to
    // the daemon's graceful stop. The client commands keep the usual Ctrl-C
    // (pair takes it over itself).
    if (commandLine.serveChosen()) tolvan::Daemon::blockStopSignals();
    if (commandLine.mcpChosen())
        return tolvan::McpCommand::run(
            tolvan::SocketLookup::agentSocketPath(commandLine.mcpSocket(), commandLine.mcpData()), std::cerr);
    return commandLine.run(std::cerr);
}
