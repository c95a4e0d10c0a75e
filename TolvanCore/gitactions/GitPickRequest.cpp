/*
 * Reads and writes the chosen commit as JSON under the single key "hash", with one field list for
 * both directions.
 */
#include "TolvanCore/gitactions/GitPickRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitPickRequestFields = [](auto& v, auto& field) { field("hash", v.hash); };

}  // namespace

void to_json(nlohmann::json& j, const GitPickRequest& v) { encodeRecord(j, v, kGitPickRequestFields); }
void from_json(const nlohmann::json& j, GitPickRequest& v) {
    decodeRecord(j, v, kGitPickRequestFields, "GitPickRequest");
}

}  // namespace tolvan
