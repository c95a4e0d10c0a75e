/*
 * Table checks of two ways to take lines from text: firstNonEmptyLine cuts at line feeds and
 * leaves a carriage return in place, while textLines also drops the carriage return right before a
 * line feed.
 */
#include "TolvanCore/text/TextLines.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(TextLines, FirstNonEmptyLineSkipsBlankLinesOnly) {
    const struct Case {
        const char* text;
        std::optional<std::string> line;
    } cases[] = {
        {"", std::nullopt},         {"\n\n", std::nullopt},         {"one", "one"},
        {"one\ntwo", "one"},        {"\n\nthird\nfourth", "third"}, {"cr stays\r\nnext", "cr stays\r"},
        {"  \nspaces count", "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(firstNonEmptyLine(c.text), c.line);
    }
}

TEST(TextLines, SplitsAtLineFeeds) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},
        {"a\r\nb\n", {"a", "b", ""}},
        {"a\rb", {"a\rb"}},
        {"a\r\r\nb", {"a\r", "b"}},
        {"\n\n", {"", "", ""}},
        {"é\nü", {"é", "ü"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // "a\r\r\nb" gives "a\r" and "b": just the carriage return touching the line feed goes. A
        // lone one, as in "a\rb", breaks nothing.
        EXPECT_EQ(textLines(std::string_view(c.text)), c.lines);
    }
    EXPECT_EQ(textLines(std::u16string_view(u"x\r\ny")), (std::vector<std::u16string>{u"x", u"y"}));
}

}  // namespace
}  // namespace tolvan
