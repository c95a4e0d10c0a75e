/*
 * Tests the record of one paired box and the list that holds such records with an optional current
 * id. Small helpers build boxes by position and reduce a list to its ids, so that expectations can
 * show order and repeats at a glance. Several lists repeat an id on purpose, because the list
 * itself does not keep ids unique: lookup and save act on the first match, while remove takes out
 * all of them. The JSON tests fix the stored text as well as the round trip.
 */
#include "TolvanCore/devices/PairedBoxes.h"

#include <unordered_set>

#include <gtest/gtest.h>

#include "TolvanCore/json/DecodeError.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Two different pins of 64 hex digits each, the length of a SHA-256 digest written in hex. They
// must differ for the pin lookups below to tell the boxes apart.
const std::string kBoxPin = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kOtherPin = std::string(64, 'e');

// Leaves plainHTTP false and deviceID absent, the two values in the middle of the list. The record
// is filled by position (id, url, pin, plainHTTP, deviceID, name), so a change to the field order
// must be carried over here and to the brace lists in the JSON test.
PairedBox box(std::string id, std::string url, std::optional<std::string> pin = std::nullopt,
              std::optional<std::string> name = std::nullopt) {
    return {std::move(id), std::move(url), std::move(pin), false, std::nullopt, std::move(name)};
}

// Keeps the stored order and the repeats, both of which the list tests depend on.
std::vector<std::string> ids(const std::vector<PairedBox>& boxes) {
    std::vector<std::string> out;
    for (const auto& b : boxes) out.push_back(b.id);
    return out;
}

// A name that is present wins even when it is empty, so box f shows "" and not box.local. Without
// a name the title is the host of the url, with its port if one is written and with the brackets
// of an IPv6 address kept.
TEST(PairedBox, TitleIsTheNameOrTheHostLabel) {
    const struct {
        PairedBox box;
        const char* title;
    } cases[] = {
        {box("a", "https://192.168.1.20:6868"), "192.168.1.20:6868"},
        {box("b", "https://[fe80::1]:6868"), "[fe80::1]:6868"},
        {box("c", "http://localhost"), "localhost"},
        {box("d", "https://192.168.1.20:6868", kBoxPin, "Studio"), "Studio"},
        {box("e", "not a url at all"), "not a url at all"},
        {box("f", "https://box.local", std::nullopt, ""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box.id);
        EXPECT_EQ(c.box.title(), c.title);
    }
    // Asks hostLabel directly, to show that text without a host is handed back whole there too,
    // with no name involved.
    EXPECT_EQ(box("e", "not a url at all").hostLabel(), "not a url at all");
}

// A round trip alone would still pass if writer and reader changed together, so two of the boxes
// are also held against fixed text. The third box carries multi-byte UTF-8 in its name.
TEST(PairedBox, JsonRoundTripsAndGoldenText) {
    const PairedBox cases[] = {
        {"1", "https://10.0.0.1:6868", kBoxPin, false, "dev-7", "Studio"},
        {"2", "http://127.0.0.1:6868", std::nullopt, true, std::nullopt, std::nullopt},
        {"3", "https://[::1]:1", kBoxPin, false, std::nullopt, "caf\xC3\xA9 \xE2\x86\x92"},
    };
    for (const auto& b : cases) {
        SCOPED_TRACE(b.id);
        EXPECT_EQ(decodeJson<PairedBox>(encodeJson(b)), b);
    }
    // Keys come out in alphabetical order, not in field order, and plainHTTP is written even when
    // false. Absent optionals leave no key at all: the second box has no pin, deviceID or name, so
    // three keys remain.
    EXPECT_EQ(encodeJson(cases[0]), R"({"deviceID":"dev-7","id":"1","name":"Studio","pin":")" + kBoxPin +
                                        R"(","plainHTTP":false,"url":"https://10.0.0.1:6868"})");
    EXPECT_EQ(encodeJson(cases[1]), R"({"id":"2","plainHTTP":true,"url":"http://127.0.0.1:6868"})");
}

