#include "TolvanCore/text/TextLines.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(TextLines, FirstNonEmptyLineSkipsBlankLinesOnly) {
    const struct Case {
        const char* text;
        std::optional<std::string> line;
    } cases[] = {
        {"", std::nullopt},
        {"\n\n", std::nullopt},
        {"one", "one"},
        {"one\ntwo", "one"},
        {"\n\nthird\nfourth", "third"},
        {"cr stays\r\nnext", "cr stays\r"},
        {"  \nspaces count", "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(firstNonEmptyLine(c.text), c.line);
    }
}

}  // namespace
}  // namespace tolvan
