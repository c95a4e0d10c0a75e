#pragma once
// tolvand's command line: the root command with its version option and the
// subcommands, `serve` being the default (a bare `tolvand` serves). Parsing
// is separate from running so that the parse can be tested. One thread.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "TolvanDaemon/cli/DevicesCommand.h"
#include "TolvanDaemon/cli/NotifyCommand.h"
#include "TolvanDaemon/cli/PacksCommand.h"
#include "TolvanDaemon/cli/PairCommand.h"
#include "TolvanDaemon/cli/ServeCommand.h"

namespace tolvan {

class TolvandCommandLine {
public:
    // Exit statuses of the command line.
    static constexpr int kFailure = 1;
    static constexpr int kUsage = 64;

    TolvandCommandLine();
    ~TolvandCommandLine();
    TolvandCommandLine(const TolvandCommandLine&) = delete;
    TolvandCommandLine& operator=(const TolvandCommandLine&) = delete;

    // Parses the arguments after the program name. Answers the exit status
    // when the run ends here (help or version printed to `out`: 0; a usage
    // error printed to `err`: 64), none when a command is to run.
    std::optional<int> parse(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

    // The chosen command's options, after parse.
    const ServeOptions& serveOptions() const { return serve_; }
    const NotifyOptions& notifyOptions() const { return notify_; }
    const PairCommandOptions& pairOptions() const { return pair_; }
    const DevicesCommandOptions& devicesOptions() const { return devices_; }
    // The options of `mcp`, which the program's entry runs (the MCP server
    // sits above the box's module).
    const std::optional<std::string>& mcpSocket() const { return mcpSocket_; }
    const std::string& mcpData() const { return mcpData_; }
    // Which command parse chose; serve when none of the others.
    bool notifyChosen() const;
    bool pairChosen() const;
    bool devicesChosen() const;
    bool mcpChosen() const;
    bool packsChosen() const;
    bool serveChosen() const;

    // Runs the chosen command and answers the exit status; a failure is
    // reported on `err` as "tolvand: " and its message. `pair` and `devices`
    // write to the process's standard output; `pair` reads its input and
    // watches Ctrl-C (status 130).
    int run(std::ostream& err);

    static std::string versionText();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    ServeOptions serve_;
    NotifyOptions notify_;
    PairCommandOptions pair_;
    DevicesCommandOptions devices_;
    PacksCommandOptions packs_;
    std::optional<std::string> mcpSocket_;
    std::string mcpData_;
};

}  // namespace tolvan