// For the three optionals null means absent, but for plainHTTP it is an error. Unknown keys are
// ignored and types are not converted, so the text "true" is no boolean and the number 1 is no id.
// The url may be free text such as u; its form is not checked on reading.
TEST(PairedBox, DecodingRequiresIdUrlAndPlainHTTP) {
    const struct {
        const char* json;
        bool ok;
    } cases[] = {
        {R"({"id":"1","url":"u","plainHTTP":false})", true},
        {R"({"id":"1","url":"u","plainHTTP":false,"pin":null,"deviceID":null,"name":null,"extra":1})", true},
        {R"({"url":"u","plainHTTP":false})", false},
        {R"({"id":"1","plainHTTP":false})", false},
        {R"({"id":"1","url":"u"})", false},
        {R"({"id":"1","url":"u","plainHTTP":null})", false},
        {R"({"id":"1","url":"u","plainHTTP":"true"})", false},
        {R"({"id":1,"url":"u","plainHTTP":false})", false},
        {R"({"id":"1","url":"u","plainHTTP":false,"pin":5})", false},
        {R"(["id"])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.ok) {
            EXPECT_NO_THROW(decodeJson<PairedBox>(c.json));
        } else {
            EXPECT_THROW(decodeJson<PairedBox>(c.json), DecodeError);
        }
    }
    // Reading a null and writing the record again drops the key, so the text changes although the
    // meaning does not.
    const auto nullPin = decodeJson<PairedBox>(R"({"id":"1","url":"u","plainHTTP":false,"pin":null})");
    EXPECT_EQ(nullPin.pin, std::nullopt);
    EXPECT_EQ(encodeJson(nullPin), R"({"id":"1","plainHTTP":false,"url":"u"})");
}

// Names compare by Unicode canonical equivalence: é as the single character C3 A9 equals a plain e
// followed by the combining accent CC 81. The hash has to follow the same rule, since a hash
// container may otherwise keep two equal boxes apart.
TEST(PairedBox, EqualityAndHashFollowCanonicalEquivalence) {
    const PairedBox composed = box("1", "https://x", std::nullopt, "Caf\xC3\xA9");
    const PairedBox decomposed = box("1", "https://x", std::nullopt, "Cafe\xCC\x81");
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(std::hash<PairedBox>{}(composed), std::hash<PairedBox>{}(decomposed));
    EXPECT_NE(composed, box("1", "https://x", std::nullopt, "cafe"));
    EXPECT_NE(box("1", "u", std::nullopt, ""), box("1", "u"));  // empty is not absent
    PairedBox plain = composed;
    plain.plainHTTP = true;
    EXPECT_NE(plain, composed);
    // The two spellings collapse into one entry and plain differs by its plainHTTP flag, so three
    // inserts leave two.
    const std::unordered_set<PairedBox> set{composed, decomposed, plain};
    EXPECT_EQ(set.size(), 2u);
}

