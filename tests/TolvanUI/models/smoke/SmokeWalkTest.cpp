// The smoke walk's pure rules: its overall limit and the folder it walks.

#include "TolvanUI/models/smoke/SmokeWalk.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

namespace fs = std::filesystem;

// A text counts only when the number takes up all of it: "30s", " 30" and "30 " fall back to 120
// just as an absent or empty text does, while "0" and "-3" pass through unchanged. Infinity, NaN
// and a value as large as 1e300 give nullopt instead of the default.
TEST(SmokeWalk, TheOverallLimitIsTheWholeTextAsANumberElseTheDefault) {
    const struct Case {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        // clang-format off
        {nullptr, 120},  {"", 120},      {"90", 90},         {"90.5", 90.5},    {"1e2", 100},
        {"2.9", 2.9},    {"0", 0},       {"-3", -3},         {" 30", 120},      {"30s", 120},
        {"30 ", 120},    {"abc", 120},   {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e300", std::nullopt},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(absent)");
        EXPECT_EQ(SmokeWalk::timeoutFrom(c.text), c.seconds);
    }
}

TEST(SmokeWalk, TheFolderIsAbsoluteWithoutDotsOrATrailingSlash) {
    EXPECT_EQ(SmokeWalk::standardFolder("/tmp/a/./b/../c/"), fs::path("/tmp/a/c"));
    EXPECT_EQ(SmokeWalk::standardFolder("/"), fs::path("/"));
    // A relative folder is resolved against the directory the test runs in.
    EXPECT_EQ(SmokeWalk::standardFolder("x"), fs::current_path() / "x");
}

}  // namespace
}  // namespace tolvan::ui
