#include "TolvanCore/gitactions/GitFetchRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("background", v.background);
};

}  // namespace

void to_json(nlohmann::json& j, const GitFetchRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitFetchRequest& v) { decodeRecord(j, v, kFields, "GitFetchRequest"); }

}  // namespace tolvan
