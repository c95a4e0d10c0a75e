// BrowseRequest, BrowsePosition, BrowsePage, RowCount and TailPage.
#include "TolvanCore/browse/BrowseRequest.h"

#include <gtest/gtest.h>

#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/query/TailPage.h"

namespace tolvan {
namespace {

// Each kind writes only the keys it uses, and the text must read back to an equal position. An
// empty key list is still written, as [], and an empty string inside a key is kept.
TEST(BrowsePosition, WireForms) {
    const struct {
        BrowsePosition position;
        const char* text;
    } cases[] = {
        {BrowsePosition::first(), R"({"kind":"first"})"},
        {BrowsePosition::last(), R"({"kind":"last"})"},
        {BrowsePosition::after({"7", ""}), R"({"key":["7",""],"kind":"after"})"},
        {BrowsePosition::before({}), R"({"key":[],"kind":"before"})"},
        {BrowsePosition::at(1500), R"({"kind":"offset","offset":1500})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(encodeJson(c.position), c.text);
        EXPECT_EQ(decodeJson<BrowsePosition>(c.text), c.position);
    }
    // A key that the kind does not use is ignored, even when its type would be wrong for a kind
    // that does.
    EXPECT_EQ(decodeJson<BrowsePosition>(R"({"kind":"first","key":5})"), BrowsePosition::first());
}

TEST(BrowsePosition, RefusesIncompleteAndUnknownKinds) {
    // In turn: no offset, no key, a null inside the key, an offset given as a string, and no kind
    // at all. None of these falls back to a default.
    for (const char* text : {R"({"kind":"offset"})", R"({"kind":"after"})", R"({"kind":"before","key":[null]})",
                             R"({"kind":"offset","offset":"3"})", R"({})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<BrowsePosition>(text), DecodeError);
    }
    // Written out by hand because EXPECT_THROW cannot look into the exception. Kinds are
    // case-sensitive, and the error carries the path of the key at fault.
    try {
        decodeJson<BrowsePosition>(R"({"kind":"First"})");
        FAIL() << "decoded";
    } catch (const DecodeError& e) {
        EXPECT_EQ(e.reason(), "unknown page kind First");
        EXPECT_EQ(e.path(), "kind");
    }
}

// The golden text guards the wire form itself; a round trip alone would still pass if a key were
// renamed on both sides.
TEST(BrowseRequest, RoundTripsAgainstGoldenText) {
    const BrowseRequest request{"public",
                                "users",
                                SortKey{"name", true},
                                {Filter::equals("id", "7"), Filter{"tags", Filter::Op::In, {}}},
                                BrowsePosition::after({"7"}),
                                200};
    // Keys come out in alphabetical order at every depth, not in the order of the fields, which
    // makes the text stable enough to compare.
    EXPECT_EQ(encodeJson(request),
              R"({"filters":[{"column":"id","op":"eq","values":["7"]},{"column":"tags","op":"in","values":[]}],)"
              R"("limit":200,"page":{"key":["7"],"kind":"after"},"schema":"public","sort":{"column":"name",)"
              R"("descending":true},"table":"users"})");
    // Covers the edges: no sort, no filters, a filter without values, offset 0, and limits of 0
    // and 5000, which the coding passes through unchanged.
    const BrowseRequest cases[] = {
        request,
        {"s", "t", std::nullopt, {}, BrowsePosition::last(), 0},
        {"s", "t", std::nullopt, {Filter{"a", Filter::Op::IsNull, {}}}, BrowsePosition::at(0), 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(encodeJson(c));
        EXPECT_EQ(decodeJson<BrowseRequest>(encodeJson(c)), c);
    }
}

TEST(BrowseRequest, RequiredAndOptionalKeys) {
    const auto noSort =
        decodeJson<BrowseRequest>(R"({"schema":"s","table":"t","filters":[],"page":{"kind":"first"},"limit":1})");
    // Sort is the key that may be missing; the texts below show that filters, page and limit may
    // not.
    EXPECT_EQ(noSort.sort, std::nullopt);
    // An eq filter without values decodes; the box refuses it when it builds the page.
    EXPECT_NO_THROW(decodeJson<BrowseRequest>(
        R"({"schema":"s","table":"t","filters":[{"column":"a","op":"eq","values":[]}],"page":{"kind":"first"},"limit":1})"));
    // The first three each lack one required key; the last has them all but names an unknown
    // operator.
    for (
        const char* text : {
            R"({"schema":"s","table":"t","page":{"kind":"first"},"limit":1})",
            R"({"schema":"s","table":"t","filters":[],"limit":1})",
            R"({"schema":"s","table":"t","filters":[],"page":{"kind":"first"}})",
            R"({"schema":"s","table":"t","filters":[{"column":"a","op":"between","values":[]}],"page":{"kind":"first"},"limit":1})",
        }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<BrowseRequest>(text), DecodeError);
    }
    EXPECT_EQ(filterOpFromRaw("isNotNull"), Filter::Op::IsNotNull);
    // Names are case-sensitive, and an unknown one gives an empty result here instead of an
    // exception.
    EXPECT_EQ(filterOpFromRaw("EQ"), std::nullopt);
    EXPECT_EQ(rawText(Filter::Op::Ilike), "ilike");
}

TEST(BrowsePage, RoundTripsAgainstGoldenText) {
    // The second row holds a null cell, written as null and not as "". CellRef takes row, column
    // and length in that order, so {1, 0, 5000} is that row's first cell.
    BrowsePage page{{QueryResult::Column{"id", "int4"}},
                    {{"1"}, {std::nullopt}},
                    {CellRef{1, 0, 5000}},
                    BrowsePosition::after({"1"}),
                    BrowsePosition::before({"1"}),
                    12000,
                    4};
    EXPECT_EQ(
        encodeJson(page),
        R"({"clipped":[{"column":0,"length":5000,"row":1}],"columns":[{"name":"id","type":"int4"}],"durationMs":4,)"
        R"("estimatedRows":12000,"next":{"key":["1"],"kind":"after"},"previous":{"key":["1"],"kind":"before"},)"
        R"("rows":[["1"],[null]]})");
    // The same page with its three optional fields empty. Their keys must then be left out
    // entirely, not written as null.
    BrowsePage ends = page;
    ends.next.reset();
    ends.previous.reset();
    ends.estimatedRows.reset();
    const std::string endsText = encodeJson(ends);
    EXPECT_EQ(endsText.find("next"), std::string::npos);
    EXPECT_EQ(endsText.find("previous"), std::string::npos);
    EXPECT_EQ(endsText.find("estimatedRows"), std::string::npos);
    // Includes a default page, so empty lists must survive the trip as well.
    for (const BrowsePage& p : {page, ends, BrowsePage{}}) {
        SCOPED_TRACE(encodeJson(p));
        EXPECT_EQ(decodeJson<BrowsePage>(encodeJson(p)), p);
    }
    // Only durationMs makes this fail: the other missing keys are optional.
    EXPECT_THROW(decodeJson<BrowsePage>(R"({"columns":[],"rows":[],"clipped":[]})"), DecodeError);
}

TEST(RowCount, RoundTripsAgainstGoldenText) {
    EXPECT_EQ(encodeJson(RowCount{1234, false, 9}), R"({"durationMs":9,"exact":false,"rows":1234})");
    for (const RowCount& c : {RowCount{1234, false, 9}, RowCount{0, true, 0}}) {
        EXPECT_EQ(decodeJson<RowCount>(encodeJson(c)), c);
    }
    // Whether the count is exact has no default, so a text without it is refused.
    EXPECT_THROW(decodeJson<RowCount>(R"({"rows":1,"durationMs":1})"), DecodeError);
}

TEST(TailPage, RoundTripsAgainstGoldenText) {
    // firstRow counts from 0: two rows from 998 on are 998 and 999, the last of 1000.
    const TailPage tail{{QueryResult::Column{"n", "int8"}}, {{"998"}, {"999"}}, 1000, 998, 31};
    EXPECT_EQ(encodeJson(tail), R"({"columns":[{"name":"n","type":"int8"}],"durationMs":31,"firstRow":998,)"
                                R"("rows":[["998"],["999"]],"totalRows":1000})");
    for (const TailPage& t : {tail, TailPage{}}) {
        EXPECT_EQ(decodeJson<TailPage>(encodeJson(t)), t);
    }
    // Lacks firstRow, without which the rows could not be numbered.
    EXPECT_THROW(decodeJson<TailPage>(R"({"columns":[],"rows":[],"totalRows":0,"durationMs":0})"), DecodeError);
}

TEST(TailPage, ListsCutCellsOnlyWhenThereAreAny) {
    TailPage cut{{QueryResult::Column{"s", "text"}}, {{"aaa"}}, 7, 6, 2};
    // The row is counted in the whole result, not in the page: the page's only row has index 0
    // here but is row 6 of 7. The list is optional, and when empty its key is not written, as the
    // golden text above shows.
    cut.clipped = std::vector<CellRef>{CellRef{6, 0, 5000}};
    EXPECT_EQ(encodeJson(cut),
              R"({"clipped":[{"column":0,"length":5000,"row":6}],"columns":[{"name":"s","type":"text"}],)"
              R"("durationMs":2,"firstRow":6,"rows":[["aaa"]],"totalRows":7})");
    EXPECT_EQ(decodeJson<TailPage>(encodeJson(cut)), cut);
}

}  // namespace
}  // namespace tolvan
