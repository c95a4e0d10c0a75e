#include "TolvanCore/text/Placeholder.h"

#include <gtest/gtest.h>

#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

using Match = Placeholder::Match;

TEST(Placeholder, FindsPlaceholders) {
    const struct {
        const char* name;
        const char* text;
        std::vector<Match> matches;
    } cases[] = {
        {"plain", "where id = {{id}}", {{"id", false, {11, 6}}}},
        {"spaces inside", "{{  id  }}", {{"id", false, {0, 10}}}},
        {"ident tag any case", "from {{t:IDENT}}", {{"t", true, {5, 11}}}},
        {"other tag is a value", "{{v:int}} {{w:}}", {{"v", false, {0, 9}}, {"w", false, {10, 6}}}},
        {"space before colon", "{{a :ident}}", {}},
        {"space after colon", "{{a: ident}}", {}},
        {"digit first", "{{1a}}", {}},
        {"empty name", "{{ }} {{}}", {}},
        {"dash in name", "{{a-b}}", {}},
        {"dot in name", "{{a.b}}", {}},
        {"tab inside", "{{\ta}}", {}},
        {"three braces", "{{{a}}}", {}},
        {"third closing brace stays text", "{{a}}}", {{"a", false, {0, 5}}}},
        {"inside quotes and comments", "'{{a}}' -- {{b}}", {{"a", false, {1, 5}}, {"b", false, {11, 5}}}},
        {"non-ASCII name", "{{ä}}", {}},
        {"short text", "{", {}},
        {"unclosed", "{{a}", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Placeholder::matches(utf16FromUtf8(c.text)), c.matches);
        EXPECT_EQ(Placeholder::matches(std::string_view(c.text)), c.matches);  // ASCII: bytes = units
    }
}

TEST(Placeholder, RangesCountUtf16UnitsOrBytes) {
    const char* text = "'😀' {{x}}";  // the emoji is 2 UTF-16 units, 4 bytes
    EXPECT_EQ(Placeholder::matches(utf16FromUtf8(text)), (std::vector<Match>{{"x", false, {5, 5}}}));
    EXPECT_EQ(Placeholder::matches(std::string_view(text)), (std::vector<Match>{{"x", false, {7, 5}}}));
}

TEST(Placeholder, NamesInOrderOfFirstUse) {
    EXPECT_EQ(Placeholder::names(std::string_view("{{b}} {{a}} {{b:ident}} {{b}} {{B}}")),
              (std::vector<std::string>{"b", "a", "B"}));
    EXPECT_TRUE(Placeholder::names(std::u16string_view(u"select 1")).empty());
}

}  // namespace
}  // namespace tolvan
