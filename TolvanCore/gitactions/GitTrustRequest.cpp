/*
 * Converts a trust decision and its fingerprint to and from JSON; comparing the fingerprint with
 * the present set is no part of this mapping.
 */
#include "TolvanCore/gitactions/GitTrustRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitTrustRequestFields = [](auto& v, auto& field) {
    field("trust", v.trust);
    field("fingerprint", v.fingerprint);
};

}  // namespace

void to_json(nlohmann::json& j, const GitTrustRequest& v) { encodeRecord(j, v, kGitTrustRequestFields); }
void from_json(const nlohmann::json& j, GitTrustRequest& v) {
    decodeRecord(j, v, kGitTrustRequestFields, "GitTrustRequest");
}

}  // namespace tolvan
