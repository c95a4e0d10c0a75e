#include "TolvanCore/compose/ComposeCommandLine.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Args = std::vector<std::string>;

TEST(ComposeCommandLine, ArgumentListsAreExactAndNeverQuoted) {
    EXPECT_EQ(composePSArguments("/p"),
              (Args{"compose", "--project-directory", "/p", "ps", "--all", "--format", "json"}));
    EXPECT_EQ(composeVerbArguments("/p", "web", ComposeVerb::Start),
              (Args{"compose", "--project-directory", "/p", "up", "-d", "web"}));
    EXPECT_EQ(composeVerbArguments("/p", "web", ComposeVerb::Stop),
              (Args{"compose", "--project-directory", "/p", "stop", "web"}));
    EXPECT_EQ(composeVerbArguments("/p", "web", ComposeVerb::Restart),
              (Args{"compose", "--project-directory", "/p", "restart", "web"}));
    const std::string command = "echo 'a b'; ls \"$HOME\"";
    const Args bare = composeExecArguments("/p dir", "web", std::nullopt, command);
    ASSERT_EQ(bare.size(), 11u);
    EXPECT_EQ(bare[2], "/p dir");
    EXPECT_EQ(bare.back(), command);
    const Args inFolder = composeExecArguments("/p", "web", "/srv/app", command);
    EXPECT_EQ(inFolder, (Args{"compose", "--project-directory", "/p", "exec", "-T", "-w", "/srv/app", "web", "sh", "-c",
                              std::string(kComposeExecScript), "tolvan", command}));
    const Args signal = composeSignalArguments("/p", "web", 42, "TERM");
    ASSERT_EQ(signal.size(), 12u);
    EXPECT_EQ(signal[10], "TERM");
    EXPECT_EQ(signal[11], "42");
    EXPECT_EQ(kComposeExecScript.size(), 51u);
    EXPECT_EQ(kComposeSignalScript.size(), 51u);
    EXPECT_EQ(kComposePIDMarker.size(), 12u);
}

TEST(ComposeCommandLine, ReadableFormsQuoteEachVariablePiece) {
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        // clang-format off
        {"web", "web"},       {"--all", "--all"},       {"a/b.c:8080", "a/b.c:8080"}, {"npm test", "'npm test'"},
        {"it's", "'it'\\''s'"}, {"", "''"},             {"~", "'~'"},                 {"$HOME", "'$HOME'"},
        {"a\"b", "'a\"b'"},   {"\u00E9", "'\u00E9'"},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(composeShellQuote(c.text), c.quoted);
    }
    EXPECT_EQ(composeExecDisplay("web", "/srv/app", "npm test"),
              "docker compose exec -T -w /srv/app web sh -lc 'npm test'");
    EXPECT_EQ(composeExecDisplay("web", std::nullopt, "npm test"), "docker compose exec -T web sh -lc 'npm test'");
    EXPECT_EQ(composeLogsCommand("web", 200), "docker compose logs --no-color --tail 200 web");
    EXPECT_EQ(composeLogsCommand("we b", 5), "docker compose logs --no-color --tail 5 'we b'");
}

TEST(ComposeCommandLine, MarkerLinesGiveTheProcessId) {
    const std::string m(kComposePIDMarker);
    const struct {
        std::string line;
        std::optional<std::int64_t> pid;
    } cases[] = {
        {m + "4711", 4711},
        {m + " \t12\t ", 12},
        {m + "+7", 7},
        {m + "-9223372036854775808", INT64_MIN},
        {m + "9223372036854775808", std::nullopt},
        {m + "12a", std::nullopt},
        {m, std::nullopt},
        {m + "   ", std::nullopt},
        {"tolvan-pid 12", std::nullopt},
        {"\x01tolvan-pad 12", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(composeMarkerPID(c.line), c.pid);
    }
}

TEST(ComposeName, AcceptsComposeServiceNamesOnly) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        // clang-format off
        {"web", true},  {"db_1", true},   {"api-2.x", true}, {"9lives", true},      {std::string(128, 'a'), true},
        {"", false},    {"_web", false},  {"-rm", false},    {".env", false},       {"we b", false},
        {"caf\u00E9", false}, {std::string(129, 'a'), false}, {"a/b", false},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComposeName::isValid(c.name), c.valid);
    }
}

}  // namespace
}  // namespace tolvan
