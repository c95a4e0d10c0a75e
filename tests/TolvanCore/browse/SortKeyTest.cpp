/*
 * Checks that a sort key keeps its JSON form, an empty column name included.
 */
#include "TolvanCore/browse/SortKey.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(SortKeyCoding, RoundTripsAndNeedsBothKeys) {
    EXPECT_EQ(encodeJson(SortKey{"id", true}), R"({"column":"id","descending":true})");
    for (const auto& key : {SortKey{"id", true}, SortKey{"", false}})
        EXPECT_EQ(decodeJson<SortKey>(encodeJson(key)), key);
    // A missing direction is an error, not read as ascending.
    EXPECT_THROW(decodeJson<SortKey>(R"({"column":"id"})"), DecodeError);
}

}  // namespace
}  // namespace tolvan
