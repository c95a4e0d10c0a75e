#include "TolvanCore/records/ShellRunRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("root", v.root);
    field("dir", v.dir);
    field("command", v.command);
    field("timeout", v.timeout);
    field("service", v.service);
};

}  // namespace

void to_json(nlohmann::json& j, const ShellRunRequest& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, ShellRunRequest& v) { decodeRecord(j, v, kFields, "ShellRunRequest"); }

}  // namespace tolvan
