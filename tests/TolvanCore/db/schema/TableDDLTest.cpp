/*
 * Covers the JSON form of TableDDL, whose optional text is left out of the object when unset and
 * otherwise kept as it is, line breaks included.
 */
#include "TolvanCore/db/schema/TableDDL.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(TableDDL, AnEngineWithoutItsOwnTextSendsNoKey) {
    const std::string server = "CREATE TABLE `t` (\n  `id` int(11) DEFAULT NULL\n) ENGINE=InnoDB";
    EXPECT_EQ(encodeJson(TableDDL{}), "{}");
    EXPECT_EQ(encodeJson(TableDDL{server}),
              R"({"text":"CREATE TABLE `t` (\n  `id` int(11) DEFAULT NULL\n) ENGINE=InnoDB"})");
    EXPECT_EQ(decodeJson<TableDDL>(encodeJson(TableDDL{server})), TableDDL{server});
    EXPECT_EQ(decodeJson<TableDDL>("{}"), TableDDL{});
    // An explicit null reads like a missing key, while a number is refused.
    EXPECT_EQ(decodeJson<TableDDL>(R"({"text":null})"), TableDDL{});
    EXPECT_THROW(decodeJson<TableDDL>(R"({"text":1})"), DecodeError);
}

}  // namespace
}  // namespace tolvan
