/*
 * Pins the JSON of a file draft: text is required and may be empty, base is optional, and an empty
 * base survives the round trip just as an absent one does.
 */
#include "TolvanCore/files/FileDraft.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(FileDraftCoding, RoundTripsAndNeedsText) {
    EXPECT_EQ(encodeJson(FileDraft{"a\nb", "W/\"1\""}), R"({"base":"W/\"1\"","text":"a\nb"})");
    for (const auto& d : {FileDraft{"", std::nullopt}, FileDraft{"x", ""}})
        EXPECT_EQ(decodeJson<FileDraft>(encodeJson(d)), d);
    EXPECT_THROW(decodeJson<FileDraft>(R"({"base":"e"})"), DecodeError);
    EXPECT_EQ(FileDraft::kMaxBytes, 1'000'000u);
}

}  // namespace
}  // namespace tolvan
