/*
 * Checks the JSON form of a filter in both directions: each listed operator against its wire name,
 * then texts that must be refused.
 */
#include "TolvanCore/browse/Filter.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(FilterCoding, EveryOperatorRoundTripsByName) {
    const struct {
        Filter::Op op;
        const char* name;
    } cases[] = {
        {Filter::Op::Eq, "eq"},         {Filter::Op::Ne, "ne"},
        {Filter::Op::Lt, "lt"},         {Filter::Op::Le, "le"},
        {Filter::Op::Gt, "gt"},         {Filter::Op::Ge, "ge"},
        {Filter::Op::Like, "like"},     {Filter::Op::Ilike, "ilike"},
        {Filter::Op::IsNull, "isNull"}, {Filter::Op::IsNotNull, "isNotNull"},
        {Filter::Op::In, "in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same single value goes with every operator, even isNull, which needs none: the
        // coding does not match values to operators.
        const Filter f{"col", c.op, {"1"}};
        const std::string golden = std::string(R"({"column":"col","op":")") + c.name + R"(","values":["1"]})";
        EXPECT_EQ(encodeJson(f), golden);
        EXPECT_EQ(decodeJson<Filter>(golden), f);
    }
}

TEST(FilterCoding, RefusesUnknownOperatorsAndMissingKeys) {
    // In turn: a name in the wrong case, no values, no column, and an operator that is not a
    // string. An empty list of values is fine, but the key must be there.
    for (const char* text : {R"({"column":"c","op":"EQ","values":[]})", R"({"column":"c","op":"eq"})",
                             R"({"op":"eq","values":[]})", R"({"column":"c","op":1,"values":[]})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<Filter>(text), DecodeError);
    }
}

}  // namespace
}  // namespace tolvan
