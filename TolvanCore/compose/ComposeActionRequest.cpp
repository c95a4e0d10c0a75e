#include "TolvanCore/compose/ComposeActionRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<ComposeVerb> kVerbNames[] = {
    {ComposeVerb::Start, "start"},
    {ComposeVerb::Stop, "stop"},
    {ComposeVerb::Restart, "restart"},
};

constexpr auto kComposeActionRequestFields = [](auto& v, auto& field) {
    field("root", v.root);
    field("service", v.service);
    field("verb", v.verb);
};

}  // namespace

std::string_view composeVerbName(ComposeVerb verb) { return enumToName(verb, kVerbNames); }
std::optional<ComposeVerb> composeVerbFromName(std::string_view name) { return enumFromName(name, kVerbNames); }

void to_json(nlohmann::json& j, ComposeVerb v) { encodeEnum(j, v, kVerbNames); }
void from_json(const nlohmann::json& j, ComposeVerb& v) { decodeEnum(j, v, kVerbNames); }
void to_json(nlohmann::json& j, const ComposeActionRequest& v) { encodeRecord(j, v, kComposeActionRequestFields); }
void from_json(const nlohmann::json& j, ComposeActionRequest& v) {
    decodeRecord(j, v, kComposeActionRequestFields, "ComposeActionRequest");
}

}  // namespace tolvan
