#include "TolvanCore/gitactions/GitTrustRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("trust", v.trust);
    field("fingerprint", v.fingerprint);
};

}  // namespace

void to_json(nlohmann::json& j, const GitTrustRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitTrustRequest& v) { decodeRecord(j, v, kFields, "GitTrustRequest"); }

}  // namespace tolvan
