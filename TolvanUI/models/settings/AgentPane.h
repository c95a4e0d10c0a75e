#pragma once
// What the Settings window's Agents pane shows: the texts that wire a coding
// agent to tolvand, each with what its row shows, its help and what Copy puts
// on the clipboard, and the sentence under the command-line tool section.
// Pure functions; any thread.

#include <optional>
#include <vector>

#include <QString>

namespace tolvan::ui {

struct ToolResult;

// One row with a value and a Copy button.
struct AgentCopyRow {
    QString label;
    QString value;  // what the row shows
    QString help;   // the value's tool tip
    QString copy;   // what Copy puts on the clipboard
    bool operator==(const AgentCopyRow&) const = default;
};

struct AgentPaneSection {
    QString title;
    std::vector<AgentCopyRow> rows;
    bool operator==(const AgentPaneSection&) const = default;
};

struct AgentPane {
    AgentPane() = delete;

    static constexpr const char* kToolSection = "Command Line Tool";
    static constexpr const char* kCopyToolTip = "Copies it to the clipboard.";
    static constexpr const char* kDefaultFooter =
        "Agents reach this computer's box over tolvand, while the server is on.";

    // The "Path" row of the tool section; `tool` is the path every snippet names.
    static AgentCopyRow pathRow(const QString& tool);
    // The Claude Code and Codex sections.
    static std::vector<AgentPaneSection> agentSections(const QString& tool);

    struct Footer {
        QString text;
        bool danger = false;
        bool operator==(const Footer&) const = default;
    };
    // The last install or removal's outcome, else the default sentence.
    static Footer footer(const std::optional<ToolResult>& result);
};

}  // namespace tolvan::ui
