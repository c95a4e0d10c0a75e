/*
 * Pins down how JSON text becomes a typed value and goes back to text. The cases decode text into
 * kinds, read values through the accessors, compare and hash them, and finally encode them. Text
 * or numbers that JSON cannot hold are expected to throw, while asking a value for a case it does
 * not have yields an empty result or a null pointer.
 */
#include "mcp-server/JSONValue.h"

#include <cmath>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// A number's kind follows from its spelling and size: 7 is an Int, 7.5 a Double, and
// 9223372036854775808, one past the largest signed 64-bit integer, becomes a Double instead of
// failing.
TEST(JSONValue, DecodesEachCase) {
    const struct {
        const char* text;
        JSONValue::Kind kind;
    } cases[] = {
        // clang-format off
        {"true", JSONValue::Kind::Bool},          {"7", JSONValue::Kind::Int},
        {"-7", JSONValue::Kind::Int},             {"7.5", JSONValue::Kind::Double},
        {"\"7\"", JSONValue::Kind::String},       {"9223372036854775808", JSONValue::Kind::Double},
        {"null", JSONValue::Kind::Null},          {"[1, \"a\"]", JSONValue::Kind::Array},
        {"{\"a\": {\"b\": []}}", JSONValue::Kind::Object},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JSONValue::parse(c.text).kind(), c.kind);
    }
    for (const char* bad : {"", "{", "nope", "[1,]", "{\"a\" 1}"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(JSONValue::parse(bad), JSONValue::DecodeFailure);
    }
    // A line of brackets is refused before it can exhaust the stack.
    EXPECT_THROW(JSONValue::parse(std::string(100000, '[') + std::string(100000, ']')), JSONValue::DecodeFailure);
}

// intValue reads more than the Int kind. A double counts if it is whole and below 1e15, so
// 999999999999999.0 passes and 1e15 does not. A string counts if it is an optional sign and digits
// that fit 64 bits: "007" gives 7, "12.0" gives nothing.
TEST(JSONValue, WholeNumberRule) {
    const struct {
        JSONValue value;
        std::optional<std::int64_t> whole;
    } cases[] = {
        {JSONValue(3.0), 3},
        {JSONValue(2.5), std::nullopt},
        {JSONValue(1e15), std::nullopt},
        {JSONValue(999999999999999.0), 999999999999999},
        {JSONValue(-0.0), 0},
        {JSONValue(NAN), std::nullopt},
        {JSONValue(INFINITY), std::nullopt},
        {JSONValue(42), 42},
        {JSONValue("12"), 12},
        {JSONValue("+12"), 12},
        {JSONValue("-3"), -3},
        {JSONValue("007"), 7},
        {JSONValue("-9223372036854775808"), INT64_MIN},
        {JSONValue("12.0"), std::nullopt},
        {JSONValue(" 12"), std::nullopt},
        {JSONValue("1e3"), std::nullopt},
        {JSONValue("+"), std::nullopt},
        {JSONValue(""), std::nullopt},
        {JSONValue("9223372036854775808"), std::nullopt},
        {JSONValue(true), std::nullopt},
        {JSONValue(), std::nullopt},
        {JSONValue::array({1}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.kind() == JSONValue::Kind::String ? *c.value.stringValue() : std::string("non-string"));
        EXPECT_EQ(c.value.intValue(), c.whole);
    }
}

TEST(JSONValue, AccessorsGiveOnlyTheirOwnCase) {
    // This checks that the result is empty, not that it holds false: the string "true" is not
    // converted.
    EXPECT_FALSE(JSONValue("true").boolValue());
    EXPECT_FALSE(JSONValue(5).stringValue());
    EXPECT_EQ(JSONValue::array({1})["a"], nullptr);
    EXPECT_EQ(JSONValue::object({{"a", 1}})["b"], nullptr);
    ASSERT_NE(JSONValue::object({{"a", 1}})["a"], nullptr);
}

TEST(JSONValue, EqualityAndHash) {
    EXPECT_NE(JSONValue(1), JSONValue(1.0));
    // Equal values must hash alike, and the two zeros differ in their sign bit, so a hash over the
    // raw bits would break the next check.
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    EXPECT_EQ(JSONValue(0.0).hash(), JSONValue(-0.0).hash());
    EXPECT_NE(JSONValue(NAN), JSONValue(NAN));
    const JSONValue a = JSONValue::parse(R"({"x": 1, "y": [true, null]})");
    const JSONValue b = JSONValue::parse(R"({"y": [true, null], "x": 1})");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
}

TEST(JSONValue, WritesSortedCompactWithSlashesUnescaped) {
    const JSONValue v = JSONValue::object({{"z", "a/b\nc"}, {"a", JSONValue::array({1, 2.5, nullptr})}});
    EXPECT_EQ(v.dump(), R"({"a":[1,2.5,null],"z":"a/b\nc"})");
    // JSON has no spelling for NaN or infinity, so dump throws, also when the number sits inside
    // an array.
    EXPECT_THROW(JSONValue(NAN).dump(), JSONValue::EncodeFailure);
    EXPECT_THROW(JSONValue::array({JSONValue(INFINITY)}).dump(), JSONValue::EncodeFailure);
}

}  // namespace
}  // namespace tolvan
