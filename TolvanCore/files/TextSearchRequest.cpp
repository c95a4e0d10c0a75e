/*
 * Maps a search request and its nested query to and from JSON through one field list per record,
 * so a key changed there changes for writing and reading alike.
 */
#include "TolvanCore/files/TextSearchRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Generic in `v` so that the same list accepts the const record of to_json and the mutable one of
// from_json.
constexpr auto kQueryFields = [](auto& v, auto& field) {
    field("text", v.text);
    field("caseSensitive", v.caseSensitive);
    field("wholeWord", v.wholeWord);
    field("regex", v.regex);
    field("mask", v.mask);
};

constexpr auto kTextSearchRequestFields = [](auto& v, auto& field) {
    field("query", v.query);
    field("limit", v.limit);
};

}  // namespace

void to_json(nlohmann::json& j, const TextQuery& v) { encodeRecord(j, v, kQueryFields); }
void from_json(const nlohmann::json& j, TextQuery& v) { decodeRecord(j, v, kQueryFields, "TextQuery"); }
void to_json(nlohmann::json& j, const TextSearchRequest& v) { encodeRecord(j, v, kTextSearchRequestFields); }
void from_json(const nlohmann::json& j, TextSearchRequest& v) {
    decodeRecord(j, v, kTextSearchRequestFields, "TextSearchRequest");
}

}  // namespace tolvan
