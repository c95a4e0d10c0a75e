// ExportEncoder with the records of a result export: ExportFormat,
// ExportRequest and ExportStats.
#include "TolvanCore/export/ExportEncoder.h"

#include <gtest/gtest.h>

#include "TolvanCore/export/ExportRequest.h"
#include "TolvanCore/export/ExportStats.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

using Rows = std::vector<ExportEncoder::Row>;

// The whole file: header, each batch, footer.
std::string exportAll(ExportFormat format, std::vector<std::string> columns, const std::vector<Rows>& batches) {
    // One encoder must serve the whole file, called in this order: encode() puts a separator
    // before a row, and footer() closes the array, according to whether rows have already gone
    // out.
    ExportEncoder encoder(format, std::move(columns));
    std::string out = encoder.header();
    for (const Rows& batch : batches) out += encoder.encode(batch);
    return out + encoder.footer();
}

// An empty batch between two others adds nothing and leaves no stray separator. A null cell is an
// empty field in CSV, the same as an empty string, but null in JSON, where "" stays distinct. Rows
// may differ in length from the columns: for columns a and b, the row 1,2,3 is written whole in
// CSV, while JSON drops the 3 because no name is left for it, and a one-cell row gives an object
// with only "a".
TEST(ExportEncoder, WholeFiles) {
    const struct {
        const char* what;
        ExportFormat format;
        std::vector<std::string> columns;
        std::vector<Rows> batches;
        std::string file;
    } cases[] = {
        {"csv without rows", ExportFormat::Csv, {"id", "name"}, {}, "id,name\r\n"},
        {"json without rows", ExportFormat::Json, {"id", "name"}, {}, "[]\n"},
        {"csv rows over batches",
         ExportFormat::Csv,
         {"id", "name"},
         {{{"1", "a"}}, {}, {{"2", std::nullopt}, {"3", ""}}},
         "id,name\r\n1,a\r\n2,\r\n3,\r\n"},
        {"json rows over batches",
         ExportFormat::Json,
         {"id", "name"},
         {{{"1", "a"}}, {}, {{"2", std::nullopt}, {"3", ""}}},
         "[\n{\"id\":\"1\",\"name\":\"a\"},\n{\"id\":\"2\",\"name\":null},\n{\"id\":\"3\",\"name\":\"\"}\n]\n"},
        {"csv no columns", ExportFormat::Csv, {}, {{{}}}, "\r\n\r\n"},
        {"json no columns", ExportFormat::Json, {}, {{{}, {"x"}}}, "[\n{},\n{}\n]\n"},
        {"csv short and long rows", ExportFormat::Csv, {"a", "b"}, {{{"1"}, {"1", "2", "3"}}}, "a,b\r\n1\r\n1,2,3\r\n"},
        {"json short and long rows",
         ExportFormat::Json,
         {"a", "b"},
         {{{"1"}, {"1", "2", "3"}}},
         "[\n{\"a\":\"1\"},\n{\"a\":\"1\",\"b\":\"2\"}\n]\n"},
        {"json repeated names keep column order",
         ExportFormat::Json,
         {"z", "a", "z"},
         {{{"1", "2", "3"}}},
         "[\n{\"z\":\"1\",\"a\":\"2\",\"z\":\"3\"}\n]\n"},
        {"csv header quoted like cells", ExportFormat::Csv, {"a,b", " c"}, {}, "\"a,b\",\" c\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(exportAll(c.format, c.columns, c.batches), c.file);
    }
}

// A field is quoted when it holds a comma, a quote, CR or LF, or when it begins or ends with a
// space. An inner space or a leading tab does not cause quoting. Quotes inside are doubled, so say
// "hi" becomes "say ""hi""".
TEST(ExportEncoder, CsvFieldRule) {
    const struct {
        std::string text;
        std::string field;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"crlf\r\n", "\"crlf\r\n\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {"in side", "in side"},
        {"\ttab", "\ttab"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExportEncoder::csvField(c.text), c.field);
    }
}

TEST(ExportEncoder, JsonStringRule) {
    const struct {
        // A std::string rather than a const char*, because one case is a single NUL byte, which a
        // C string would cut to nothing.
        std::string text;
        std::string literal;
    } cases[] = {
        {"", "\"\""},
        {"a,b", "\"a,b\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"\t\n\r", "\"\\t\\n\\r\""},
        {std::string("\x01\x08\x0c\x1b", 4), "\"\\u0001\\u0008\\u000c\\u001b\""},
        {std::string(1, '\0'), "\"\\u0000\""},
        {"/\x7f", "\"/\x7f\""},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExportEncoder::jsonString(c.text), c.literal);
    }
}

