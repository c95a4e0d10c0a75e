/*
 * Checks the name ordering used for sorting, the sort keys that must reproduce it, and canonical
 * equivalence of strings. The pairwise compare is pinned by a table first; the keys are then held
 * to that compare over a list of awkward names, so a change to one of the two must be matched in
 * the other. Results are reduced to their sign before they are compared.
 */
#include "TolvanCore/text/UnicodeCompare.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Maps a comparison result to -1, 0 or 1, since string compare promises a sign but no magnitude: 7
// gives 1 - 0 = 1 and -7 gives 0 - 1 = -1.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(UnicodeCompare, LocalizedStandardOrder) {
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"Box 2", "Box 10", -1},
        {"box 9", "Box 10", -1},
        {"alpha", "Beta", -1},
        {"Beta", "beta", 0},
        {"app 9", "App 10", -1},
        {"Alpha", "beta", -1},
        {"Web", "web", 0},
        {"x9", "x10", -1},
        {"file007", "file7", 0},
        {"resume", "r\xC3\xA9sum\xC3\xA9", -1},
        {"Caf\xC3\xA9", "Cafe\xCC\x81", 0},
        {"", "a", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sign(localizedStandardCompare(c.a, c.b)), c.order);
        // Swapping the arguments must flip the sign, and names that rank equal, such as "file007"
        // and "file7", must stay equal both ways.
        EXPECT_EQ(sign(localizedStandardCompare(c.b, c.a)), -c.order);
    }
}

TEST(UnicodeCompare, SortKeysOrderExactlyAsTheStandardCompare) {
    // Case, digit runs (leading zeros, long runs), accents precomposed and
    // combining, dots and dot files, other punctuation, ill-formed UTF-8.
    const std::vector<std::string> names{
        "",
        "a",
        "A",
        "b",
        "B.txt",
        "b.txt",
        "b.TXT",
        "b.txt~",
        ".env",
        ".Env",
        "..hidden",
        "_draft",
        "-dash",
        "a b",
        "a.b",
        "a-b",
        "a_b",
        "ab",
        "x9",
        "x10",
        "x010",
        "x0010",
        "file7",
        "file007",
        "file7.txt",
        "file70.txt",
        "file.7",
        "v1.2.10",
        "v1.10.2",
        "v1.2.9",
        "12345678901234567890",
        "12345678901234567891",
        "9",
        "09",
        "resume",
        "r\xC3\xA9sum\xC3\xA9",
        "Re\xCC\x81sume\xCC\x81",
        "R\xC3\xA9sum\xC3\xA9",
        "Caf\xC3\xA9",
        "Cafe\xCC\x81",
        "cafe",
        "\xC3\xA5ngstr\xC3\xB6m",
        "\xE2\x84\xABngstr\xC3\xB6m",
        "zebra",
        "\xC3\x9Ftra\xC3\x9F"
        "e",
        "strasse",
        "\xE6\x97\xA5\xE6\x9C\xAC",
        "\xD0\x90\xD0\xB1",
        "bad\xFFname",
        "bad\xFEname",
        "bad\xC3",
        "emoji\xF0\x9F\x98\x80",
    };
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            SCOPED_TRACE(a + " / " + b);
            const std::string ka = localizedStandardSortKey(a);
            const std::string kb = localizedStandardSortKey(b);
            // Runs over every ordered pair, a name with itself included. Where the compare gives 0
            // the two keys must be identical byte for byte. std::string compares chars as
            // unsigned, so key bytes from 0x80 up sort after ASCII.
            EXPECT_EQ(sign(ka.compare(kb)), sign(localizedStandardCompare(a, b)));
        }
    }
}

TEST(UnicodeCompare, SortKeysGiveTheBrowserOrder) {
    std::vector<std::string> names{"Box 10", "box 9", "Beta", "alpha", "x10", "x9", "r\xC3\xA9sum\xC3\xA9", "resume"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // std::sort does not keep the order of equal elements; the expected list is still definite
        // because no two of these names rank equal.
        return localizedStandardSortKey(a) < localizedStandardSortKey(b);
    });
    const std::vector<std::string> expected{"alpha", "Beta", "box 9", "Box 10", "resume", "r\xC3\xA9sum\xC3\xA9",
                                            "x9",    "x10"};
    EXPECT_EQ(names, expected);
}

TEST(UnicodeCompare, CanonicalEquivalence) {
    EXPECT_TRUE(canonicallyEqual("Caf\xC3\xA9", "Cafe\xCC\x81"));
    EXPECT_TRUE(canonicallyEqual("\xE2\x84\xAB", "\xC3\x85"));  // Angstrom sign and A with ring
    EXPECT_FALSE(canonicallyEqual("Cafe", "Caf\xC3\xA9"));
    EXPECT_FALSE(canonicallyEqual("\xEF\xAC\x81", "fi"));  // the ligature is only compatibility-equal
    // Case matters here, unlike in localizedStandardCompare, which ranks "Beta" and "beta" as
    // equal.
    EXPECT_FALSE(canonicallyEqual("a", "A"));
    // The canonical form is the composed one: e plus U+0301 becomes a single é, and six bytes
    // shrink to five.
    EXPECT_EQ(canonicalForm("Cafe\xCC\x81"), "Caf\xC3\xA9");
}

}  // namespace
}  // namespace tolvan
