/*
 * Checks how a fenced code block is recognised as shell and reduced to the command to run. The
 * language tag and the lines themselves decide whether the block is a transcript, from which just
 * the prompted lines are taken, or a script, which is taken whole.
 */
#include "TolvanCore/tasks/ShellBlock.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Tags match regardless of case but must otherwise be exact: "bash " with a trailing space is
// refused, as are an empty and a missing tag.
TEST(ShellBlock, KnowsShellLanguages) {
    const struct {
        std::optional<std::string> language;
        bool shell;
    } cases[] = {
        {"Bash", true}, {"ZSH", true},    {"console", true},     {"shell-session", true},
        {"sh", true},   {"shell", true},  {"Terminal", true},    {"shellscript", false},
        {"ps1", false}, {"bash ", false}, {std::nullopt, false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ShellBlock::isShell(c.language), c.shell) << c.language.value_or("(none)");
}

// One prompted line turns even a "bash" block into a transcript, so the unprompted "npm test"
// after it counts as output. A trailing backslash carries the command into the next line, which is
// then taken as it stands, "$ " included. Without prompts, "total 0" is a command under "shell"
// but gives nullopt under "console".
TEST(ShellBlock, ReadsTheCommandOfABlock) {
    const struct {
        const char* name;
        std::string code;
        std::optional<std::string> language;
        std::optional<std::string> command;
    } cases[] = {
        {"console transcript", "$ make\nok\n$ make test\n", "console", "make\nmake test"},
        {"a prompt makes any block a transcript", "$ npm i\nadded 3 packages\nnpm test\n", "bash", "npm i"},
        {"plain script keeps inner blank lines", "\n  cd app\n\n  make\n\n", "bash", "cd app\n\n  make"},
        {"continuations", "$ docker run \\\n  -it image\nout\n", "console", "docker run \\\n  -it image"},
        {"a continued line keeps its prompt", "$ a \\\n$ b\n", "console", "a \\\n$ b"},
        {"bare prompts are not prompt lines", "$\n$ \n", "console", std::nullopt},
        {"indented percent prompt", "  % ls\n", "zsh", "ls"},
        {"CRLF", "$ make\r\nok\r\n$ make test\r\n", "console", "make\nmake test"},
        {"output only", "total 0\n", "console", std::nullopt},
        {"a session is a transcript", "total 0\n", "shell-session", std::nullopt},
        {"a terminal block is a transcript", "total 0\n", "terminal", std::nullopt},
        {"a shell block is a script", "total 0\n", "shell", "total 0"},
        {"blanks only", "  \n\t\n", "sh", std::nullopt},
        {"second space after the prompt stays inside", "$  x\n", "console", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShellBlock::command(c.code, c.language), c.command);
    }
    // This call strips one space after the prompt and keeps the second, whereas command() above
    // returns "x" for the same line without the leading space.
    EXPECT_EQ(ShellBlock::promptedCommand("$  x"), " x");
    EXPECT_EQ(ShellBlock::promptedCommand("$"), std::nullopt);
}

}  // namespace
}  // namespace tolvan
