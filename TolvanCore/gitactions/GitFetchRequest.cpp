/*
 * Maps a fetch request to and from JSON through one field list, so the key written and the key
 * read cannot differ.
 */
#include "TolvanCore/gitactions/GitFetchRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitFetchRequestFields = [](auto& v, auto& field) { field("background", v.background); };

}  // namespace

void to_json(nlohmann::json& j, const GitFetchRequest& v) { encodeRecord(j, v, kGitFetchRequestFields); }
void from_json(const nlohmann::json& j, GitFetchRequest& v) {
    decodeRecord(j, v, kGitFetchRequestFields, "GitFetchRequest");
}

}  // namespace tolvan
