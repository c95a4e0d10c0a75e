/*
 * Checks the JSON form of snippets, render requests and rendered SQL, and the slug made from a
 * snippet's name. The coding tests follow one pattern: round trips first, then one exact text,
 * then input that must be refused.
 */
#include "TolvanCore/db/library/Snippet.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/library/RenderSnippetRequest.h"
#include "TolvanCore/db/library/RenderedSQL.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(SnippetCoding, RoundTripsAndGoldenText) {
    const Snippet cases[] = {
        {"daily-orders", "Daily orders", "local-pg", "select * from orders where day = {{day}}"},
        {"any", "Any", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const std::string text = encodeJson(c);
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeJson<Snippet>(text), c);
    }
    // An unset connection is left out, but an empty sql is still written, because reading requires
    // the key.
    EXPECT_EQ(encodeJson(cases[1]), R"({"id":"any","name":"Any","sql":""})");
    EXPECT_THROW(decodeJson<Snippet>(R"({"id":"a","name":"A"})"), DecodeError);
}

// Letters are lowered and each run of other characters becomes one dash, with none at either end;
// "é" counts as such a character. If nothing remains the slug is "snippet". The cut to 60
// characters comes last, so 59 letters followed by " b" end in a dash.
TEST(Snippet, Slug) {
    const struct {
        std::string name;
        std::string slug;
    } cases[] = {
        {"Daily Orders (v2)", "daily-orders-v2"},
        {"  --Top__10--  ", "top-10"},
        {"!!!", "snippet"},
        {"日本語", "snippet"},
        {"", "snippet"},
        {"Café crème", "caf-cr-me"},
        {std::string(59, 'a') + " b", std::string(59, 'a') + "-"},
        {std::string(70, 'x'), std::string(60, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Snippet::slug(c.name), c.slug);
    }
}

TEST(RenderSnippetRequestCoding, RoundTripsAndGoldenText) {
    // The unknown kind must keep its own text to survive the round trip.
    const RenderSnippetRequest cases[] = {
        {"select {{a}}", {{"a", "1"}, {"b", "x"}}, DBKind::mysql()},
        {"select 1", {}, std::nullopt},
        {"x", {}, DBKind::unknown("oracle")},
    };
    for (const auto& c : cases) {
        const std::string text = encodeJson(c);
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeJson<RenderSnippetRequest>(text), c);
    }
    EXPECT_EQ(encodeJson(cases[0]), R"({"kind":"mysql","sql":"select {{a}}","values":{"a":"1","b":"x"}})");
    // Kind may be missing, but values is required even when empty, and its entries must be
    // strings.
    EXPECT_EQ(decodeJson<RenderSnippetRequest>(R"({"sql":"x","values":{}})"), (RenderSnippetRequest{"x", {}, {}}));
    EXPECT_THROW(decodeJson<RenderSnippetRequest>(R"({"sql":"x"})"), DecodeError);
    EXPECT_THROW(decodeJson<RenderSnippetRequest>(R"({"sql":"x","values":{"a":1}})"), DecodeError);
}

// A null parameter stays in the list as null, so positions still match $1 and $2.
TEST(RenderedSQLCoding, RoundTripsAndGoldenText) {
    const RenderedSQL cases[] = {{"select $1, $2", {"a", std::nullopt}}, {"select 1", {}}};
    for (const auto& c : cases) {
        const std::string text = encodeJson(c);
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeJson<RenderedSQL>(text), c);
    }
    EXPECT_EQ(encodeJson(cases[0]), R"({"params":["a",null],"sql":"select $1, $2"})");
    EXPECT_THROW(decodeJson<RenderedSQL>(R"({"sql":"x"})"), DecodeError);
}

}  // namespace
}  // namespace tolvan
