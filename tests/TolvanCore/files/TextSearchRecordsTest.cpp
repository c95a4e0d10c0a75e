/*
 * Pins the JSON of a text search request and of its result, from the query down to single marks. A
 * shared result, with one file that has lines and one that has none, serves the golden text, the
 * round trips and the missing-key checks. Those checks erase one key at a time from a complete
 * value, at different depths, and expect the read to fail.
 */
#include <gtest/gtest.h>

#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// After the files come the truncated flag, 40 files searched and 3 skipped. The two marks in one
// line give the key checks a second list element to damage.
const TextSearchResult kResult{
    {{"api", "src/a.ts", {{12, 4, 3, "foo(bar)", {{0, 3}, {4, 3}}}}, 2}, {"api", "b.txt", {}, 0}},
    true,
    40,
    3,
};

TEST(TextSearchRecordsCoding, GoldenTexts) {
    EXPECT_EQ(encodeJson(TextSearchRequest{{"foo", false, true, false, "*.ts, !tests/"}, 500}),
              R"({"limit":500,"query":{"caseSensitive":false,"mask":"*.ts, !tests/","regex":false,"text":"foo",)"
              R"("wholeWord":true}})");
    // One piece uses the delimiter x because its text contains a bracket followed by a quote,
    // which would end a plain raw string early.
    EXPECT_EQ(encodeJson(kResult),
              R"({"files":[{"lines":[{"column":4,"length":3,"line":12,"marks":[{"length":3,"start":0},)"
              R"x({"length":3,"start":4}],"text":"foo(bar)"}],"more":2,"path":"src/a.ts","root":"api"},)x"
              R"({"lines":[],"more":0,"path":"b.txt","root":"api"}],"searched":40,"skipped":3,"truncated":true})");
    // The error key is there only when the search has one.
    EXPECT_EQ(encodeJson(TextSearchResult{.error = "the pattern took too long on a/b.txt"}),
              R"({"error":"the pattern took too long on a/b.txt","files":[],"searched":0,"skipped":0,)"
              R"("truncated":false})");
}

TEST(TextSearchRecordsCoding, RoundTrips) {
    // The lone space and the bare "!" must come back as they are: the record neither trims the
    // text nor judges the mask.
    for (const auto& r : {TextSearchRequest{{"a.*b", true, false, true, ""}, 1},
                          TextSearchRequest{{" ", false, false, false, "!"}, 10000}}) {
        SCOPED_TRACE(encodeJson(r));
        EXPECT_EQ(decodeJson<TextSearchRequest>(encodeJson(r)), r);
    }
    // The error is named and the fields before it are left at their defaults, so this covers an
    // error without any files.
    const TextSearchResult withError{.searched = 2, .error = "the pattern took too long on x"};
    for (const auto& r : {kResult, TextSearchResult{}, withError}) {
        SCOPED_TRACE(encodeJson(r));
        EXPECT_EQ(decodeJson<TextSearchResult>(encodeJson(r)), r);
    }
}

TEST(TextSearchRecordsCoding, EveryKeyIsRequired) {
    const Json request = encodeJsonValue(TextSearchRequest{{"foo", false, false, false, ""}, 5});
    for (const char* key : {"text", "caseSensitive", "wholeWord", "regex", "mask"}) {
        SCOPED_TRACE(key);
        // A fresh copy for each key, so that one key is missing at a time and no earlier cut can
        // cause the refusal.
        Json j = request;
        j["query"].erase(key);
        EXPECT_THROW(decodeJson<TextSearchRequest>(j.dump()), DecodeError);
    }
    Json noLimit = request;
    noLimit.erase("limit");
    EXPECT_THROW(decodeJson<TextSearchRequest>(noLimit.dump()), DecodeError);

    const Json result = encodeJsonValue(kResult);
    const struct {
        const char* name;
        // The object to cut from; an empty pointer is the result itself.
        // "/files/0/lines/0/marks/1" reaches the second mark, which shows that list elements after
        // the first are checked as well.
        Json::json_pointer at;
        const char* key;
    } cuts[] = {
        {"truncated", Json::json_pointer(""), "truncated"},
        {"searched", Json::json_pointer(""), "searched"},
        {"skipped", Json::json_pointer(""), "skipped"},
        {"files", Json::json_pointer(""), "files"},
        {"more", Json::json_pointer("/files/0"), "more"},
        {"file lines", Json::json_pointer("/files/0"), "lines"},
        {"marks", Json::json_pointer("/files/0/lines/0"), "marks"},
        {"column", Json::json_pointer("/files/0/lines/0"), "column"},
        {"mark length", Json::json_pointer("/files/0/lines/0/marks/1"), "length"},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.name);
        Json j = result;
        j[c.at].erase(c.key);
        EXPECT_THROW(decodeJson<TextSearchResult>(j.dump()), DecodeError);
    }
}

}  // namespace
}  // namespace tolvan
