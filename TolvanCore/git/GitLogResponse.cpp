#include "TolvanCore/git/GitLogResponse.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("ref", v.ref);
    field("commits", v.commits);
};

}  // namespace

void to_json(nlohmann::json& j, const GitLogResponse& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitLogResponse& v) { decodeRecord(j, v, kFields, "GitLogResponse"); }

}  // namespace tolvan
