#include "TolvanCore/compose/ComposeStatus.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kComposeStatusFields = [](auto& v, auto& field) {
    field("root", v.root);
    field("path", v.path);
    field("files", v.files);
    field("name", v.name);
    field("services", v.services);
    field("problem", v.problem);
    field("live", v.live);
};

}  // namespace

const ComposeServiceStatus* ComposeStatus::service(std::string_view wanted) const {
    for (const auto& s : services)
        if (s.name == wanted) return &s;
    return nullptr;
}

const ComposeServiceStatus* ComposeStatus::servicePublishing(std::string_view host, std::int64_t port) const {
    for (const auto& s : services)
        for (const auto& p : s.ports)
            if (p.matches(host, port)) return &s;
    return nullptr;
}

void to_json(nlohmann::json& j, const ComposeStatus& v) { encodeRecord(j, v, kComposeStatusFields); }
void from_json(const nlohmann::json& j, ComposeStatus& v) { decodeRecord(j, v, kComposeStatusFields, "ComposeStatus"); }

}  // namespace tolvan
