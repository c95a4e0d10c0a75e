/*
 * Checks what the readers for JSON, Makefile, justfile, Taskfile and TOML text return for small
 * inputs. Each reader takes a whole text and gives back entries with 1-based line numbers, so
 * adding or removing a line in an input shifts the expected numbers after it. The JSON cases run
 * as a table, while the other formats compare one longer text with one expected list. There, what
 * is absent from the list matters as much as what is in it.
 */
#include "TolvanCore/tasks/ManifestReaders.h"

#include <gtest/gtest.h>

#include "TolvanCore/tasks/JSONMembers.h"

namespace tolvan {
namespace {

using Member = JSONMembers::Member;

TEST(JSONMembers, ReadsTheWantedObjectWithKeyLines) {
    const struct {
        const char* name;
        std::string text;
        std::optional<std::vector<Member>> members;
    } cases[] = {
        {"plain", "{\n  \"name\": \"x\",\n  \"scripts\": {\n    \"build\": \"tsc\",\n    \"test\": \"jest\"\n  }\n}",
         std::vector<Member>{{"build", 4, "tsc"}, {"test", 5, "jest"}}},
        {"byte order mark", "\xEF\xBB\xBF{\"scripts\": {\"a\": \"b\"}}", std::vector<Member>{{"a", 1, "b"}}},
        {"comments keep true lines",
         "{\n/* one\n two */\n // three\n \"scripts\": { // x\n \"a\": \"1\", /* y */ \"b\": 2,\n }\n}",
         std::vector<Member>{{"a", 6, "1"}, {"b", 6, std::nullopt}}},
        {"an array value is skipped, a later object taken",
         R"({"scripts": ["x", {"y": 1},], "scripts": {"go": "run"}})", std::vector<Member>{{"go", 1, "run"}}},
        {"a second object is ignored", R"({"scripts": {"a": "1"}, "scripts": {"b": "2"}})",
         std::vector<Member>{{"a", 1, "1"}}},
        {"escapes", R"({"scripts": {"\u0041": "\uD83D\uDE00", "r": "a\rb\tc\/\"", "u": "\u00e9\u12"}})",
         std::vector<Member>{{"A", 1, "??"}, {"r", 1, "ab\tc/\""}, {"u", 1, "\u00E912"}}},
        {"non-string values have none", R"({"scripts": {"n": 12, "o": {"deep": [1, true]}, "t": true}})",
         std::vector<Member>{{"n", 1, std::nullopt}, {"o", 1, std::nullopt}, {"t", 1, std::nullopt}}},
        {"cut off inside the object", "{\"scripts\": {\"a\": \"1\", \"b\": \"2\", \"c\": \"3",
         std::vector<Member>{{"a", 1, "1"}, {"b", 1, "2"}}},
        {"a raw line feed ends a string", "{\"scripts\": {\"a\": \"1\", \"b\": \"x\ny\"}}",
         std::vector<Member>{{"a", 1, "1"}}},
        {"not an object", "[{\"scripts\": {}}]", std::nullopt},
        {"no such member", R"({"name": "x"})", std::nullopt},
        {"empty object", R"({"scripts": {}})", std::vector<Member>{}},
        {"stops before the wanted member", R"({"a" 1, "scripts": {"x": "y"}})", std::nullopt},
    };
    for (const auto& c : cases) {
        // Names the case in failure output, since EXPECT_EQ lets the loop go on after a mismatch.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JSONMembers::members("scripts", c.text), c.members);
    }
}

// Brackets the nesting limit from both sides without fixing its exact value: 70 arrays inside the
// value of "a" are too many, 60 are accepted.
TEST(JSONMembers, NestingIsBounded) {
    const std::string deep =
        "{\"scripts\": {\"a\": " + std::string(70, '[') + std::string(70, ']') + ", \"b\": \"2\"}}";
    // Reading stops at the value that is too deep, so "a" is not recorded and the well-formed "b"
    // after it is lost as well. The result is still an empty vector and not nullopt, because the
    // "scripts" object had been entered.
    EXPECT_EQ(JSONMembers::members("scripts", deep), std::vector<Member>{});
    const std::string fits =
        "{\"scripts\": {\"a\": " + std::string(60, '[') + std::string(60, ']') + ", \"b\": \"2\"}}";
    // Within the limit the arrays are skipped as a value that is not a string, and reading goes on
    // to "b".
    EXPECT_EQ(JSONMembers::members("scripts", fits), (std::vector<Member>{{"a", 1, std::nullopt}, {"b", 1, "2"}}));
}

// Assignments with := or ::=, names holding $( or %, names starting with a dot or dash, recipe
// lines and comments give no target. "hidden: x" is left out because the backslash on the line
// before makes it a continuation. The text after ## becomes the description, trimmed of spaces and
// of the carriage return.
TEST(MakefileTargets, ReadsRuleLines) {
    const std::string text =
        ".PHONY: all\n"
        "all: build test\n"
        "a b: c\n"
        "x := 1\n"
        "y ::= 2\n"
        "$(OUT): in\n"
        "%.o: %.c\n"
        "build: ## Build it\n"
        "\tcc -o x x.c\n"
        "# comment: no\n"
        "long: \\\n"
        "hidden: x\n"
        "all: again\n"
        "dbl:: x\n"
        "\u00E9t\u00E9/v1.2: ##   spaced help  \r\n"
        "-dash: x\n";
    const std::vector<MakefileTargets::Target> expected = {
        {"all", 2, std::nullopt},
        {"a", 3, std::nullopt},
        {"b", 3, std::nullopt},
        {"build", 8, "Build it"},
        {"long", 11, std::nullopt},
        {"dbl", 14, std::nullopt},
        {"\u00E9t\u00E9/v1.2", 15, "spaced help"},
    };
    EXPECT_EQ(MakefileTargets::targets(text), expected);
}