// Covers currentBox and both forms of box: by id, or by url with an optional pin. When a pin is
// given it decides alone and the url is ignored. Without a pin the url must match character for
// character, and the box found must itself be unpinned.
TEST(PairedBoxes, LookupsByIdPinAndAddress) {
    PairedBoxes list;
    // Boxes a and c share a pin and the id a occurs twice, so the rows can show that the first in
    // list order wins. The pin lookup gives a although c is current.
    list.boxes = {
        box("a", "https://10.0.0.1:6868", kBoxPin),   box("b", "http://127.0.0.1:6868"),
        box("c", "https://10.0.0.2:6868", kBoxPin),   box("a", "https://dup:1"),
        box("d", "https://10.0.0.3:6868", kOtherPin),
    };
    list.current = "c";
    const struct {
        const char* name;
        std::optional<PairedBox> found;
        std::optional<std::string> url;  // of the expected box; nothing: none
    } cases[] = {
        {"current", list.currentBox(), "https://10.0.0.2:6868"},
        {"first of a repeated id", list.box("a"), "https://10.0.0.1:6868"},
        {"unknown id", list.box("zz"), std::nullopt},
        {"pin, whatever the url", list.box("https://moved:9", kBoxPin), "https://10.0.0.1:6868"},
        {"other pin", list.box("https://10.0.0.1:6868", kOtherPin), "https://10.0.0.3:6868"},
        {"unknown pin", list.box("https://10.0.0.1:6868", std::string(64, '0')), std::nullopt},
        {"no pin: unpinned box with that url", list.box("http://127.0.0.1:6868", std::nullopt),
         "http://127.0.0.1:6868"},
        {"no pin never gives a pinned box", list.box("https://10.0.0.1:6868", std::nullopt), std::nullopt},
        {"no pin, url text must match", list.box("http://127.0.0.1:6868/", std::nullopt), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the test when just one side has a value, so that *c.url below is not read while
        // empty.
        ASSERT_EQ(c.found.has_value(), c.url.has_value());
        if (c.found) {
            EXPECT_EQ(c.found->url, *c.url);
        }
    }
    // A current id that matches no box is not an error; it gives the same answer as having no
    // current id.
    list.current = "gone";
    EXPECT_EQ(list.currentBox(), std::nullopt);
    list.current.reset();
    EXPECT_EQ(list.currentBox(), std::nullopt);
}

// The first box with the same id is replaced whole and keeps its position; the second a, at index
// 2, still has u3. An id not yet in the list goes to the end. Saving does not make the saved box
// current.
TEST(PairedBoxes, SaveReplacesInPlaceOrAppends) {
    PairedBoxes list{{box("a", "u1"), box("b", "u2"), box("a", "u3")}, "b"};
    list.save(box("a", "new", kBoxPin));
    // The extra parentheses keep the commas of the brace list from splitting the macro's
    // arguments.
    EXPECT_EQ(ids(list.boxes), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(list.boxes[0].url, "new");
    EXPECT_EQ(list.boxes[2].url, "u3");
    list.save(box("c", "u4"));
    EXPECT_EQ(ids(list.boxes), (std::vector<std::string>{"a", "b", "a", "c"}));
    EXPECT_EQ(list.current, "b");
}

// The current id is cleared only when it is the one removed: taking out b leaves a current. An
// unknown id changes nothing.
TEST(PairedBoxes, RemoveDropsEveryMatchAndClearsCurrent) {
    const PairedBoxes start{{box("a", "u1"), box("b", "u2"), box("a", "u3"), box("c", "u4")}, "a"};
    const struct {
        const char* id;
        std::vector<std::string> left;
        std::optional<std::string> current;
    } cases[] = {
        {"a", {"b", "c"}, std::nullopt},
        {"b", {"a", "a", "c"}, "a"},
        {"zz", {"a", "b", "a", "c"}, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Each row works on its own copy, because remove changes the list in place.
        PairedBoxes list = start;
        list.remove(c.id);
        EXPECT_EQ(ids(list.boxes), c.left);
        EXPECT_EQ(list.current, c.current);
    }
}

TEST(PairedBoxes, DisplayOrder) {
    const PairedBoxes list{{
                               box("1", "u", std::nullopt, "Box 10"),
                               box("2", "u", std::nullopt, "Beta"),
                               box("3", "u", std::nullopt, "Box 2"),
                               box("4", "u", std::nullopt, "alpha"),
                               box("5", "https://10.0.0.9:6868"),
                               box("6", "u", std::nullopt, "beta"),
                           },
                           std::nullopt};
    EXPECT_EQ(ids(list.sortedBoxes()), (std::vector<std::string>{"5", "4", "2", "6", "3", "1"}));
    // The sorted list is a copy; the stored order, on which first-match lookups depend, stays as
    // it was.
    EXPECT_EQ(ids(list.boxes), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

// Coding keeps a list as it is, even with a repeated id or a current id that names no box, as in
// the third case.
TEST(PairedBoxes, JsonRoundTripsAndRefusals) {
    const PairedBoxes cases[] = {
        {},
        {{box("a", "https://10.0.0.1:6868", kBoxPin, "Studio")}, "a"},
        {{box("a", "u1"), box("a", "u2")}, "missing"},
    };
    for (const auto& list : cases) {
        SCOPED_TRACE(encodeJson(list));
        EXPECT_EQ(decodeJson<PairedBoxes>(encodeJson(list)), list);
    }
    // The boxes key is written even for an empty list, because reading refuses a text without it;
    // an absent current leaves no key.
    EXPECT_EQ(encodeJson(PairedBoxes{}), R"({"boxes":[]})");
    EXPECT_EQ(encodeJson(cases[2]),
              R"({"boxes":[{"id":"a","plainHTTP":false,"url":"u1"},{"id":"a","plainHTTP":false,"url":"u2"}],)"
              R"("current":"missing"})");

    const auto empty = decodeJson<PairedBoxes>(R"({"boxes":[]})");
    EXPECT_TRUE(empty.boxes.empty());
    EXPECT_EQ(empty.currentBox(), std::nullopt);
    EXPECT_EQ(decodeJson<PairedBoxes>(R"({"boxes":[],"current":null})").current, std::nullopt);
    // One bad element refuses the whole list: in the fourth text box a is complete, but b lacks
    // plainHTTP.
    for (const char* bad :
         {R"({})", R"({"boxes":null})", R"({"boxes":{}})",
          R"({"boxes":[{"id":"a","url":"u","plainHTTP":true},{"id":"b","url":"u"}]})", R"({"boxes":[],"current":3})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJson<PairedBoxes>(bad), DecodeError);
    }
}

// The order of the boxes and the current id both count for equality. The set is given four lists,
// a among them twice, and so keeps three.
TEST(PairedBoxes, EqualityAndHash) {
    const PairedBoxes a{{box("a", "u1"), box("b", "u2")}, "a"};
    PairedBoxes reordered{{box("b", "u2"), box("a", "u1")}, "a"};
    PairedBoxes noCurrent{{box("a", "u1"), box("b", "u2")}, std::nullopt};
    EXPECT_EQ(a, (PairedBoxes{{box("a", "u1"), box("b", "u2")}, "a"}));
    EXPECT_NE(a, reordered);
    EXPECT_NE(a, noCurrent);
    EXPECT_EQ(std::hash<PairedBoxes>{}(a), std::hash<PairedBoxes>{}(PairedBoxes{a.boxes, "a"}));
    const std::unordered_set<PairedBoxes> set{a, reordered, noCurrent, a};
    EXPECT_EQ(set.size(), 3u);
}

}  // namespace
}  // namespace tolvan
