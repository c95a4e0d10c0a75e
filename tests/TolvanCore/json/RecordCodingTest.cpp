/*
 * Checks record coding in both directions through two small record types, one nested in a list of
 * the other. A field list per record is handed to both encodeRecord and decodeRecord, so a key's
 * name and its rules are stated once. The tests compare written text with a golden string, then
 * feed in faulty text and inspect the DecodeError that comes back: its key path, its wording and
 * its length. Further tests cover number ranges, enum fallback, nesting depth and UUID text.
 */
#include "TolvanCore/json/RecordCoding.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

enum class Color { Red, Green };
constexpr EnumName<Color> kColorNames[] = {{Color::Red, "red"}, {Color::Green, "green"}};
// These two free functions sit in the enum's own namespace because the JSON library finds them by
// argument-dependent lookup. Both read kColorNames, so a new enumerator needs a row there before
// it can be written or read.
void to_json(Json& j, const Color& v) { encodeEnum(j, v, kColorNames); }
void from_json(const Json& j, Color& v) { decodeEnum(j, v, kColorNames); }

struct Inner {
    std::string name;
    std::optional<double> weight;
    bool operator==(const Inner&) const = default;
};
// Both parameters are deduced: encoding passes a const record and decoding a mutable one, and the
// same list serves both. An empty weight is left out when written, while name must be present when
// read.
constexpr auto kInnerFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("weight", v.weight);
};
void to_json(Json& j, const Inner& v) { encodeRecord(j, v, kInnerFields); }
void from_json(const Json& j, Inner& v) { decodeRecord(j, v, kInnerFields, "Inner"); }

struct Outer {
    Uuid id;
    std::int64_t count = 0;
    std::optional<std::int64_t> revision;
    Color color = Color::Red;
    std::vector<Inner> items;
    std::map<std::string, std::string> tags;
    bool flag = true;
    Timestamp at;
    bool operator==(const Outer&) const = default;
};
// A field without kDefaulted that is not optional must be in the text, even if the member has an
// initializer: count starts at 0, yet a text without it is refused. The two fields marked
// kDefaulted keep their initial value when their key is missing.
constexpr auto kOuterFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("count", v.count);
    field("revision", v.revision);
    field("color", v.color);
    field("items", v.items);
    field("tags", v.tags, kDefaulted);
    field("flag", v.flag, kDefaulted);
    field("at", v.at);
};
void to_json(Json& j, const Outer& v) { encodeRecord(j, v, kOuterFields); }
void from_json(const Json& j, Outer& v) { decodeRecord(j, v, kOuterFields, "Outer"); }

// Keys stand in alphabetical order, not in the order of kOuterFields, since that is how the
// encoder emits them. Item "b" has no weight key because its optional is empty. The same text
// serves as decoder input.
constexpr const char* kGolden =
    R"({"at":"2025-03-04T05:06:07.089Z","color":"green","count":3,"flag":false,)"
    R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","items":[{"name":"a","weight":1.5},{"name":"b"}],)"
    R"("revision":0,"tags":{"k":"v"}})";

TEST(RecordCoding, RoundTripsAgainstGoldenText) {
    Outer v;
    // Parsed from lower case on purpose: the golden text holds the upper case form, so the
    // comparison also covers the change of case.
    v.id = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    v.count = 3;
    v.revision = 0;  // zero is present and must be written
    v.color = Color::Green;
    v.items = {{"a", 1.5}, {"b", std::nullopt}};
    v.tags = {{"k", "v"}};
    v.flag = false;
    v.at = Timestamp{1741064767089};
    EXPECT_EQ(encodeJson(v), kGolden);
    EXPECT_EQ(decodeJson<Outer>(kGolden), v);
}

TEST(RecordCoding, AbsentOptionalsAndDefaults) {
    // The text leaves out both defaulted keys, gives revision as null and adds a key that no field
    // claims. Null counts as absent for an optional, and the unclaimed key is ignored, so neither
    // comes back on writing. An empty list, in contrast, is still written.
    const auto v = decodeJson<Outer>(
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","count":1,"revision":null,"color":"red","items":[],)"
        R"("at":"1970-01-01T00:00:00.000Z","unknown":{"x":1}})");
    EXPECT_FALSE(v.revision.has_value());
    EXPECT_TRUE(v.flag);  // defaulted field keeps its initializer
    EXPECT_TRUE(v.tags.empty());
    const Json written = encodeJsonValue(v);
    EXPECT_FALSE(written.contains("revision"));
    EXPECT_FALSE(written.contains("unknown"));
    EXPECT_EQ(written["items"], Json::array());
}

