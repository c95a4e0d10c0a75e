#include "TolvanSymbols/syntax/SourceText.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(SourceText, RepairReplacesOnlyInvalidSequencesWhereverTheyStand) {
    const struct {
        std::string bytes;
        std::string repaired;
    } cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xC3\xA9 first", "\xC3\xA9 first"},
        {"ab\xFF"
         "cd",
         "ab\xEF\xBF\xBD"
         "cd"},
        {"\xFF", "\xEF\xBF\xBD"},
        {"tail \xE2\x82", "tail \xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
        {"a\xF0\x9F\x98\x80z\x80", "a\xF0\x9F\x98\x80z\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(repairedUtf8(c.bytes), c.repaired);
    }
    EXPECT_EQ(cutText("x = caf\xC3\xA9\xFF;", 4, 10), "caf\xC3\xA9\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tolvan
