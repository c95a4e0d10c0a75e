// What an agent reads of a shell card: its command and its runs' output.

#include <algorithm>

#include "TolvanCore/text/Redaction.h"
#include "mcp-server/CardTexts.h"
#include "mcp-server/MCPLimits.h"
#include "mcp-server/TextGuards.h"

namespace tolvan::CardTexts {

using namespace TextGuards;

namespace {

// A run's state in words, as the shell card shows it.
std::string runSummary(const ShellStatus& status) {
    switch (status.state) {
        case ShellState::Running: return "running";
        case ShellState::Exited:
            // An exit code takes precedence over a signal; a run that has neither is only said to
            // have ended.
            if (status.exitCode) return "exit " + std::to_string(*status.exitCode);
            if (status.signal) return "killed (signal " + std::to_string(*status.signal) + ")";
            return "ended";
        case ShellState::Cancelled: return "cancelled";
        case ShellState::TimedOut: return "timed out after " + std::to_string(status.timeout) + " s";
        case ShellState::Failed: return status.message.value_or("did not start");
        case ShellState::Lost: return "lost: the box restarted or the run was dropped";
    }
    // The cases above all return, so only a state that none of them names gets here.
    return "lost: the box restarted or the run was dropped";
}

}  // namespace

// The newest run's output tail; the overview leaves the older runs' out.
std::string block(const CardBody::Shell& shell, const CardTextScope& scope) {
    std::string block = "root: " + shell.root + " (a root of the box)\n";
    block +=
        "working directory: " + (shell.dir ? *shell.dir + ", a folder of the root" : std::string("the root")) + "\n";
    if (shell.service)
        block += "runs in: the docker compose service " + quoted(*shell.service, 200) +
                 " (docker compose exec, the folder mapped through its mounts)\n";
    // The command is given whole in both scopes. userData redacts it and keeps its text from
    // closing the tag.
    block += "command (the user's login shell, -lc):\n" + userData(shell.command) + "\n";
    if (shell.edit)
        block += "command last changed on " + quoted(shell.edit->device, 200) + ", " +
                 secondsDate(shell.edit->at.millisSinceEpoch) + "\n";
    if (shell.runs.empty()) block += "not run yet\n";
    const std::size_t runCount = shell.runs.size();
    // The runs are expected newest first: index 0 is labelled the newest and is the one whose
    // output the overview shows.
    for (std::size_t i = 0; i < runCount; ++i) {
        const ShellRun& run = shell.runs[i];
        block += "run " + std::to_string(i + 1) + " of " + std::to_string(runCount) + (i == 0 ? " (the newest)" : "") +
                 ": " + runSummary(run.status) + ", " +
                 (run.status.durationMs ? std::to_string(*run.status.durationMs) + " ms" : std::string("?")) +
                 ", started " + secondsDate(run.status.startedAt.millisSinceEpoch);
        if (run.output.cutLines >= 1) block += ", " + std::to_string(run.output.cutLines) + " lines cut in the middle";
        block += "\n";
        // In the overview an older run ends with its heading line; in full, every run goes on to
        // its output.
        if (i != 0 && !scope.full) continue;
        const std::vector<ShellLine> lines = run.output.lines();
        // Of 1000 kept lines the last 400 are shown in full and the last 40 in the overview; of 12
        // lines, all 12.
        const std::size_t keep = std::min<std::size_t>(lines.size(), scope.full ? 400 : 40);
        std::string output;
        // keep never exceeds the number of lines, so the start cannot wrap below zero. Without
        // lines the loop does not run and the output stays empty.
        for (std::size_t k = lines.size() - keep; k < lines.size(); ++k)
            output += (k == lines.size() - keep ? "" : "\n") + std::string(lines[k].err ? "! " : "  ") + lines[k].text;
        // Redacted before the cut, because a secret split at the limit might no longer be
        // recognised.
        const auto [kept, cutNote] =
            cut(Redaction::redact(output), scope.full ? MCPLimits::textFull : MCPLimits::textShort);
        block += "output, the last " + std::to_string(keep) + " of " + std::to_string(lines.size()) +
                 " kept lines (\"! \" = stderr):\n" + userData(kept) + "\n";
        // The note stands outside the tags, so it reads as the tool's own words and not as output
        // of the command.
        if (cutNote) block += "[" + *cutNote + "]\n";
    }
    return block;
}

// The command is redacted: it may carry a token.
std::string summary(const CardBody::Shell& shell) {
    // Reads like a prompt: root "app", folder "web" and command "make test" give "app/web $ make
    // test".
    std::string text = shell.root;
    if (shell.dir && !shell.dir->empty()) text += "/" + *shell.dir;
    if (shell.service) text += " in compose service " + quoted(*shell.service, 200);
    return text + " $ " + Redaction::redact(firstLine(shell.command, "no command"));
}

// The search sees the root, folder, service and first command line, so words in a run's output or
// in later lines of the command give no match.
std::string searched(const CardBody::Shell& shell) { return summary(shell); }

}  // namespace tolvan::CardTexts