TEST(RecordCoding, FailuresNameTheKeyPath) {
    // Holds valid values for three of the required fields, so that each case built on it fails for
    // the one reason it sets up.
    const std::string base =
        R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","color":"red","at":"1970-01-01T00:00:00.000Z")";
    // The expected path joins object keys with dots and puts list positions in brackets, counted
    // from zero: the second item lacking a name gives items[1].name. A wrong top-level value such
    // as a list has no key to name, so its path is empty.
    const struct {
        std::string text;
        std::string path;
    } cases[] = {
        {"{" + base + R"(,"items":[]})", "count"},                              // missing
        {"{" + base + R"(,"count":null,"items":[]})", "count"},                 // null required
        {"{" + base + R"(,"count":1.5,"items":[]})", "count"},                  // fraction
        {"{" + base + R"(,"count":"1","items":[]})", "count"},                  // wrong type
        {"{" + base + R"(,"count":9223372036854775808,"items":[]})", "count"},  // out of range
        {"{" + base + R"(,"count":1,"items":[{"name":"a"},{"weight":2}]})", "items[1].name"},
        {"{" + base + R"(,"count":1,"items":[{"name":"a","weight":"x"}]})", "items[0].weight"},
        {"{" + base + R"(,"count":1,"items":[],"tags":{"k":3}})", "tags.k"},
        {R"({"id":"nope","color":"red","at":"1970-01-01T00:00:00.000Z","count":1,"items":[]})", "id"},
        {R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","color":"blue","at":"1970-01-01T00:00:00.000Z","count":1,"items":[]})",
         "color"},
        {"[]", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A plain try block instead of EXPECT_THROW, because the path inside the exception has to
        // be read. Reaching ADD_FAILURE means the faulty text was accepted.
        try {
            decodeJson<Outer>(c.text);
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.path(), c.path) << e.what();
        }
    }
}

