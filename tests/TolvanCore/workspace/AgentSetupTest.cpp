/*
 * Checks the commands, settings texts and link handling that make the helper program known to
 * coding agents and to the user's shell. The quoting functions are tested first, because the hook,
 * command and link texts are expected to follow their rules. Commands are lists of words: some
 * tests compare them word by word, and one runs them for real in a temporary folder. The state of
 * a link is worked out from facts passed in as arguments, so its table needs no files.
 */
#include "TolvanCore/workspace/AgentSetup.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using AgentSetup::Command;

// Runs a command without a shell of our own, as the desktop program does.
int run(const Command& command, const fs::path& cwd) {
    std::vector<char*> argv;
    // The argument list of execv is declared without const although it leaves the strings alone,
    // hence the cast. The pointers refer into command, which outlives their use.
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    // A null pointer marks the end of the list for execv.
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    // The child leaves through _exit, which skips the exit handlers and the unwritten stream
    // buffers it shares as copies with the test process. The codes 126 and 127 make a failed chdir
    // or execv show up as a nonzero result.
    if (pid == 0) {
        // Relative paths of the command start here, so a touch pwned smuggled in through a path
        // would leave its file in this folder, where a test looks for it.
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit code lies between 0 and 255, so -1 for a child ended by a signal cannot be mistaken
    // for one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Words of harmless characters stay bare, and others go into single quotes, where a shell expands
// nothing. A single quote cannot stand inside such quotes, so it closes them, follows as \' and
// opens them again: it's becomes 'it'\''s'. Empty text needs '' or the word would vanish from the
// command line.
TEST(AgentSetup, ShellQuote) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"/usr/local/bin/tolvand", "/usr/local/bin/tolvand"},
        {"a-Z_0.9+:@%,", "a-Z_0.9+:@%,"},
        {"", "''"},
        {"/my apps/tolvand", "'/my apps/tolvand'"},
        {"/x/$HOME", "'/x/$HOME'"},
        {"it's", "'it'\\''s'"},
        {"''", "''\\'''\\'''"},
        {"/opt/Tolvän/tolvand", "'/opt/Tolvän/tolvand'"},
        {"a;rm -rf ~", "'a;rm -rf ~'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AgentSetup::shellQuote(c.text), c.quoted);
    }
}

TEST(AgentSetup, JsonString) {
    const struct {
        // The NUL row is built from a count and a character, since the literal "\0" would convert
        // to an empty string.
        std::string text;
        std::string literal;
    } cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"tab\tline\nquote\"back\\", R"("tab\tline\nquote\"back\\")"},
        {"\r", R"("\u000d")"},
        {"\x1f", R"("\u001f")"},
        {std::string(1, '\0'), R"("\u0000")"},
        {"\x7f"
         "ä€",
         "\"\x7f"
         "ä€\""},
        {"/", R"("/")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.literal);
        EXPECT_EQ(AgentSetup::jsonString(c.text), c.literal);
        // Reads the expected literal with a JSON parser, which proves that the table itself holds
        // valid JSON for the text.
        EXPECT_EQ(nlohmann::json::parse(c.literal).get<std::string>(), c.text);
    }
}

TEST(AgentSetup, McpCommand) {
    // The -- separates the options of claude from the command that it is to store.
    EXPECT_EQ(AgentSetup::mcpCommand("/opt/tolvanbox/tolvand"),
              "claude mcp add tolvanbox -- /opt/tolvanbox/tolvand mcp");
    // The blank in the path makes the quotes necessary; without them the shell would pass two
    // words.
    EXPECT_EQ(AgentSetup::mcpCommand("/my apps/tolvand"), "claude mcp add tolvanbox -- '/my apps/tolvand' mcp");
}

