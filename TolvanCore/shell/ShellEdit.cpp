#include "TolvanCore/shell/ShellEdit.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kShellEditFields = [](auto& v, auto& field) {
    field("device", v.device);
    field("at", v.at);
};

}  // namespace

void to_json(nlohmann::json& j, const ShellEdit& v) { encodeRecord(j, v, kShellEditFields); }
void from_json(const nlohmann::json& j, ShellEdit& v) { decodeRecord(j, v, kShellEditFields, "ShellEdit"); }

}  // namespace tolvan
