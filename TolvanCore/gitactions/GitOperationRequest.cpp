/*
 * Maps the action and optional message of an operation request to and from JSON.
 */
#include "TolvanCore/gitactions/GitOperationRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitOperationRequestFields = [](auto& v, auto& field) {
    // The enum has JSON functions of its own, which turn Abort into "abort" and back.
    field("action", v.action);
    field("message", v.message);
};

}  // namespace

void to_json(nlohmann::json& j, const GitOperationRequest& v) { encodeRecord(j, v, kGitOperationRequestFields); }
void from_json(const nlohmann::json& j, GitOperationRequest& v) {
    decodeRecord(j, v, kGitOperationRequestFields, "GitOperationRequest");
}

}  // namespace tolvan
