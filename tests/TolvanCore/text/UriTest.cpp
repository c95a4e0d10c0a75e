/*
 * Checks Uri::parse on texts it must split into components and on texts it must refuse, and
 * percentDecode on its own. Parsing leaves escapes as written, so decoding is a separate step.
 */
#include "TolvanCore/text/Uri.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(Uri, SplitsAbsoluteUris) {
    const struct {
        const char* text;
        Uri expected;
    } cases[] = {
        {"https://10.0.0.1:6868/a/b?x=1&y#frag",
         {"https", true, std::nullopt, "10.0.0.1", false, 6868, "/a/b", "x=1&y", "frag"}},
        {"http://[fe80::1]:80", {"http", true, std::nullopt, "fe80::1", true, 80, "", std::nullopt, std::nullopt}},
        {"http://[::1]", {"http", true, std::nullopt, "::1", true, std::nullopt, "", std::nullopt, std::nullopt}},
        {"https://user:pw@host:/p",
         {"https", true, "user:pw", "host", false, std::nullopt, "/p", std::nullopt, std::nullopt}},
        {"tolvanbox:pair?url=http://x",
         {"tolvanbox", false, std::nullopt, "", false, std::nullopt, "pair", "url=http://x", std::nullopt}},
        {"tolvanbox:///pair",
         {"tolvanbox", true, std::nullopt, "", false, std::nullopt, "/pair", std::nullopt, std::nullopt}},
        {"https://b%C3%BCro.local",
         {"https", true, std::nullopt, "b%C3%BCro.local", false, std::nullopt, "", std::nullopt, std::nullopt}},
        {"https://b\xC3\xBCro.local",
         {"https", true, std::nullopt, "b\xC3\xBCro.local", false, std::nullopt, "", std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto uri = Uri::parse(c.text);
        // ASSERT ends the test here, as the next line dereferences the optional.
        ASSERT_TRUE(uri.has_value());
        EXPECT_EQ(*uri, c.expected);
    }
}

TEST(Uri, RefusesWhatIsNoUri) {
    for (const char* text : {
             "",
             "no scheme",
             "//host/path",
             "1http://x",
             ":x",
             "http://a b",
             "http://x/%G0",
             "http://x/%4",
             "http://[fe80::1",
             "http://[nothost]/",
             "http://[::1]x",
             "http://host:99999",
             "http://host:8a",
             "http://a@b@c",
             "http://x/\xC3\xA9",
             "http://x/<y>",
             "http://x?a[0]=1",
             "http://ex\xFFmple",
             "http://1:2:3/",
         }) {
        SCOPED_TRACE(text);
        // Port 99999 is above 65535. A raw é is refused in the path, though the accepted rows
        // allow ü in a host.
        EXPECT_FALSE(Uri::parse(text).has_value());
    }
}

TEST(Uri, PercentDecode) {
    // A plus sign stays a plus and does not become a space.
    EXPECT_EQ(percentDecode("a%20b+c%2B"), "a b+c+");
    EXPECT_EQ(percentDecode("caf%C3%A9"), "caf\xC3\xA9");
    // The decoded bytes must form UTF-8: 0xFF cannot, while C3 A9 together make é.
    EXPECT_EQ(percentDecode("%FF"), std::nullopt);
    EXPECT_EQ(percentDecode("%4"), std::nullopt);
    EXPECT_EQ(percentDecode("%zz"), std::nullopt);
}

}  // namespace
}  // namespace tolvan