// Bytes that are not UTF-8 (a database in another encoding, a cut cell)
// become U+FFFD, one for each maximal ill-formed sequence, so a file is
// always valid UTF-8 and the JSON always parses.
TEST(ExportEncoder, InvalidUtf8BecomesReplacementCharacters) {
    // U+FFFD in UTF-8. E2 82 is a proper start of a three-byte sequence, so together they give one
    // replacement. C0 can begin no sequence and A0 may not follow ED, so in those cases each byte
    // is replaced by itself.
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string text;
        std::string csv;
        std::string json;
    } cases[] = {
        {"lone byte",
         "a\xFF"
         "b",
         "a" + r + "b", "\"a" + r + "b\""},
        {"cut at the end", "caf\xC3", "caf" + r, "\"caf" + r + "\""},
        {"cut three-byte sequence is one", "\xE2\x82x", r + "x", "\"" + r + "x\""},
        {"lone continuation", "\x80", r, "\"" + r + "\""},
        {"overlong", "\xC0\xAF", r + r, "\"" + r + r + "\""},
        {"overlong three bytes", "\xE0\x80\x80", r + r + r, "\"" + r + r + r + "\""},
        {"surrogate", "\xED\xA0\x80", r + r + r, "\"" + r + r + r + "\""},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r, "\"" + r + r + r + r + "\""},
        {"valid four bytes kept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"with escapes and quoting", "\x01\xFF\",\"", "\"\x01" + r + "\"\",\"\"\"", "\"\\u0001" + r + "\\\",\\\"\""},
        {"leading space", " \xFE", "\" " + r + "\"", "\" " + r + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExportEncoder::csvField(c.text), c.csv);
        EXPECT_EQ(ExportEncoder::jsonString(c.text), c.json);
    }

    // Column names go through the same replacement as cells. In "\xC3(" the bracket is no
    // continuation byte, so only C3 is replaced and the bracket is kept.
    std::string file = exportAll(ExportFormat::Json, {"n\xFFme"}, {{{"\xC3("}, {std::nullopt}}});
    EXPECT_EQ(file, "[\n{\"n" + r + "me\":\"" + r + "(\"},\n{\"n" + r + "me\":null}\n]\n");
    const Json parsed = Json::parse(file);  // throws on invalid UTF-8
    EXPECT_EQ(parsed.size(), 2u);
    EXPECT_EQ(exportAll(ExportFormat::Csv, {"n\xFFme"}, {{{"\xC3("}}}), "n" + r + "me\r\n" + r + "(\r\n");
}

// first() stays true until a row has been written. If an empty batch cleared it, the next row
// would start with a comma and the array would not parse.
TEST(ExportEncoder, EmptyBatchLeavesFirstUnchanged) {
    ExportEncoder encoder(ExportFormat::Json, {"a"});
    EXPECT_EQ(encoder.encode({}), "");
    EXPECT_TRUE(encoder.first());
    EXPECT_EQ(encoder.encode({{"1"}}), "\n{\"a\":\"1\"}");
    EXPECT_FALSE(encoder.first());
    // The line break before the bracket appears only after a row; an export without rows closes
    // with "]\n" directly, giving "[]\n".
    EXPECT_EQ(encoder.footer(), "\n]\n");
    // header() gives the same text even after rows have been encoded.
    EXPECT_EQ(encoder.header(), "[");
}

TEST(ExportFormat, TextsAndCoding) {
    EXPECT_EQ(contentType(ExportFormat::Csv), "text/csv; charset=utf-8");
    EXPECT_EQ(contentType(ExportFormat::Json), "application/json");
    EXPECT_EQ(fileExtension(ExportFormat::Csv), "csv");
    EXPECT_EQ(fileExtension(ExportFormat::Json), "json");
    // Raw names match exactly, case included; anything else gives nullopt instead of a default
    // format.
    EXPECT_EQ(exportFormatFromRaw("json"), ExportFormat::Json);
    EXPECT_EQ(exportFormatFromRaw("CSV"), std::nullopt);
}

// Keys come out in alphabetical order, not in field order. A null parameter keeps its place in the
// list, so the ones after it do not shift.
TEST(ExportRequest, RoundTripsAgainstGoldenText) {
    using Params = std::vector<std::optional<std::string>>;
    const ExportRequest request{"select * from t where a = $1", ExportFormat::Json, Params{"x", std::nullopt}};
    EXPECT_EQ(encodeJson(request), R"({"format":"json","params":["x",null],"sql":"select * from t where a = $1"})");
    // The two added requests cover params that are absent and params that are present but empty.
    for (const ExportRequest& r : {request, ExportRequest{"select 1", ExportFormat::Csv, std::nullopt},
                                   ExportRequest{"", ExportFormat::Csv, Params{}}}) {
        SCOPED_TRACE(encodeJson(r));
        EXPECT_EQ(decodeJson<ExportRequest>(encodeJson(r)), r);
    }
    // In turn: no format, no sql, an unknown format, and a known format in the wrong case. An
    // empty sql decodes, but a missing one is refused.
    for (const char* text :
         {R"({"sql":"s"})", R"({"format":"csv"})", R"({"sql":"s","format":"xlsx"})", R"({"sql":"s","format":"CSV"})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<ExportRequest>(text), DecodeError);
    }
}

// An unknown row count leaves the key out instead of writing null.
TEST(ExportStats, RoundTripsAgainstGoldenText) {
    EXPECT_EQ(encodeJson(ExportStats{2048, 10}), R"({"bytes":2048,"rows":10})");
    EXPECT_EQ(encodeJson(ExportStats{2048, std::nullopt}), R"({"bytes":2048})");
    for (const ExportStats& s : {ExportStats{2048, 10}, ExportStats{0, std::nullopt}}) {
        EXPECT_EQ(decodeJson<ExportStats>(encodeJson(s)), s);
    }
    // bytes is required, while rows may be absent.
    EXPECT_THROW(decodeJson<ExportStats>(R"({"rows":1})"), DecodeError);
}

}  // namespace
}  // namespace tolvan
