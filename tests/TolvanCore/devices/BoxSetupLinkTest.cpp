#include "TolvanCore/devices/BoxSetup.h"

#include <string>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Problem = BoxSetup::Problem;

// 64 lower-case hex digits without separators, the form in which parse() stores a pin. The
// grouped, colon, dashed and base64 spellings further down must all come out as this string.
const std::string kPin = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kSecret = "f00dfeedf00dfeedf00dfeedf00dfeedf00dfeedf00dfeedf00dfeedf00dfeed";

// The query goes in as it stands, so callers have to percent-encode it themselves.
std::string link(const std::string& query) { return "tolvanbox://pair?" + query; }

// Gives failures a readable name for the problem. The switch has no default, so a compiler that
// warns about unhandled enumerators can point here when Problem gains a value.
std::string problemName(Problem p) {
    switch (p) {
        case Problem::NotASetup: return "notASetup";
        case Problem::BadAddress: return "badAddress";
        case Problem::NotHTTPS: return "notHTTPS";
        case Problem::NoPin: return "noPin";
        case Problem::NoCode: return "noCode";
    }
    // Reached only for a value outside the enumerators above.
    return "?";
}

TEST(BoxSetupLink, WrittenLinksReadBackToTheSameSetup) {
    // The values are main address, pin, code, further addresses and box name. Some rows sit right
    // on a limit and must come back whole: a code of 128 characters, a name of 80, and three
    // further addresses, which with the main one make four.
    const BoxSetup cases[] = {
        {"https://192.168.1.20:6868", kPin, kSecret, {}, "Studio"},
        {"https://[fe80::1]:6868", kPin, kSecret, {"https://[2001:db8::7]:6868", "https://10.0.0.2:6868"}, "v6"},
        {"https://box.local:6868", kPin, "A7K2-9QXM", {}, "A&B=C+D #1 / ?x% caf\xC3\xA9 \xE2\x86\x92"},
        {"http://127.0.0.1:6868", std::nullopt, "x", {}, std::nullopt},
        {"http://localhost:6868", std::nullopt, std::string(128, 'c'), {"http://[::1]:6868"}, std::nullopt},
        {"https://100.64.1.2:6868",
         kPin,
         "a+b&c=d;e",
         {"https://a:1", "https://b:2", "https://c:3"},
         std::string(80, 'n')},
        {"https://10.0.0.9/base?x=1", kPin, kSecret, {}, "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD box"},
    };
    for (const auto& setup : cases) {
        const std::string text = setup.link();
        SCOPED_TRACE(text);
        EXPECT_TRUE(text.starts_with("tolvanbox://pair?"));
        // The code "a+b&c=d;e" and the names with spaces make this matter: both characters must be
        // written as escapes. Readers that use form decoding would take a raw "+" for a space, and
        // a raw space would make the link unreadable to parse().
        EXPECT_EQ(text.find('+'), std::string::npos);
        EXPECT_EQ(text.find(' '), std::string::npos);
        const auto back = BoxSetup::parse(text);
        // The streamed part runs only if the assertion fails, so error() is not asked of a link
        // that parsed.
        ASSERT_TRUE(back.has_value()) << problemName(back.error());
        EXPECT_EQ(*back, setup);
    }
}

TEST(BoxSetupLink, GoldenLinkText) {
    const BoxSetup setup{"https://192.168.1.20:6868", kPin, "c0de", {"https://[fe80::1]:6868"}, "A&B+C \xC3\xA9"};
    // The order is fixed: main address, further addresses, pin, code, name. An address keeps its
    // ":" and "/" but has its brackets escaped. In the name "&", "+" and the space are escaped,
    // and the accented letter becomes its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(setup.link(), "tolvanbox://pair?url=https://192.168.1.20:6868&url=https://%5Bfe80::1%5D:6868&pin=" +
                                kPin + "&code=c0de&box=A%26B%2BC%20%C3%A9");
    // A present but empty name is written, and reads back as no name.
    const BoxSetup unnamed{"http://127.0.0.1:6868", std::nullopt, "x", {}, ""};
    // An unset pin leaves out its key altogether, unlike the empty name.
    EXPECT_EQ(unnamed.link(), "tolvanbox://pair?url=http://127.0.0.1:6868&code=x&box=");
    EXPECT_EQ(BoxSetup::parse(unnamed.link())->boxName, std::nullopt);
}

