#include "TolvanCore/compose/ComposeEnv.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(ComposeEnv, ReadsDotEnvLines) {
    const struct {
        const char* line;
        const char* name;
        std::optional<std::string> value;  // none: the line sets nothing
    } cases[] = {
        {"export A=1", "A", "1"},
        {"A = 1 # note", "A", "1"},
        {"A=\"x # y\"", "A", "x # y"},
        {"A='x", "A", "'x"},
        {"A=a#b", "A", "a#b"},
        {"A= # note", "A", "# note"},
        {"A=\"x\" # note", "A", "\"x\""},
        {"A=''", "A", ""},
        {"A=\"$B\"", "A", "$B"},
        {"#A=1", "A", std::nullopt},
        {"A", "A", std::nullopt},
        {"=1", "", std::nullopt},
        {"  \tB=two words\t ", "B", "two words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto env = ComposeEnv::parse(c.line);
        if (!c.value) {
            EXPECT_TRUE(env.empty());
            continue;
        }
        ASSERT_EQ(env.size(), 1u);
        EXPECT_EQ(env.at(c.name), *c.value);
    }
    EXPECT_EQ(ComposeEnv::parse("A=1\r\nB=2\r\nA=3\r\n"), ComposeEnv::parse("A=1\nB=2\nA=3\n"));
    EXPECT_EQ(ComposeEnv::parse("A=1\nA=3\n").at("A"), "3");
}

TEST(ComposeEnv, SubstitutesDollarForms) {
    const ComposeEnv::Environment env = {{"B", ""}, {"C", "see"}, {"PORT", "8080"}, {"\u00E9t\u00E9", "summer"}};
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"no dollars", "no dollars"},
        {"$$A", "$A"},
        {"${A:-x}", "x"},
        {"${B:-x}", "x"},
        {"${B-x}", ""},
        {"${A-x}", "x"},
        {"${B:+y}", ""},
        {"${C:+y}", "y"},
        {"${B+y}", "y"},
        {"${A+y}", ""},
        {"${A:?boom}", ""},
        {"${C?boom}", "see"},
        {"$1", "$1"},
        {"${A", "${A"},
        {"${}", ""},
        {"${A:-$C}", "see"},
        {"${A:-${C}}", "${C}"},
        {"end$", "end$"},
        {"$C-$PORT/tcp", "see-8080/tcp"},
        {"$PORTS", ""},
        {"${PORT}0", "80800"},
        {"$ C", "$ C"},
        {"$\u00E9t\u00E9!", "summer!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ComposeEnv::interpolate(c.text, env), c.result);
    }
}

}  // namespace
}  // namespace tolvan
