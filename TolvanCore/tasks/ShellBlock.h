#pragma once
// Which fenced Markdown blocks run as commands (the fence names a language's
// row lists), and the command that running one means: a plain script whole,
// or the prompted lines of a transcript (with backslash continuations),
// output lines dropped. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

struct ShellBlock {
    // The fence language, lower-cased, is one whose blocks run as commands.
    static bool isShell(const std::optional<std::string>& language);
    // The command text, trimmed; none when the block holds no command.
    static std::optional<std::string> command(std::string_view code, const std::optional<std::string>& language);
    // The text after a "$ " or "% " prompt (blanks before it allowed); none
    // when nothing but blanks follows or there is no prompt.
    static std::optional<std::string> promptedCommand(std::string_view line);
};

}  // namespace tolvan
