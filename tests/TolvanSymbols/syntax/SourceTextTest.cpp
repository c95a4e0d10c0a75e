#include "TolvanSymbols/syntax/SourceText.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(SourceText, RepairReplacesOnlyInvalidSequencesWhereverTheyStand) {
    const struct {
        std::string bytes;
        std::string repaired;
    } cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xC3\xA9 first", "\xC3\xA9 first"},
        {"ab\xFF"
         "cd",
         "ab\xEF\xBF\xBD"
         "cd"},
        {"\xFF", "\xEF\xBF\xBD"},
        {"tail \xE2\x82", "tail \xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
        {"a\xF0\x9F\x98\x80z\x80", "a\xF0\x9F\x98\x80z\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(repairedUtf8(c.bytes), c.repaired);
    }
    EXPECT_EQ(cutText("x = caf\xC3\xA9\xFF;", 4, 10), "caf\xC3\xA9\xEF\xBF\xBD");
}

// A line starts at the text's start and after every line feed, a CR before
// it or not, the last one too, and a NUL byte is no end.
TEST(SourceText, LinesStartAfterEveryLineFeed) {
    const struct {
        std::string text;
        std::vector<std::int64_t> starts;
    } cases[] = {
        {"", {0}},
        {"one line", {0}},
        {"\n", {0, 1}},
        {"a\nb", {0, 2}},
        {"a\n\n", {0, 2, 3}},
        {"a\r\nbc\r\n", {0, 3, 7}},
        {std::string("a\0\nb\0", 5), {0, 3}},
        {"\n\n\n", {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lineStartsOf(c.text), c.starts);
    }
}

}  // namespace
}  // namespace tolvan
