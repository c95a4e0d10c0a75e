/*
 * Checks the text that AgentPane offers for copying into agent configurations: a shell command, a
 * JSON hooks block and a TOML array, all built from one tool path. The central table runs awkward
 * paths through the three kinds of quoting. The other tests cover the difference between what a
 * row shows and what it copies, and the footer's choice between the last outcome and a default.
 */
#include "TolvanUI/models/settings/AgentPane.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/tool/CommandLineTool.h"

namespace tolvan::ui {
namespace {

// Returns a reference into sections, so the vector has to outlive the result. A label that is not
// found is recorded as a failure, and an empty row is returned so that the caller can go on
// without a null check.
const AgentCopyRow& rowNamed(const std::vector<AgentPaneSection>& sections, const char* label) {
    for (const auto& section : sections)
        for (const auto& row : section.rows)
            if (row.label == QLatin1String(label)) return row;
    // Static, because the reference is used after this function has returned.
    static const AgentCopyRow none;
    ADD_FAILURE() << "no row " << label;
    return none;
}

TEST(AgentPane, SnippetsQuoteThePathForEachReader) {
    // The path /home/o'neil/tolvand shows the layers. For the shell the quote is closed, an
    // escaped quote added and the quoting reopened, giving '/home/o'\''neil/tolvand'. Inside the
    // JSON that backslash is doubled. The TOML array passes no shell, so the path stands there
    // unchanged. A plain path stays without quotes, and an empty one becomes '' so that it still
    // counts as a word of the command.
    const struct {
        const char* name;
        QString path;
        QString mcp;          // the shell command shows the shell word
        QString hookCommand;  // inside the hooks JSON: the shell word, JSON-escaped
        QString codex;        // TOML array: the path as a JSON string, never the shell word
    } cases[] = {
        {"plain path", "/opt/tolvanbox/tolvand", "claude mcp add tolvanbox -- /opt/tolvanbox/tolvand mcp",
         R"("command": "/opt/tolvanbox/tolvand notify --worktree \"$PWD\" --state done")",
         R"(notify = ["/opt/tolvanbox/tolvand", "notify", "--worktree", ".", "--state", "done"])"},
        {"space", "/home/me/My Apps/tolvand", "claude mcp add tolvanbox -- '/home/me/My Apps/tolvand' mcp",
         R"("command": "'/home/me/My Apps/tolvand' notify --worktree \"$PWD\" --state done")",
         R"(notify = ["/home/me/My Apps/tolvand", "notify", "--worktree", ".", "--state", "done"])"},
        {"single quote", "/home/o'neil/tolvand", R"(claude mcp add tolvanbox -- '/home/o'\''neil/tolvand' mcp)",
         R"("command": "'/home/o'\\''neil/tolvand' notify --worktree \"$PWD\" --state done")",
         R"(notify = ["/home/o'neil/tolvand", "notify", "--worktree", ".", "--state", "done"])"},
        {"double quote", R"(/tmp/a"b/tolvand)", R"(claude mcp add tolvanbox -- '/tmp/a"b/tolvand' mcp)",
         R"("command": "'/tmp/a\"b/tolvand' notify --worktree \"$PWD\" --state done")",
         R"(notify = ["/tmp/a\"b/tolvand", "notify", "--worktree", ".", "--state", "done"])"},
        {"empty", "", "claude mcp add tolvanbox -- '' mcp",
         R"("command": "'' notify --worktree \"$PWD\" --state done")",
         R"(notify = ["", "notify", "--worktree", ".", "--state", "done"])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sections = AgentPane::agentSections(c.path);
        EXPECT_EQ(rowNamed(sections, "MCP Server").value, c.mcp);
        // The command is one entry within a larger block, so it is searched for and not compared
        // whole; a mismatch prints the block.
        EXPECT_TRUE(rowNamed(sections, "Hooks").copy.contains(c.hookCommand))
            << rowNamed(sections, "Hooks").copy.toStdString();
        EXPECT_EQ(rowNamed(sections, "Notify").value, c.codex);
        EXPECT_EQ(AgentPane::pathRow(c.path).value, c.path);
    }
}

TEST(AgentPane, EveryRowCopiesWhatItShowsExceptTheHooksBlock) {
    const auto sections = AgentPane::agentSections(QStringLiteral("/opt/tolvanbox/tolvand"));
    // Has to be an assertion that ends the test, since both sections are indexed next.
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].title, QStringLiteral("Claude Code"));
    EXPECT_EQ(sections[1].title, QStringLiteral("Codex"));
    for (const char* label : {"MCP Server", "Notify"}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(rowNamed(sections, label).copy, rowNamed(sections, label).value);
    }
    const AgentCopyRow& hooks = rowNamed(sections, "Hooks");
    // The row shows only the names of the events; the JSON goes to the clipboard through copy.
    EXPECT_EQ(hooks.value, QStringLiteral("Stop and Notification"));
    EXPECT_TRUE(hooks.copy.startsWith(QStringLiteral("{\n  \"hooks\": {")));
    EXPECT_TRUE(hooks.copy.endsWith(QStringLiteral("}\n}")));
    // The help shows the block it copies below its sentence.
    EXPECT_TRUE(hooks.help.endsWith(hooks.copy));
    EXPECT_EQ(AgentPane::pathRow(QStringLiteral("/x")).copy, QStringLiteral("/x"));
}

TEST(AgentPane, FooterShowsTheLastOutcomeElseTheDefault) {
    // With no outcome the default text appears, and it is not marked as danger.
    EXPECT_EQ(AgentPane::footer(std::nullopt),
              (AgentPane::Footer{QString::fromLatin1(AgentPane::kDefaultFooter), false}));
    EXPECT_EQ(AgentPane::footer(ToolResult{QStringLiteral("Could not change /usr/local/bin: denied"), true}),
              (AgentPane::Footer{QStringLiteral("Could not change /usr/local/bin: denied"), true}));
    // A successful outcome replaces the default too, and the danger flag follows the result's own
    // failure flag.
    EXPECT_EQ(AgentPane::footer(ToolResult{QStringLiteral("tolvand is in ~/.local/bin."), false}).danger, false);
}

}  // namespace
}  // namespace tolvan::ui