// The command is quoted twice: "$PWD" has double quotes for the shell, and JSON then escapes
// those. The variable itself must stay unexpanded in the text, so that it takes its value when the
// hook runs.
TEST(AgentSetup, ClaudeHooksGolden) {
    EXPECT_EQ(AgentSetup::claudeHooks("/opt/tolvanbox/tolvand"),
              "{\n"
              "  \"hooks\": {\n"
              "    \"Stop\": [{ \"hooks\": [{ \"type\": \"command\", \"command\": "
              "\"/opt/tolvanbox/tolvand notify --worktree \\\"$PWD\\\" --state done\" }] }],\n"
              "    \"Notification\": [{ \"hooks\": [{ \"type\": \"command\", \"command\": "
              "\"/opt/tolvanbox/tolvand notify --worktree \\\"$PWD\\\" --state waiting\" }] }]\n"
              "  }\n"
              "}");
}

// These paths need both layers at once. The path is quoted for the shell first and the whole
// command is then escaped for JSON, so parsing the JSON must give back exactly the shell text.
TEST(AgentSetup, ClaudeHooksSurviveAwkwardPaths) {
    for (const std::string path : {"/a \"quoted\"/tolvand", "/back\\slash/it's/tolvand", "/x/\r/tolvand"}) {
        SCOPED_TRACE(path);
        const auto hooks = nlohmann::json::parse(AgentSetup::claudeHooks(path));
        const std::string quoted = AgentSetup::shellQuote(path);
        EXPECT_EQ(hooks["hooks"]["Stop"][0]["hooks"][0]["command"],
                  quoted + " notify --worktree \"$PWD\" --state done");
        EXPECT_EQ(hooks["hooks"]["Notification"][0]["hooks"][0]["command"],
                  quoted + " notify --worktree \"$PWD\" --state waiting");
        EXPECT_EQ(hooks["hooks"]["Stop"][0]["hooks"][0]["type"], "command");
    }
}

// Here the words form an array, so the path is escaped as a string but gets no shell quotes,
// despite its blank. The worktree is given as . in place of $PWD.
TEST(AgentSetup, CodexNotify) {
    const std::string line = AgentSetup::codexNotify("/my apps/\"x\"/tolvand");
    EXPECT_EQ(line, R"(notify = ["/my apps/\"x\"/tolvand", "notify", "--worktree", ".", "--state", "done"])");
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

// A trailing slash on the home folder makes no difference, and the root folder does not lead to a
// double slash.
TEST(AgentSetup, LinkPaths) {
    EXPECT_EQ(AgentSetup::userLinkPath("/home/me"), "/home/me/.local/bin/tolvand");
    EXPECT_EQ(AgentSetup::userLinkPath("/home/me/"), "/home/me/.local/bin/tolvand");
    EXPECT_EQ(AgentSetup::userLinkPath("/"), "/.local/bin/tolvand");
    EXPECT_EQ(AgentSetup::systemLinkPath, "/usr/local/bin/tolvand");
}

