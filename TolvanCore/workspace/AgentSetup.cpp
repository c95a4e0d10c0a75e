/*
 * Turns paths and setup facts into text and argument vectors. The two quoting functions carry the
 * rest: a hook command is quoted for the shell first and then, as a whole, for JSON, while the
 * Codex line needs only the JSON step. The link builders check their paths and return a vector,
 * which can then get the administrator prefix or be rendered as one pasteable line. The link's
 * state is decided separately, from facts passed in, by checks whose order matters.
 */
#include "TolvanCore/workspace/AgentSetup.h"

#include <cstdint>
#include <cstdio>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tolvan::AgentSetup {
namespace {

// '~', '=' and the space are left out, so a word such as ~/x gets quoted and the shell does not
// expand it.
constexpr std::string_view kShellSafe = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+:@%,";

// The shell programs below are fixed texts: outside values reach them only as
// positional parameters ("$1", ...), never as program text.
constexpr std::string_view kShell = "/bin/sh";
// $1 is the folder, $2 the target and $3 the link. The && keeps ln from running when the folder
// could not be made.
constexpr std::string_view kLinkScript = R"(mkdir -p -- "$1" && ln -sfn -- "$2" "$3")";
// -L also holds for a link whose target is gone. When the test fails, the if still exits with 0,
// so finding nothing to remove counts as success.
constexpr std::string_view kUnlinkScript = R"(if [ -L "$1" ]; then rm -f -- "$1"; fi)";

bool hasControlCharacter(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::int32_t length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        // Decodes whole code points because the controls U+0080 to U+009F take two bytes in UTF-8,
        // which a test of single bytes would miss. Ill-formed input gives a negative value and is
        // not counted as a control character.
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && u_charType(c) == U_CONTROL_CHAR) return true;
    }
    return false;
}

bool isUsablePath(std::string_view path) { return path.starts_with('/') && !hasControlCharacter(path); }

// "$PWD" stays outside shellQuote so that the shell expands it when the hook runs. The state is
// appended unquoted, so it must be a plain word, as "done" and "waiting" are.
std::string hookCommand(std::string_view tool, std::string_view state) {
    return shellQuote(tool) + " notify --worktree \"$PWD\" --state " + std::string(state);
}

}  // namespace

std::string userLinkPath(std::string_view home) {
    std::string path(home);
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    // The loop stops at one character, so a home of "/" is cleared here and gives
    // "/.local/bin/tolvand" rather than a path with two leading slashes.
    if (path == "/") path.clear();
    return path + "/.local/bin/tolvand";
}

std::string shellQuote(std::string_view text) {
    if (!text.empty() && text.find_first_not_of(kShellSafe) == std::string_view::npos) return std::string(text);
    // A quote cannot be escaped inside single quotes, so each one closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'. Empty text becomes '', which keeps
    // it a word of its own.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    out += '\'';
    return out;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative, pass the test below 0x20 and
        // be escaped. As unsigned they reach the last branch, and UTF-8 stays intact.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

std::string mcpCommand(std::string_view tool) { return "claude mcp add tolvanbox -- " + shellQuote(tool) + " mcp"; }

std::string claudeHooks(std::string_view tool) {
    return "{\n  \"hooks\": {\n    \"Stop\": [{ \"hooks\": [{ \"type\": \"command\", \"command\": " +
           jsonString(hookCommand(tool, "done")) +
           " }] }],\n    \"Notification\": [{ \"hooks\": [{ \"type\": \"command\", \"command\": " +
           jsonString(hookCommand(tool, "waiting")) + " }] }]\n  }\n}";
}

std::string codexNotify(std::string_view tool) {
    // Codex runs the array without a shell, in the agent's working folder.
    return "notify = [" + jsonString(tool) + ", \"notify\", \"--worktree\", \".\", \"--state\", \"done\"]";
}

std::optional<Command> linkCommand(std::string_view tool, std::string_view linkPath) {
    if (!isUsablePath(tool) || !isUsablePath(linkPath)) return std::nullopt;
    // A slash is certain to be found, since a usable path starts with one.
    const std::size_t slash = linkPath.find_last_of('/');
    if (slash + 1 == linkPath.size()) return std::nullopt;  // names a folder, not a link
    // For "/tolvand" the slash is at 0 and the part before it is empty, so the folder is given as
    // "/".
    const std::string folder = slash == 0 ? std::string("/") : std::string(linkPath.substr(0, slash));
    // The word after the script becomes $0. Without "sh" there, the folder would land in $0 and
    // each parameter would be off by one.
    return Command{std::string(kShell),  "-c", std::string(kLinkScript), "sh", folder, std::string(tool),
                   std::string(linkPath)};
}

std::optional<Command> unlinkCommand(std::string_view linkPath) {
    if (!isUsablePath(linkPath)) return std::nullopt;
    return Command{std::string(kShell), "-c", std::string(kUnlinkScript), "sh", std::string(linkPath)};
}

Command withAdministratorPrompt(Command command) {
    command.insert(command.begin(), "pkexec");
    return command;
}

std::string commandText(const Command& command) {
    std::string out;
    for (const std::string& word : command) {
        // shellQuote never returns an empty word, so an empty line here means that no word has
        // been written yet.
        if (!out.empty()) out += ' ';
        out += shellQuote(word);
    }
    return out;
}

// The first check that fits decides. The test for the program itself comes before the one for
// removable media, so a program already at the link's path counts as installed wherever it lies.
LinkState linkState(std::optional<std::string_view> tool, bool isLink, std::optional<std::string_view> destination,
                    bool exists, bool isTool) {
    using Kind = LinkState::Kind;
    if (!tool) return {Kind::NoHelper, {}};
    // The program installed at the link's path is on PATH as it is.
    if (isTool && !isLink && exists) return {Kind::Installed, {}, true};
    // Removable media and an AppImage's temporary mount go away; a link into
    // them would break.
    if (tool->starts_with("/media/") || tool->starts_with("/run/media/") ||
        tool->find("/.mount_") != std::string_view::npos)
        return {Kind::NotInstalledApp, {}};
    // A link without a known destination is treated like a regular file: OtherFile when something
    // exists there, else Absent.
    if (!isLink || !destination) return {exists ? Kind::OtherFile : Kind::Absent, {}};
    // Compares the text of the paths, so a link that reaches the tool by another spelling is
    // reported as OtherLink.
    if (*destination == *tool) return {Kind::Installed, {}};
    return {Kind::OtherLink, std::string(*destination)};
}

}  // namespace tolvan::AgentSetup
