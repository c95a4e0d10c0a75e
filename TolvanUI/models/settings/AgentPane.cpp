/*
 * Builds the copyable rows that connect coding agents to the command-line tool. The one tool path
 * passed in goes into each row, either as it is or inside a snippet from AgentSetup. The footer is
 * separate and depends just on the last tool result.
 */
#include "TolvanUI/models/settings/AgentPane.h"

#include "TolvanCore/workspace/AgentSetup.h"
#include "TolvanUI/models/scope/ToolLink.h"

namespace tolvan::ui {
namespace {

// An empty copy means that Copy hands over the value itself, so a row passes its own copy when its
// value is merely a summary. The label is read as Latin-1 and has to stay within that character
// set.
AgentCopyRow copyRow(const char* label, const QString& value, const QString& help, const QString& copy = {}) {
    return {QString::fromLatin1(label), value, help, copy.isEmpty() ? value : copy};
}

}  // namespace

AgentCopyRow AgentPane::pathRow(const QString& tool) {
    return copyRow("Path", tool,
                   QStringLiteral("The tolvand that came with Tolvanbox. Agents run it by this path, in PATH or not."));
}

std::vector<AgentPaneSection> AgentPane::agentSections(const QString& tool) {
    const std::string path = tool.toStdString();
    // Kept in a variable because it is used twice: at the end of the tool tip and as the copied
    // text.
    const QString hooks = QString::fromStdString(AgentSetup::claudeHooks(path));
    return {
        {QStringLiteral("Claude Code"),
         {
             copyRow("MCP Server", QString::fromStdString(AgentSetup::mcpCommand(path)),
                     QStringLiteral("Run once in a terminal: read-only workspaces, schemas and queries for Claude "
                                    "Code.")),
             // The row names the two hooks; Copy hands over the whole block.
             copyRow(
                 "Hooks", QStringLiteral("Stop and Notification"),
                 QStringLiteral("JSON for ~/.claude/settings.json: the sidebar's done dot when Claude Code stops or "
                                "waits.\n\n") +
                     hooks,
                 hooks),
         }},
        {QStringLiteral("Codex"),
         {copyRow("Notify", QString::fromStdString(AgentSetup::codexNotify(path)),
                  QStringLiteral("A line for ~/.codex/config.toml: the done dot when a turn ends."))}},
    };
}

AgentPane::Footer AgentPane::footer(const std::optional<ToolResult>& result) {
    if (result) return {result->text, result->failed};
    return {QString::fromLatin1(kDefaultFooter), false};
}

}  // namespace tolvan::ui