// Both paths must be absolute and free of control characters, and the link must name a file, not
// end in a slash. A refusal is an empty optional, so a caller has to check before using the
// command.
TEST(AgentSetup, LinkCommandRefusesUnusablePaths) {
    const struct {
        const char* name;
        std::string tool;
        std::string link;
    } cases[] = {
        {"relative tool", "tolvand", "/usr/local/bin/tolvand"},
        {"empty tool", "", "/usr/local/bin/tolvand"},
        {"line end in tool", "/opt/x\n/tolvand", "/usr/local/bin/tolvand"},
        {"tab in tool", "/opt/x\t/tolvand", "/usr/local/bin/tolvand"},
        {"DEL in tool", "/opt/x\x7f/tolvand", "/usr/local/bin/tolvand"},
        {"relative link", "/opt/tolvand", "bin/tolvand"},
        {"link names a folder", "/opt/tolvand", "/usr/local/bin/"},
        {"line end in link", "/opt/tolvand", "/home/me\n/.local/bin/tolvand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(AgentSetup::linkCommand(c.tool, c.link));
    }
    // Removing a link puts the same demands on its path: not relative, no line end.
    EXPECT_FALSE(AgentSetup::unlinkCommand("tolvand"));
    EXPECT_FALSE(AgentSetup::unlinkCommand("/x\n"));
}

// The shell program is a fixed text that mentions just $1, $2 and $3, while the paths follow as
// separate arguments. A shell does not expand the value of a quoted parameter again, so $(touch
// pwned) in a path stays plain text.
TEST(AgentSetup, CommandsKeepOutsideTextOutOfTheShellProgram) {
    const std::string tool = "/opt/it's $(touch pwned)/tolvand";
    const auto link = AgentSetup::linkCommand(tool, AgentSetup::systemLinkPath);
    ASSERT_TRUE(link);
    // The seven words are /bin/sh, -c, the program, sh as its $0, and then the folder, the tool
    // and the link. Asserted, because the lines below index into the list.
    ASSERT_EQ(link->size(), 7u);
    EXPECT_EQ((*link)[0], "/bin/sh");
    EXPECT_EQ((*link)[2].find(tool), std::string::npos);
    // The folder is the link path without its last part; the program needs it for mkdir -p.
    EXPECT_EQ((*link)[4], "/usr/local/bin");
    EXPECT_EQ((*link)[5], tool);
    EXPECT_EQ((*link)[6], "/usr/local/bin/tolvand");

    const Command admin = AgentSetup::withAdministratorPrompt(*link);
    EXPECT_EQ(admin.front(), "pkexec");
    // The prompt puts one word in front and must leave the rest as it was.
    EXPECT_EQ(Command(admin.begin() + 1, admin.end()), *link);
    // As text the words are joined by blanks and quoted as in the ShellQuote table, so the line
    // can be given to a shell and yields the same words.
    EXPECT_EQ(AgentSetup::commandText(admin),
              "pkexec /bin/sh -c 'mkdir -p -- \"$1\" && ln -sfn -- \"$2\" \"$3\"' sh /usr/local/bin "
              "'/opt/it'\\''s $(touch pwned)/tolvand' /usr/local/bin/tolvand");
}

TEST(AgentSetup, LinkAndUnlinkCommandsRun) {
    testing::TempDir dir;
    // Outside text that a shell would run if it ever became program text.
    const fs::path tool = dir / "app dir/it's $(touch pwned)/tolvand";
    fs::create_directories(tool.parent_path());
    std::ofstream(tool) << "#!/bin/sh\n";
    // None of these folders exists yet, so the first run depends on the mkdir step.
    const std::string link = (dir / "home/.local/bin/tolvand").string();

    // Makes the missing folder and the link.
    ASSERT_EQ(run(*AgentSetup::linkCommand(tool.string(), link), dir.path()), 0);
    // Asserted because read_symlink throws when the path is no link.
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), tool);
    // This file would be there if the shell had run the substitution in the tool's path.
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    // Replaces a link to a folder instead of linking inside it.
    fs::remove(link);
    fs::create_directory(dir / "elsewhere");
    // With a link to a folder in place, ln without -n would follow it and create the new link
    // inside elsewhere.
    fs::create_directory_symlink(dir / "elsewhere", link);
    ASSERT_EQ(run(*AgentSetup::linkCommand(tool.string(), link), dir.path()), 0);
    EXPECT_EQ(fs::read_symlink(link), tool);
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));

    ASSERT_EQ(run(*AgentSetup::unlinkCommand(link), dir.path()), 0);
    // symlink_status looks at the link itself. A plain exists would follow it, and so would also
    // report a dangling link as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));

    // A regular file at the path is left alone.
    std::ofstream(link) << "mine";
    // The command reports success although it removed nothing.
    ASSERT_EQ(run(*AgentSetup::unlinkCommand(link), dir.path()), 0);
    EXPECT_TRUE(fs::is_regular_file(link));
    // Unlinking took away the link and not the program it pointed to.
    EXPECT_TRUE(fs::exists(tool));
}

