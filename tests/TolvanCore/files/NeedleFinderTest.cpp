/*
 * Holds the finder against a plain search that tries every offset. A table of named edge cases
 * pins the answer for both searches, so the reference is itself tested before the random rounds
 * lean on it. Those rounds compare the two on thousands of short texts, and the last test compares
 * the exact offset found from each start instead of a yes or no. The generators have fixed seeds,
 * so a failing text turns up again on the next run.
 */
#include "TolvanCore/files/NeedleFinder.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Byte by byte, folding ASCII capitals when asked: what the finder must agree with.
bool naiveFound(std::string_view bytes, std::string_view needle, bool eitherCase) {
    // Only the text is folded; the needle is compared as given. With eitherCase set, a needle must
    // therefore already be in lower case: a 'Q' in the text becomes 'q', but a 'Q' in the needle
    // could then match nothing.
    const auto fold = [&](char c) { return eitherCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (needle.size() > bytes.size()) return false;
    // The last offset tried is the one where the needle ends flush with the text: 6 bytes in 46
    // are tried at 0 through 40. Adding to i, instead of subtracting the sizes, keeps the unsigned
    // arithmetic from wrapping.
    for (std::size_t i = 0; i + needle.size() <= bytes.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && fold(bytes[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

TEST(NeedleFinder, FindsTheNeedleWhereverItStands) {
    // Forty bytes are more than one 32-byte block and no multiple of 16, so a needle put behind
    // them starts in the midst of a block. The 13 dots in the table serve the same end: "quokka"
    // then covers bytes 13 to 18 and straddles offset 16.
    const std::string pad(40, '.');
    const struct Case {
        const char* name;
        std::string bytes;
        std::string needle;
        bool eitherCase;
        bool found;
    } cases[] = {
        {"at the start", "quokka" + pad, "quokka", false, true},
        {"at the very end", pad + "quokka", "quokka", false, true},
        {"across a block edge", std::string(13, '.') + "quokka" + pad, "quokka", false, true},
        {"in the tail shorter than a block", "ab quokka", "quokka", false, true},
        {"one byte needle", pad + "x", "x", false, true},
        {"needle longer than the text", "quo", "quokka", false, false},
        {"first and last bytes fit, middle differs", pad + "quakka" + pad, "quokka", false, false},
        {"case differs when case counts", pad + "Quokka", "quokka", false, false},
        {"capitals when either case", pad + "QuOKKA" + pad, "quokka", true, true},
        {"only letters fold", pad + "a@b" + pad, "a`b", true, false},
        {"digits and signs stay exact", pad + "1-2" + pad + "1_2", "1-2", true, true},
        {"bytes above ASCII never fold", pad + "\xC1\xE1" + pad, "\xE1\xE1", true, false},
        {"empty text", "", "q", true, false},
        // The rare bytes of this needle lie inside it, away from both ends.
        {"rare bytes inside, at the start", "rareQuokkaValue" + pad, "rarequokkavalue", true, true},
        {"rare bytes inside, at the very end", pad + "RAREQUOKKAVALUE", "rarequokkavalue", true, true},
        {"rare bytes inside, in the tail", "x rareQuokkaValue", "rarequokkavalue", true, true},
        {"rare bytes fit, the ends differ", pad + "bareQuokkaValuf" + pad, "rarequokkavalue", true, false},
        {"rare bytes fit, a letter's case differs", pad + "rareQuokkaValue" + pad, "rarequokkavalue", false, false},
        {"only its rare bytes cut at the end", pad + "rareQuok", "rarequokkavalue", true, false},
        {"a repeated rare byte", pad + "zz" + pad + "zaz" + pad + "zz_z", "zz_z", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NeedleFinder(c.needle, c.eitherCase).foundIn(c.bytes), c.found);
        // The plain search answers the same rows, since a mistake in it would otherwise pass for
        // the truth in the random tests.
        EXPECT_EQ(naiveFound(c.bytes, c.needle, c.eitherCase), c.found);
    }
}

TEST(NeedleFinder, AgreesWithAByteByByteSearch) {
    // Few distinct bytes, so near misses and matches at every offset are common.
    std::mt19937 random(7);
    const std::string alphabet = "abAB-";
    for (int round = 0; round < 4000; ++round) {
        // Lengths run from 0 to 69, which takes in the empty text and sizes on both sides of 16,
        // 32 and 64.
        std::string bytes(random() % 70, ' ');
        for (char& b : bytes) b = alphabet[random() % alphabet.size()];
        std::string needle(1 + random() % 5, ' ');
        // No capitals here, as the needle is never folded. The remainder of 3 also stops short of
        // the literal's closing null byte.
        for (char& b : needle) b = "ab-"[random() % 3];
        const bool eitherCase = round % 2 == 0;
        SCOPED_TRACE(bytes + " / " + needle);
        EXPECT_EQ(NeedleFinder(needle, eitherCase).foundIn(bytes), naiveFound(bytes, needle, eitherCase));
    }
}

TEST(NeedleFinder, AgreesWithAByteByByteSearchOnLongerNeedles) {
    // Needles up to 20 bytes over an alphabet of common and rare bytes, so
    // the bytes looked for first stand anywhere in the needle.
    std::mt19937 random(11);
    // The doubled 'e' makes it twice as frequent as the others. 'Q' and 'Z' occur in texts only,
    // so they match just when case is folded.
    const std::string alphabet = "eeqQzZ _;";
    for (int round = 0; round < 4000; ++round) {
        std::string bytes(random() % 120, ' ');
        for (char& b : bytes) b = alphabet[random() % alphabet.size()];
        std::string needle(1 + random() % 20, ' ');
        for (char& b : needle) b = "eqz _;"[random() % 6];
        // Every fourth needle is cut from the text, so most of those are found.
        if (round % 4 == 0 && bytes.size() > needle.size()) {
            // The extra 1 lets the cut reach the very end: 30 bytes and a needle of 10 give
            // offsets 0 to 20.
            const std::size_t at = random() % (bytes.size() - needle.size() + 1);
            needle = bytes.substr(at, needle.size());
            for (char& b : needle)
                if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
        }
        // A round divisible by four is also even, so a needle cut from the text is searched with
        // folding on, and lowering its capitals cannot lose the match.
        const bool eitherCase = round % 2 == 0;
        SCOPED_TRACE(bytes + " / " + needle);
        EXPECT_EQ(NeedleFinder(needle, eitherCase).foundIn(bytes), naiveFound(bytes, needle, eitherCase));
    }
}

TEST(NeedleFinder, FindsEveryPlaceFromAnyStart) {
    // Texts long enough for the 16- and 32-byte blocks and their leftovers.
    std::mt19937 random(13);
    const std::string alphabet = "abAB-";
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 100, ' ');
        for (char& b : bytes) b = alphabet[random() % alphabet.size()];
        std::string needle(1 + random() % 4, ' ');
        for (char& b : needle) b = "ab-"[random() % 3];
        const bool eitherCase = round % 2 == 0;
        // One finder serves all the starts below, so a search must not depend on the one before
        // it.
        const NeedleFinder finder(needle, eitherCase);
        SCOPED_TRACE(bytes + " / " + needle);
        // Goes one past the text's length: a start at or beyond the end must give npos.
        for (std::size_t from = 0; from <= bytes.size() + 1; ++from) {
            std::size_t expected = std::string_view::npos;
            // The view handed over is as long as the needle, which turns the plain search into a
            // comparison at this one offset; the first hit at or after the start is the expected
            // place.
            for (std::size_t at = from; at + needle.size() <= bytes.size(); ++at)
                if (naiveFound(std::string_view(bytes).substr(at, needle.size()), needle, eitherCase)) {
                    expected = at;
                    break;
                }
            ASSERT_EQ(finder.find(bytes, from), expected) << "from " << from;
        }
    }
}

}  // namespace
}  // namespace tolvan
