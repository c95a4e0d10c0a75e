#include "TolvanCore/compose/ComposeServiceSpec.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kComposeServiceSpecFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("workingDir", v.workingDir);
    field("mounts", v.mounts);
    field("image", v.image);
    field("containerName", v.containerName);
    field("ports", v.ports);
};

}  // namespace

std::optional<std::int64_t> ComposeServiceSpec::publishedPort(std::int64_t target) const {
    for (const ComposePort& port : ports)
        if (port.target == target && port.proto == "tcp") return port.published;
    return std::nullopt;
}

void to_json(nlohmann::json& j, const ComposeServiceSpec& v) { encodeRecord(j, v, kComposeServiceSpecFields); }
void from_json(const nlohmann::json& j, ComposeServiceSpec& v) {
    decodeRecord(j, v, kComposeServiceSpecFields, "ComposeServiceSpec");
}

}  // namespace tolvan
