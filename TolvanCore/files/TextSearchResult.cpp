/*
 * Turns a find-in-files answer into JSON and back. Each struct has one field list that pairs its
 * wire keys with its members, and its to_json and from_json hand on that same list, so a key added
 * there reaches both directions. The structs nest as result, files, lines and marks, and each
 * level has its own pair of conversions.
 */
#include "TolvanCore/files/TextSearchResult.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// `v` is a generic reference, so one list serves both a const record being written and a mutable
// one being filled.
constexpr auto kMarkFields = [](auto& v, auto& field) {
    field("start", v.start);
    field("length", v.length);
};

constexpr auto kLineFields = [](auto& v, auto& field) {
    field("line", v.line);
    field("column", v.column);
    field("length", v.length);
    field("text", v.text);
    field("marks", v.marks);
};

constexpr auto kFileFields = [](auto& v, auto& field) {
    field("root", v.root);
    field("path", v.path);
    field("lines", v.lines);
    field("more", v.more);
};

constexpr auto kTextSearchResultFields = [](auto& v, auto& field) {
    field("files", v.files);
    field("truncated", v.truncated);
    field("searched", v.searched);
    field("skipped", v.skipped);
    field("error", v.error);
};

}  // namespace

void to_json(nlohmann::json& j, const TextMark& v) { encodeRecord(j, v, kMarkFields); }
void from_json(const nlohmann::json& j, TextMark& v) { decodeRecord(j, v, kMarkFields, "TextMark"); }
void to_json(nlohmann::json& j, const TextLineHit& v) { encodeRecord(j, v, kLineFields); }
void from_json(const nlohmann::json& j, TextLineHit& v) { decodeRecord(j, v, kLineFields, "TextLineHit"); }
void to_json(nlohmann::json& j, const TextFileHits& v) { encodeRecord(j, v, kFileFields); }
void from_json(const nlohmann::json& j, TextFileHits& v) { decodeRecord(j, v, kFileFields, "TextFileHits"); }
void to_json(nlohmann::json& j, const TextSearchResult& v) { encodeRecord(j, v, kTextSearchResultFields); }
void from_json(const nlohmann::json& j, TextSearchResult& v) {
    decodeRecord(j, v, kTextSearchResultFields, "TextSearchResult");
}

}  // namespace tolvan
