#include "TolvanCore/shell/ShellEdit.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("device", v.device);
    field("at", v.at);
};

}  // namespace

void to_json(nlohmann::json& j, const ShellEdit& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, ShellEdit& v) { decodeRecord(j, v, kFields, "ShellEdit"); }

}  // namespace tolvan