TEST(BoxSetupLink, ReadsWhatUsersPasteAndRefusesWithTheFirstProblem) {
    // Valid as it is: a loopback address may use plain http and needs no pin.
    const std::string local = "url=http://127.0.0.1:6868&code=abc";
    // An address on the network needs https, a pin and a code; the rows below add or spoil these
    // one after another.
    const std::string lan = "url=https://192.168.1.5:6868";
    const struct {
        std::string text;
        std::optional<Problem> problem;  // nothing: a setup
    } cases[] = {
        {link(local), {}},
        {"TOLVANBOX://PAIR?" + local, {}},
        {"tolvanbox://pair/?" + local, {}},
        {"tolvanbox:pair?" + local, {}},
        {" \t\n" + link(local) + " \r\n", {}},
        {"tolvanbox://pairing?" + local, Problem::NotASetup},
        {"tolvanbox:///pair?" + local, Problem::NotASetup},
        {"tolvanbox://pair/x?" + local, Problem::NotASetup},
        {"https://pair?" + local, Problem::NotASetup},
        {"pair?" + local, Problem::NotASetup},
        {"", Problem::NotASetup},
        {"tolvanbox://pair?url=http://127.0.0.1 &code=x", Problem::NotASetup},
        {"tolvanbox://pair?code=%G1", Problem::NotASetup},
        {"tolvanbox://pair", Problem::BadAddress},
        {link("code=abc"), Problem::BadAddress},
        {link("url&code=abc"), Problem::BadAddress},
        {link("url=&code=abc"), Problem::BadAddress},
        {link("URL=http://127.0.0.1&code=abc"), Problem::BadAddress},
        {link("url=ftp://127.0.0.1&code=abc"), Problem::BadAddress},
        {link("url=http://user@127.0.0.1&code=abc"), Problem::BadAddress},
        {link("url=https://&code=abc"), Problem::BadAddress},
        {link("url=127.0.0.1:6868&code=abc"), Problem::BadAddress},
        {link("url=http://127.0.0.1&url=ftp://x&code=abc"), Problem::BadAddress},
        {link("url=http://127.0.0.1&pin=xyz&code=abc"), Problem::NoPin},
        {link("url=http://192.168.1.5:6868&pin=" + kPin + "&code=abc"), Problem::NotHTTPS},
        {link(lan + "&code=abc"), Problem::NoPin},
        {link(lan + "&pin=&code=abc"), Problem::NoPin},
        {link(lan + "&pin=" + kPin.substr(2) + "&code=abc"), Problem::NoPin},
        {link("url=http://127.0.0.1&url=http://10.0.0.1&pin=" + kPin + "&code=abc"), Problem::NotHTTPS},
        {link(lan + "&pin=" + kPin), Problem::NoCode},
        {link(lan + "&pin=" + kPin + "&code"), Problem::NoCode},
        {link(lan + "&pin=" + kPin + "&code="), Problem::NoCode},
        {link(lan + "&pin=" + kPin + "&code=%FF"), Problem::NoCode},
        {link(lan + "&pin=" + kPin + "&code=" + std::string(129, 'c')), Problem::NoCode},
        {link(lan + "&pin=" + kPin + "&CODE=abc"), Problem::NoCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = BoxSetup::parse(c.text);
        if (!c.problem) {
            // Surrounding whitespace is trimmed for pasted links, whereas a space inside the link
            // makes it NotASetup.
            EXPECT_TRUE(result.has_value()) << problemName(result.error());
            // parsing() has to agree with parse() on each row; it only drops the reason.
            EXPECT_TRUE(BoxSetup::parsing(c.text).has_value());
        } else {
            // Must stop here on failure, since the next line reads error(), which exists only for
            // a refused link.
            ASSERT_FALSE(result.has_value());
            // Compares names instead of enumerators so that a failure prints words.
            EXPECT_EQ(problemName(result.error()), problemName(*c.problem));
            EXPECT_FALSE(BoxSetup::parsing(c.text).has_value());
        }
    }
}

TEST(BoxSetupLink, ReadsFieldsAsTheLinkGivesThem) {
    const struct {
        std::string name;
        std::string text;
        BoxSetup expected;
    } cases[] = {
        {"loopback without pin",
         link("url=http://127.0.0.1:6868&code=abc"),
         {"http://127.0.0.1:6868", std::nullopt, "abc", {}, std::nullopt}},
        {"upper-case grouped pin",
         link("url=https://10.0.0.1:6868&pin=0123%204567%2089AB%20CDEF%200123%204567%2089AB%20CDEF%200123%204567%"
              "2089AB%20CDEF%200123%204567%2089AB%20CDEF&code=abc"),
         {"https://10.0.0.1:6868", kPin, "abc", {}, std::nullopt}},
        {"pin with colons",
         link("url=https://10.0.0.1&pin=01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:"
              "89:AB:CD:EF:01:23:45:67:89:AB:CD:EF&code=abc"),
         {"https://10.0.0.1", kPin, "abc", {}, std::nullopt}},
        {"pin with dashes",
         link("url=https://10.0.0.1&pin=01234567-89abcdef-01234567-89abcdef-01234567-89abcdef-"
              "01234567-89abcdef&code=abc"),
         {"https://10.0.0.1", kPin, "abc", {}, std::nullopt}},
        {"base64 pin",
         link("url=https://10.0.0.1&pin=sha256//ASNFZ4mrze8BI0VniavN7wEjRWeJq83vASNFZ4mrze8%3D&code=abc"),
         {"https://10.0.0.1", kPin, "abc", {}, std::nullopt}},
        {"pin dropped behind a plain loopback address",
         link("url=http://127.0.0.1:6868&url=https://10.0.0.1:6868&pin=" + kPin + "&code=abc"),
         {"http://127.0.0.1:6868", std::nullopt, "abc", {"https://10.0.0.1:6868"}, std::nullopt}},
        {"https loopback keeps its pin",
         link("url=https://%5B::1%5D:6868&pin=" + kPin + "&code=abc"),
         {"https://[::1]:6868", kPin, "abc", {}, std::nullopt}},
        {"only four addresses are looked at",
         link("url=http://127.0.0.1:1&url=http://127.0.0.1:2&url=http://127.0.0.1:3&url=http://127.0.0.1:4"
              "&url=ftp://broken&code=abc"),
         {"http://127.0.0.1:1",
          std::nullopt,
          "abc",
          {"http://127.0.0.1:2", "http://127.0.0.1:3", "http://127.0.0.1:4"},
          std::nullopt}},
        {"a url item without value is skipped",
         link("url&url=http://127.0.0.1&code=abc"),
         {"http://127.0.0.1", std::nullopt, "abc", {}, std::nullopt}},
        {"plus stays plus, first item wins",
         link("url=http://localhost&code=a+b&code=zz&box=x+y&box=z"),
         {"http://localhost", std::nullopt, "a+b", {}, "x+y"}},
        {"long name cut to 80",
         link("url=http://localhost&code=c&box=" + std::string(81, 'n')),
         {"http://localhost", std::nullopt, "c", {}, std::string(80, 'n')}},
        {"empty name is none",
         link("url=http://localhost&code=c&box="),
         {"http://localhost", std::nullopt, "c", {}, std::nullopt}},
        {"code of 128 kept as written",
         link("url=http://localhost&code=" + std::string(127, 'C') + "%C3%A9"),
         {"http://localhost", std::nullopt, std::string(127, 'C') + "\xC3\xA9", {}, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = BoxSetup::parse(c.text);
        // Guards the dereference below. An overlong name gets this far because it is cut, 81
        // characters to 80, while an overlong code is refused as NoCode.
        ASSERT_TRUE(result.has_value()) << problemName(result.error());
        // Compares all fields at once, which also shows what is dropped: the pin goes when the
        // first address is plain http on loopback, even with an https address behind it, but stays
        // when the loopback address uses https.
        EXPECT_EQ(*result, c.expected);
    }
}

TEST(BoxSetupLink, ProblemMessages) {
    // The messages are compared word for word, so rewording one in BoxSetup means changing it here
    // as well.
    EXPECT_EQ(BoxSetup::message(Problem::NotASetup), "This is not a tolvanbox setup.");
    EXPECT_EQ(BoxSetup::message(Problem::BadAddress), "The setup has no usable box address.");
    EXPECT_EQ(BoxSetup::message(Problem::NotHTTPS),
              "The setup asks for plain http to a box on the network. A computer with remote access speaks https: "
              "use its Pair a Device\u2026");
    EXPECT_EQ(BoxSetup::message(Problem::NoPin),
              "The setup has no certificate pin. On the computer: Server \u2192 Pair a Device\u2026");
    EXPECT_EQ(
        BoxSetup::message(Problem::NoCode),
        "The pairing link has no pairing code. On the computer: Server \u2192 Pair a Device\u2026 makes a new one.");
}

TEST(BoxSetupLink, HostLabel) {
    // The label is the host plus the port if the URL names one; path and query are dropped and no
    // default port is added. Brackets and percent escapes stay as written. Text without a host,
    // such as a mailto address, comes back unchanged.
    const struct {
        const char* url;
        const char* label;
    } cases[] = {
        {"https://192.168.1.20:6868", "192.168.1.20:6868"},
        {"https://[fe80::1]:6868", "[fe80::1]:6868"},
        {"https://[::1]", "[::1]"},
        {"https://box.local/x?y", "box.local"},
        {"https://b%C3%BCro.local:7", "b%C3%BCro.local:7"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"not a url", "not a url"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(BoxSetup::hostLabel(c.url), c.label);
    }
    const BoxSetup setup{"https://[fe80::2]:6868", kPin, "c", {}, std::nullopt};
    // The member form labels the setup's main address.
    EXPECT_EQ(setup.hostLabel(), "[fe80::2]:6868");
}

TEST(BoxSetupLink, TypedAddresses) {
    const struct {
        const char* typed;
        std::optional<std::string> url;
    } cases[] = {
        {"192.168.1.20", "https://192.168.1.20:6868"},
        {"localhost", "http://localhost:6868"},
        {"127.0.0.1:9000", "http://127.0.0.1:9000"},
        {"https://box.local", "https://box.local"},
        {"HTTP://box.local:81/x", "http://box.local:81/x"},
        {"10.0.0.5:7000/api/x?y=1#z", "https://10.0.0.5:7000/api/x?y=1#z"},
        {"fe80::1", "https://[fe80::1]:6868"},
        {"FE80::ABCD", "https://[fe80::abcd]:6868"},
        {"[::1]:8080", "http://[::1]:8080"},
        {"[2001:db8::1]", "https://[2001:db8::1]:6868"},
        {"  box.local \n", "https://box.local:6868"},
        {"my_box-2.lan", "https://my_box-2.lan:6868"},
        {"B\xC3\xBCro", "https://B\xC3\xBCro:6868"},
        {"10.0.0.5:", std::nullopt},
        {"10.0.0.5:0", std::nullopt},
        {"10.0.0.5:65536", std::nullopt},
        {"10.0.0.5:7a", std::nullopt},
        {"box local", std::nullopt},
        {"box\tlocal", std::nullopt},
        {"user@box.local", std::nullopt},
        {"https://user@box.local", std::nullopt},
        {"ftp://box.local", std::nullopt},
        {"[::1", std::nullopt},
        {"[::1]x", std::nullopt},
        {"[::1]:", std::nullopt},
        {"[box]:80", std::nullopt},
        {"1:2:3:x", std::nullopt},
        {"fe80::1%eth0", std::nullopt},
        {"bo$x", std::nullopt},
        {"https://", std::nullopt},
        {"https:///path", std::nullopt},
        {"/path", std::nullopt},
        {"", std::nullopt},
        {" \n ", std::nullopt},
        {"box.local/a b", std::nullopt},
        {"box.local/^", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(BoxSetup::urlFromAddress(c.typed, 6868), c.url);
    }
}

}  // namespace
}  // namespace tolvan
