#include "TolvanCore/client/wire/RemoteUrl.h"

#include <optional>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(RemoteUrl, QueryStringSortsDropsAbsentAndEscapes) {
    const struct {
        const char* name;
        RemoteUrl::QueryItems items;
        const char* expected;
    } cases[] = {
        {"empty", {}, "?"},
        {"only absent", {{"a", std::nullopt}}, "?"},
        {"sorted, plus and blank escaped", {{"b", "x+y"}, {"a", std::nullopt}, {"c", "1 2"}}, "?b=x%2By&c=1%202"},
        {"separators inside values", {{"q", "a&b=c#d%e"}}, "?q=a%26b%3Dc%23d%25e"},
        {"empty value kept", {{"dir", ""}}, "?dir="},
        {"list and path kept readable", {{"roots", "a,b"}, {"path", "src/main.c"}}, "?path=src/main.c&roots=a,b"},
        {"non-ASCII as UTF-8", {{"q", "\xC3\xA9"}}, "?q=%C3%A9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemoteUrl::queryString(c.items), c.expected);
    }
}

TEST(RemoteUrl, PathSegmentKeepsAnIdInOneSegment) {
    const struct {
        const char* id;
        const char* expected;
    } cases[] = {
        {"falcon", "falcon"},   {"app/sub", "app%2Fsub"},
        {"a b?c", "a%20b%3Fc"}, {"x#y%z;w", "x%23y%25z%3Bw"},
        {"..", "%2E%2E"},       {".", "%2E"},
        {"...", "..."},         {"a+b:c@d", "a+b:c@d"},
        {"\xC3\xA9", "%C3%A9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(RemoteUrl::pathSegment(c.id), c.expected);
    }
}

}  // namespace
}  // namespace tolvan
