/*
 * Checks comma-separated file masks, first how they are split into include and exclude patterns,
 * then which paths they allow.
 */
#include "TolvanCore/text/FileMask.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Pieces are trimmed, also after the "!", and empty ones are dropped. A lone "!" therefore adds no
// exclusion at all.
TEST(FileMask, ParsesPieces) {
    const struct {
        const char* mask;
        std::vector<std::string> include;
        std::vector<std::string> exclude;
    } cases[] = {
        {"", {}, {}},
        {",,", {}, {}},
        {"!", {}, {}},
        {"! ", {}, {}},
        {"*.txt, !Tests/", {"*.txt"}, {"Tests/"}},
        {" a ,\tb\t, ! c", {"a", "b"}, {"c"}},
        {"\xC2\xA0x\xC2\xA0", {"x"}, {}},  // no-break spaces are trimmed too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        const auto mask = FileMask::parse(c.mask);
        EXPECT_EQ(mask.include, c.include);
        EXPECT_EQ(mask.exclude, c.exclude);
    }
}

TEST(FileMask, AllowsPaths) {
    const struct {
        const char* mask;
        const char* path;
        bool allowed;
    } cases[] = {
        {"*.txt, !Tests/", "notes.txt", true},
        {"*.txt, !Tests/", "a/b/readme.TXT", true},
        {"*.txt, !Tests/", "tests/a.txt", false},
        {"*.txt, !Tests/", "src/TESTS/deep/a.txt", false},
        {"*.txt, !Tests/", "src/mytests/a.txt", true},
        {"*.txt, !Tests/", "a.md", false},
        {"src/*.ts", "src/a/b.ts", true},  // "*" crosses "/"
        {"src/*.ts", "lib/src/a.ts", false},
        {"!", "anything", true},
        {",,", "anything", true},
        {"?.c", "a.c", true},
        {"?.c", "ab.c", false},
        {"*", "", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"\xC3\x89T\xC3\x89.md", "x/\xC3\xA9t\xC3\xA9.md", true},  // Unicode lower-casing
        {"!*.min.js", "app.min.js", false},
        {"!*.min.js", "app.js", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " | " + c.path);
        EXPECT_EQ(FileMask::parse(c.mask).allows(c.path), c.allowed);
    }
}

}  // namespace
}  // namespace tolvan
