#include "TolvanCore/shell/ShellRun.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kShellRunFields = [](auto& v, auto& field) {
    field("status", v.status);
    field("output", v.output);
};

}  // namespace

void to_json(nlohmann::json& j, const ShellRun& v) { encodeRecord(j, v, kShellRunFields); }
void from_json(const nlohmann::json& j, ShellRun& v) { decodeRecord(j, v, kShellRunFields, "ShellRun"); }

}  // namespace tolvan