TEST(RecordCoding, IntegersAndDoublesKeptApart) {
    // A whole number written with a fraction part still reads as an integer, whereas 1.5 is
    // refused above. Range is checked against the target type: 4294967296 is 2 to the 32nd and
    // would become 0 if it were merely cut to 32 bits.
    EXPECT_EQ(decodeJson<std::int64_t>("3.0"), 3);
    EXPECT_EQ(decodeJson<double>("240"), 240.0);
    EXPECT_EQ(decodeJson<std::int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_THROW(decodeJson<std::uint32_t>("-1"), DecodeError);
    EXPECT_THROW(decodeJson<std::int32_t>("4294967296"), DecodeError);
    EXPECT_THROW(decodeJson<bool>("1"), DecodeError);
    EXPECT_THROW(decodeJson<std::string>("1"), DecodeError);
}

TEST(RecordCoding, TolerantEnumsFallBackOnTextOnly) {
    // Starts at Green so that the fallback to Red shows as a change. The last call proves that a
    // value of the wrong JSON type still throws instead of taking the fallback.
    Color c = Color::Green;
    decodeTolerantEnum(Json("purple"), c, kColorNames, Color::Red);
    EXPECT_EQ(c, Color::Red);
    decodeTolerantEnum(Json("green"), c, kColorNames, Color::Red);
    EXPECT_EQ(c, Color::Green);
    EXPECT_THROW(decodeTolerantEnum(Json(1), c, kColorNames, Color::Red), DecodeError);
}

TEST(RecordCoding, ParseErrorsAreDecodeErrors) {
    EXPECT_THROW(decodeJson<Outer>("{not json"), DecodeError);
    // The keys go in as b, a and come out sorted.
    EXPECT_EQ(dumpJson(Json{{"b", 1}, {"a", 2}}), R"({"a":2,"b":1})");
    EXPECT_EQ(dumpJson(Json("a\xff")), "\"a\xEF\xBF\xBD\"");  // invalid UTF-8 replaced, not thrown
}

// Nesting is bounded before the parser builds anything; brackets inside a
// text do not count, and the limit itself still parses.
TEST(RecordCoding, RefusesNestingPastTheLimit) {
    const auto nested = [](std::size_t depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    // One list holding one text of 100,000 brackets, an escaped quote and a brace. A depth scan
    // that took the escaped quote for the end of the text would go on to count the brace, and one
    // that ignored quotes would count all the brackets; the real depth is 1.
    const std::string deepText = "[\"" + std::string(100'000, '[') + "\\\"{\"]";
    // Two refused cases are not even well-formed: the unclosed lists, and the objects that open
    // without a key. They must still report the nesting message, which shows that depth is judged
    // before grammar.
    const struct Case {
        const char* name;
        std::string text;
        bool refused;
    } cases[] = {
        {"lists at the limit", nested(kMaxJsonNesting, '[', ']'), false},
        {"lists one past it", nested(kMaxJsonNesting + 1, '[', ']'), true},
        {"half a million lists", nested(500'000, '[', ']'), true},
        {"unclosed lists", std::string(500'000, '['), true},
        {"objects past it", std::string(kMaxJsonNesting + 1, '{'), true},
        {"brackets in a text", deepText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.refused) {
            EXPECT_NO_THROW(parseJson(c.text));
            continue;
        }
        try {
            parseJson(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const DecodeError& e) {
            // The limit is spelled out as 256 here, while the cases use kMaxJsonNesting, so a new
            // limit that shows up in the message has to be entered here too.
            EXPECT_STREQ(e.what(), "not valid JSON: lists and objects nest more than 256 levels deep");
        }
    }
}

// A failure's message reaches the client that sent the text: it says what
// and where in a few words, and never repeats a long piece of the input.
TEST(RecordCoding, FailuresNeverRepeatLongInput) {
    const std::string base =
        R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","color":"red","at":"1970-01-01T00:00:00.000Z")";
    const std::string digits(100'000, '7');
    const std::string letters(100'000, 'q');
    // Faults found while parsing carry an empty path, as no field has been reached yet; faults in
    // a decoded value name their field. A long map key becomes part of the path itself, so the
    // path is cut as well: kQuoteBytes letters, then an ellipsis.
    const struct {
        const char* name;
        std::string text;
        std::string path;
        std::string says;  // a part of the message
    } cases[] = {
        {"a number past double", "{" + base + R"(,"count":1e999999,"items":[]})", "", "a number is too large"},
        {"a huge integer", "{" + base + R"(,"count":)" + digits + R"(,"items":[]})", "", "a number is too large"},
        {"a huge integer in a list", R"([1,)" + digits + "]", "", "a number is too large"},
        {"an unterminated text", "{" + base + R"(,"count":1,"items":[{"name":")" + letters, "",
         "not valid JSON: parse error at line 1"},
        {"a control character after a long text",
         "{" + base + R"(,"count":1,"items":[{"name":")" + letters + "\x01\"}]}", "", "control character U+0001"},
        {"a long enum value",
         R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","at":"1970-01-01T00:00:00.000Z",)"
         R"("count":1,"items":[],"color":")" +
             letters + R"("})",
         "color", "unknown value \"qqq"},
        {"a long map key", "{" + base + R"(,"count":1,"items":[],"tags":{")" + letters + R"(":1}})",
         "tags." + std::string(DecodeError::kQuoteBytes, 'q') + "\u2026", "expected a text"},
        {"a long UUID",
         R"({"id":")" + letters + R"(","color":"red","at":"1970-01-01T00:00:00.000Z","count":1,"items":[]})", "id",
         "not a UUID: qqq"},
        {"a long date",
         R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","color":"red","at":")" + letters +
             R"(","count":1,"items":[]})",
         "at", "not a date in the protocol form: qqq"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            decodeJson<Outer>(c.text);
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& e) {
            const std::string message = e.what();
            EXPECT_EQ(e.path(), c.path) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            // The bound covers the whole message, path and fixed words included, against inputs of
            // 100,000 characters.
            EXPECT_LE(message.size(), 200u) << message;
            // Matters for the first case, whose number has this ending; the other texts do not
            // contain it.
            EXPECT_EQ(message.find("e999999"), std::string::npos) << message;
        }
    }
    // A short value is still quoted whole, and a cut keeps whole characters.
    try {
        decodeJson<Outer>(
            R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","color":"blue","at":"1970-01-01T00:00:00.000Z","count":1,"items":[]})");
        ADD_FAILURE() << "decoded";
    } catch (const DecodeError& e) {
        // Pins the full layout: path, colon, space, reason.
        EXPECT_EQ(std::string(e.what()), "color: unknown value \"blue\"");
    }
    // Thirty two-byte characters make 60 bytes. The clipped form keeps 48 of them, which is 24
    // whole characters, and appends the ellipsis.
    std::string accents;
    for (int i = 0; i < 30; ++i) accents += "\u00e9";
    EXPECT_EQ(DecodeError::clipped(accents), accents.substr(0, 48) + "\u2026");
    EXPECT_EQ(DecodeError::clipped("short"), "short");
}

TEST(UuidCoding, UpperOnWriteEitherCaseOnRead) {
    // Hyphens must be present and in their places: one case has the right length but its first
    // hyphen one position early. A digit too few or too many is refused too.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", true},  {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", true},
        {"E621E1F8C36C495A93FC0C247A3E6E5F", false},     {"E621E1F8-C36C-495A-93FC-0C247A3E6E5", false},
        {"G621E1F8-C36C-495A-93FC-0C247A3E6E5F", false}, {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F0", false},
        {"E621E1F-8C36C-495A-93FC-0C247A3E6E5F", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto u = Uuid::parse(c.text);
        ASSERT_EQ(u.has_value(), c.ok);
        if (u) {
            EXPECT_EQ(u->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
        }
    }
    const Uuid a = Uuid::random(), b = Uuid::random();
    EXPECT_NE(a, b);
    // In the 8-4-4-4-12 layout, index 14 is the first digit of the third group, which holds the
    // version; random UUIDs are version 4.
    EXPECT_EQ(a.text()[14], '4');
    EXPECT_EQ(Uuid::parse(a.text()), a);
}

}  // namespace
}  // namespace tolvan
