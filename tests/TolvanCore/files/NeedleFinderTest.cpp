#include "TolvanCore/files/NeedleFinder.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// Byte by byte, folding ASCII capitals when asked: what the finder must agree with.
bool naiveFound(std::string_view bytes, std::string_view needle, bool eitherCase) {
    const auto fold = [&](char c) { return eitherCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (needle.size() > bytes.size()) return false;
    for (std::size_t i = 0; i + needle.size() <= bytes.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && fold(bytes[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

TEST(NeedleFinder, FindsTheNeedleWhereverItStands) {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NeedleFinder(c.needle, c.eitherCase).foundIn(c.bytes), c.found);
        EXPECT_EQ(naiveFound(c.bytes, c.needle, c.eitherCase), c.found);
    }
}

TEST(NeedleFinder, AgreesWithAByteByByteSearch) {
    // Few distinct bytes, so near misses and matches at every offset are common.
    std::mt19937 random(7);
    const std::string alphabet = "abAB-";
    for (int round = 0; round < 4000; ++round) {
        std::string bytes(random() % 70, ' ');
        for (char& b : bytes) b = alphabet[random() % alphabet.size()];
        std::string needle(1 + random() % 5, ' ');
        for (char& b : needle) b = "ab-"[random() % 3];
        const bool eitherCase = round % 2 == 0;
        SCOPED_TRACE(bytes + " / " + needle);
        EXPECT_EQ(NeedleFinder(needle, eitherCase).foundIn(bytes), naiveFound(bytes, needle, eitherCase));
    }
}

}  // namespace
}  // namespace tolvan