TEST(JustfileRecipes, ReadsPublicRecipes) {
    const std::string text =
        "set shell := [\"bash\", \"-c\"]\n"
        "alias b := build\n"
        "version := \"1\"\n"
        "[private]\n"
        "tidy:\n"
        "[private]\n"
        "[no-cd]\n"
        "secret:\n"
        "@deploy env:\n"
        "  echo {{env}}\n"
        "_hidden:\n"
        "build target='x':\n"
        "build:\n"
        "[group('ci')]\n"
        "test: build\n"
        "export A := '1'\n"
        "if:\n";
    const std::vector<JustfileRecipes::Recipe> expected = {{"deploy", 9}, {"build", 12}, {"build", 13}, {"test", 15}};
    EXPECT_EQ(JustfileRecipes::recipes(text), expected);
}

// The first entry below a "tasks:" line sets the depth at which names are read: two spaces in the
// first block, four in the second. Deeper lines belong to a task, and "internal: true" there
// removes "helper". The line indented with a tab ends the second block, so "gone" is not listed
// although its indent equals that of "deep".
TEST(TaskfileTasks, ReadsTasksAtTheFirstIndent) {
    const std::string text =
        "version: '3'\n"
        "tasks:\n"
        "  build:\n"
        "    cmds: [go build]\n"
        "  'my task':\n"
        "    cmds: [x]\n"
        "  helper:\n"
        "    internal: true\n"
        "  lint: # check\n"
        "  \"q\": {cmds: [y]}\n"
        "  - foo: x\n"
        "vars:\n"
        "  notatask:\n"
        "tasks:\n"
        "    deep:\n"
        "\tafter-tab:\n"
        "    gone:\n";
    const std::vector<TaskfileTasks::Task> expected = {{"build", 3}, {"my task", 5}, {"lint", 9},
                                                       {"q", 10},    {"- foo", 11},  {"deep", 15}};
    EXPECT_EQ(TaskfileTasks::tasks(text), expected);
}

// Header parts lose their quotes and the spaces around the dots, giving "tool.poe.tasks". Lines
// inside a multi-line string or an open array are skipped, so "[not.a.header]" does not become a
// header.
TEST(TOMLLines, ReadsHeadersAndKeys) {
    const std::string text =
        "[tool . 'poe' . tasks]\n"
        "lint = \"ruff\"\n"
        "[[bin]]\n"
        "name = \"cli\"  # the tool\n"
        "doc = \"\"\"\n"
        "[not.a.header]\n"
        "\"\"\"\n"
        "list = [\n"
        "  \"a]\", # ] inside a string\n"
        "  [1, 2],\n"
        "]\n"
        "'quoted.key' = 1\n"
        "a.b = 2\n"
        "[broken\n"
        "x = '''one line'''\n"
        "y = 3\n";
    const auto parsed = TOMLLines::parse(text);
    EXPECT_EQ(parsed.headers, (std::vector<TOMLLines::Header>{{"tool.poe.tasks", false, 1}, {"bin", true, 3}}));
    // Each key carries the header in force, its line and the raw rest of that line, so "list" has
    // just "[" as its value. The unclosed "[broken" changes nothing: "x" and "y" still belong to
    // "bin".
    EXPECT_EQ(parsed.keys, (std::vector<TOMLLines::Key>{
                               {"tool.poe.tasks", "lint", 2, "\"ruff\""},
                               {"bin", "name", 4, "\"cli\"  # the tool"},
                               {"bin", "doc", 5, "\"\"\""},
                               {"bin", "list", 8, "["},
                               {"bin", "quoted.key", 12, "1"},
                               {"bin", "a.b", 13, "2"},
                               {"bin", "x", 15, "'''one line'''"},
                               {"bin", "y", 16, "3"},
                           }));
    EXPECT_EQ(TOMLLines::leadingString("\"cli\"  # the tool"), "cli");
    EXPECT_EQ(TOMLLines::leadingString("cli"), std::nullopt);
    EXPECT_EQ(TOMLLines::leadingString("'open"), std::nullopt);
    // The first bracket opens one level, the # and ] inside the string do not count, the next
    // bracket opens a second level, and the last ] lies in a comment: 2.
    EXPECT_EQ(TOMLLines::bracketDepth("[\"#]\", [ # ]"), 2);
    EXPECT_EQ(TOMLLines::unquoted("'a'"), "a");
    // Quotes are removed only as a matching pair, so a text opened with ' and ended with " comes
    // back unchanged.
    EXPECT_EQ(TOMLLines::unquoted("'a\""), "'a\"");
}

}  // namespace
}  // namespace tolvan
