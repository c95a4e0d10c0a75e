// WriteRequest with its WriteStatement, and the answers WriteResult and WritePreview.
#include "TolvanCore/write/WriteRequest.h"

#include <gtest/gtest.h>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/write/WriteResult.h"

namespace tolvan {
namespace {

const Uuid kWritePreviewID = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

// The golden text fixes the format: fields in alphabetical order, an absent parameter written as
// null, and an absent apply left out altogether.
TEST(WriteRequest, RoundTripsAgainstGoldenText) {
    const WriteRequest request{{WriteStatement{"UPDATE t SET a = $1 WHERE id = $2", {"x", std::nullopt}, true, "id 7"}},
                               kWritePreviewID};
    EXPECT_EQ(encodeJson(request),
              R"({"apply":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","statements":[{"expectOne":true,"label":"id 7",)"
              R"("params":["x",null],"sql":"UPDATE t SET a = $1 WHERE id = $2"}]})");
    // Default-built statements are included so that empty texts and empty lists survive the round
    // trip as well.
    const WriteRequest cases[] = {request, WriteRequest{},
                                  WriteRequest{{WriteStatement{}, WriteStatement{}}, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(encodeJson(c));
        EXPECT_EQ(decodeJson<WriteRequest>(encodeJson(c)), c);
    }
    EXPECT_EQ(encodeJson(WriteRequest{}), R"({"statements":[]})");
    // Each text lacks one field: label, then expectOne, then params. None of them falls back to a
    // default.
    for (const char* text : {
             R"({"sql":"s","params":[],"expectOne":true})",
             R"({"sql":"s","params":[],"label":"l"})",
             R"({"sql":"s","expectOne":true,"label":"l"})",
         }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<WriteStatement>(text), DecodeError);
    }
    // An empty statement list is valid, but the field itself must be present.
    EXPECT_THROW(decodeJson<WriteRequest>("{}"), DecodeError);
}

// The rows nest three deep: the first entry holds one row with the cells "7" and NULL, and the
// second holds no rows. An absent preview is omitted.
TEST(WriteResult, RoundTripsAgainstGoldenText) {
    const WritePreview preview{kWritePreviewID, true, std::nullopt, Timestamp::fromMillis(1700000600000)};
    EXPECT_EQ(encodeJson(preview),
              R"({"expires":"2023-11-14T22:23:20.000Z","id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","wrote":true})");
    const WriteResult result{{{{"7", std::nullopt}}, {}}, 12, preview};
    EXPECT_EQ(encodeJson(result),
              R"({"durationMs":12,"preview":{"expires":"2023-11-14T22:23:20.000Z",)"
              R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","wrote":true},"rows":[[["7",null]],[]]})");
    EXPECT_EQ(encodeJson(WriteResult{}), R"({"durationMs":0,"rows":[]})");
    WritePreview counted = preview;
    // The golden text above has no count, so this copy takes a preview with rows set through the
    // round trip.
    counted.rows = 3;
    for (const WriteResult& r : {result, WriteResult{}, WriteResult{{}, 1, counted}}) {
        SCOPED_TRACE(encodeJson(r));
        EXPECT_EQ(decodeJson<WriteResult>(encodeJson(r)), r);
    }
    // This text has no expires, which is required, unlike rows.
    EXPECT_THROW(decodeJson<WritePreview>(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","wrote":true})"),
                 DecodeError);
    EXPECT_EQ(previewGoneCode, "preview_gone");
    EXPECT_EQ(countChangedCode, "count_changed");
}

// Values are listed in a comment below the statement, with quotes doubled as in SQL; without
// parameters just a semicolon is added. Bare markers are numbered ?1, ?2 for reading. The marker
// style comes from the SQL, so the value "$1" is still listed under ?1. In the last case \r\n
// counts as one break, a lone \r also starts a commented line, and the final \n puts even the
// closing quote behind its own dashes.
TEST(WriteStatement, DisplayText) {
    const struct {
        WriteStatement statement;
        const char* text;
    } cases[] = {
        {{"DELETE FROM t WHERE id = 1", {}, true, ""}, "DELETE FROM t WHERE id = 1;"},
        {{"UPDATE t SET a = $1 WHERE id = $2", {"O'Neil", std::nullopt}, true, ""},
         "UPDATE t SET a = $1 WHERE id = $2;\n-- $1 = 'O''Neil', $2 = NULL"},
        {{"UPDATE t SET a = ? WHERE id = ?", {"", "7"}, true, ""},
         "UPDATE t SET a = ? WHERE id = ?;\n-- ?1 = '', ?2 = '7'"},
        {{"INSERT INTO t VALUES (?)", {"$1"}, false, ""}, "INSERT INTO t VALUES (?);\n-- ?1 = '$1'"},
        // Every line of a value stays inside the comment.
        {{"UPDATE t SET a = ? WHERE id = ?", {"x\nDROP TABLE t; --", "7"}, true, ""},
         "UPDATE t SET a = ? WHERE id = ?;\n-- ?1 = 'x\n-- DROP TABLE t; --', ?2 = '7'"},
        {{"UPDATE t SET a = $1", {"a\r\nb\rc\n"}, true, ""}, "UPDATE t SET a = $1;\n-- $1 = 'a\r\n-- b\r-- c\n-- '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.statement.displayText(), c.text);
    }
}

}  // namespace
}  // namespace tolvan
