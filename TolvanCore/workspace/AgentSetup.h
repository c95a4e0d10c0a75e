#pragma once
// Everything the desktop program offers for connecting coding agents to the
// box: the Claude Code MCP registration, the hooks block, the Codex notify
// line, and the command-line link to tolvand with its state. Nothing here
// touches the file system or runs anything: the caller gathers the facts and
// runs the commands. Commands are argument vectors; outside values never
// become part of a shell program. Constants and pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::AgentSetup {

// The link without privileges, under the user's home: ~/.local/bin/tolvand.
std::string userLinkPath(std::string_view home);
// The system-wide link, made through the administrator prompt.
inline constexpr std::string_view systemLinkPath = "/usr/local/bin/tolvand";
// Where tolvand lies relative to the desktop program's folder; the caller
// joins the two and counts the result only when an executable file is there.
inline constexpr std::string_view pathInApp = "tolvand";

// A program and its arguments, run without a shell.
using Command = std::vector<std::string>;

// One shell word: bare when every character is in [A-Za-z0-9/._\-+:@%,] and
// the text is not empty, else single-quoted with each "'" written as '\''.
std::string shellQuote(std::string_view text);
// A JSON string literal, quotes included; control characters escaped, every
// other character (non-ASCII and DEL included) unchanged.
std::string jsonString(std::string_view text);

// claude mcp add tolvanbox -- <tool> mcp
std::string mcpCommand(std::string_view tool);
// The hooks block for Claude Code's settings: Stop reports done,
// Notification reports waiting, both for the hook's working folder.
std::string claudeHooks(std::string_view tool);
// notify = [<tool>, "notify", "--worktree", ".", "--state", "done"]
std::string codexNotify(std::string_view tool);

// Makes the folder of `linkPath` and points the link at `tool`, replacing a
// link or file there without following a link to a folder. None when either
// path is not absolute or holds a control character.
std::optional<Command> linkCommand(std::string_view tool, std::string_view linkPath);
// Removes `linkPath` only when it is a symbolic link; a regular file stays.
// None for a path that is not absolute or holds a control character.
std::optional<Command> unlinkCommand(std::string_view linkPath);
// The same command run with administrator rights: polkit's pkexec asks for an
// administrator's password.
Command withAdministratorPrompt(Command command);
// The command as one line a user could paste into a shell, every word quoted
// with shellQuote.
std::string commandText(const Command& command);

// What lies at the link's path, relative to this program's tolvand.
struct LinkState {
    enum class Kind {
        OtherLink,        // a link elsewhere; `destination` says where
        NoHelper,         // this build carries no tolvand
        NotInstalledApp,  // the program runs from removable media or an AppImage mount
        Absent,
        Installed,
        OtherFile,  // something that is not a readable link
    };
    Kind kind = Kind::Absent;
    std::string destination;  // only for OtherLink
    // Only for Installed: what lies at the link's path is this program's
    // tolvand itself, not a link (an install whose bin folder is the link's,
    // as under the prefix ~/.local). Nothing is there to remove.
    bool itself = false;

    bool operator==(const LinkState&) const = default;
};

// `tool`: this program's tolvand, none when it carries none. `isLink`: the
// link path is a symbolic link whose destination could be read. `exists`:
// anything lies at the link path (not following a link). `isTool`: what lies
// there is not a link but the file `tool` names.
LinkState linkState(std::optional<std::string_view> tool, bool isLink, std::optional<std::string_view> destination,
                    bool exists, bool isTool = false);

}  // namespace tolvan::AgentSetup
