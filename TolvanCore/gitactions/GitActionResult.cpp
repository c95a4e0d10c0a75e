/*
 * Converts the answer of a Git action to and from JSON, with the whole status nested under
 * "status" beside the message.
 */
#include "TolvanCore/gitactions/GitActionResult.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitActionResultFields = [](auto& v, auto& field) {
    field("message", v.message);
    field("status", v.status);
};

}  // namespace

void to_json(nlohmann::json& j, const GitActionResult& v) { encodeRecord(j, v, kGitActionResultFields); }
void from_json(const nlohmann::json& j, GitActionResult& v) {
    decodeRecord(j, v, kGitActionResultFields, "GitActionResult");
}

}  // namespace tolvan
