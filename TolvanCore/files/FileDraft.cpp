/*
 * Maps a draft to and from JSON by one field list; neither direction compares the text with
 * kMaxBytes, which is left to the callers.
 */
#include "TolvanCore/files/FileDraft.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFileDraftFields = [](auto& v, auto& field) {
    field("text", v.text);
    field("base", v.base);
};

}  // namespace

void to_json(nlohmann::json& j, const FileDraft& v) { encodeRecord(j, v, kFileDraftFields); }
void from_json(const nlohmann::json& j, FileDraft& v) { decodeRecord(j, v, kFileDraftFields, "FileDraft"); }

}  // namespace tolvan