// The rows fix an order of precedence. Without a helper the answer is NoHelper, whatever else is
// true. A plain file that is the program itself counts as Installed, even on removable media.
// Otherwise a helper on removable media or in an AppImage mount is NotInstalledApp, even with a
// link that names it. After that the link's text, or the presence of a file, decides.
TEST(AgentSetup, LinkStates) {
    using Kind = AgentSetup::LinkState::Kind;
    const std::string tool = "/opt/tolvanbox/tolvand";
    const struct {
        const char* name;
        // Where a row says tool it means the string above, not this member.
        std::optional<std::string> tool;
        bool isLink;
        // Compared with the tool as text: /opt//tolvanbox/tolvand leads to the same file but still
        // counts as another link. Absent for a link means that it could not be read.
        std::optional<std::string> destination;
        bool exists;
        AgentSetup::LinkState state;
        // Has a default so that rows can leave it out; the true inside the braces of a state is a
        // separate value, part of the expected result.
        bool isTool = false;
    } cases[] = {
        {"no helper even with a link", std::nullopt, true, tool, true, {Kind::NoHelper, ""}},
        {"removable media", "/media/me/usb/tolvand", true, "/media/me/usb/tolvand", true, {Kind::NotInstalledApp, ""}},
        {"removable media, run/media",
         "/run/media/me/usb/tolvand",
         false,
         std::nullopt,
         false,
         {Kind::NotInstalledApp, ""}},
        {"appimage mount",
         "/tmp/.mount_TolvaXYZ/usr/bin/tolvand",
         false,
         std::nullopt,
         true,
         {Kind::NotInstalledApp, ""}},
        {"nothing there", tool, false, std::nullopt, false, {Kind::Absent, ""}},
        {"regular file", tool, false, std::nullopt, true, {Kind::OtherFile, ""}},
        {"unreadable link", tool, true, std::nullopt, true, {Kind::OtherFile, ""}},
        {"installed", tool, true, tool, true, {Kind::Installed, ""}},
        {"other copy", tool, true, "/usr/lib/tolvanbox/tolvand", true, {Kind::OtherLink, "/usr/lib/tolvanbox/tolvand"}},
        {"same file in other words",
         tool,
         true,
         "/opt//tolvanbox/tolvand",
         true,
         {Kind::OtherLink, "/opt//tolvanbox/tolvand"}},
        {"trailing slash", tool, true, tool + "/", true, {Kind::OtherLink, tool + "/"}},
        // A home install: ~/.local/bin/tolvand is the program itself.
        {"the program itself", tool, false, std::nullopt, true, {Kind::Installed, "", true}, true},
        {"the program itself, even from removable media",
         "/media/me/usb/tolvand",
         false,
         std::nullopt,
         true,
         {Kind::Installed, "", true},
         true},
        {"no helper: nothing is itself", std::nullopt, false, std::nullopt, true, {Kind::NoHelper, ""}, true},
        // A link is read by its text alone, whatever the caller thought.
        {"a link is never the program itself", tool, true, tool, true, {Kind::Installed, ""}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The views point into the strings of cases, which live until the end of the test. The
        // return type is spelled out because the two returns have different types.
        const auto toView = [](const std::optional<std::string>& s) -> std::optional<std::string_view> {
            if (s) return std::string_view(*s);
            return std::nullopt;
        };
        EXPECT_EQ(AgentSetup::linkState(toView(c.tool), c.isLink, toView(c.destination), c.exists, c.isTool), c.state);
    }
    // Equality includes the destination, so links to two different places are different states.
    EXPECT_NE((AgentSetup::LinkState{Kind::OtherLink, "/a"}), (AgentSetup::LinkState{Kind::OtherLink, "/b"}));
}

}  // namespace
}  // namespace tolvan
