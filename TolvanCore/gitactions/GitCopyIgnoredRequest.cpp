#include "TolvanCore/gitactions/GitCopyIgnoredRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("paths", v.paths);
};

}  // namespace

void to_json(nlohmann::json& j, const GitCopyIgnoredRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitCopyIgnoredRequest& v) { decodeRecord(j, v, kFields, "GitCopyIgnoredRequest"); }

}  // namespace tolvan
