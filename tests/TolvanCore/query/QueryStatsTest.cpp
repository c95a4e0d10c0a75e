#include "TolvanCore/query/QueryStats.h"

#include <gtest/gtest.h>

#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

const WritePreview kPreview{.id = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
                            .wrote = true,
                            .rows = 3,
                            .expires = Timestamp{1'700'000'600'000}};

TEST(QueryStats, WireTextAndRoundTrips) {
    test::expectWireText(
        QueryStats{.rowCount = 3, .durationMs = 12, .commandTag = "UPDATE 3", .wrote = true, .preview = kPreview},
        R"({"commandTag":"UPDATE 3","durationMs":12,"preview":{"expires":"2023-11-14T22:23:20.000Z",)"
        R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","rows":3,"wrote":true},"rowCount":3,)"
        R"("truncated":false,"wrote":true})");
    test::expectRoundTrips<QueryStats>({
        {},
        {.rowCount = 100000, .truncated = true, .durationMs = 5, .commandTag = "SELECT 100000"},
        {.wrote = false},
        {.commandTag = "CREATE TABLE", .wrote = true, .preview = kPreview},
    });
    test::expectRefused<QueryStats>(
        {R"({"rowCount":1})", R"({"rowCount":1.5,"truncated":false,"durationMs":0,"commandTag":""})"});
}

}  // namespace
}  // namespace tolvan
