/*
 * Converts a window layout and its mode to and from JSON, with one name table behind the strict
 * lookup, the encoder and the tolerant decoder.
 */
#include "TolvanCore/workspace/WorkspaceLayout.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<WorkspaceLayout::Mode> kModeNames[] = {
    {WorkspaceLayout::Mode::Focus, "focus"},
    {WorkspaceLayout::Mode::Stack, "stack"},
};

constexpr auto kWorkspaceLayoutFields = [](auto& v, auto& field) {
    field("mode", v.mode);
    field("split", v.split);
};

}  // namespace

std::optional<WorkspaceLayout::Mode> WorkspaceLayout::modeNamed(std::string_view name) {
    return enumFromName(name, kModeNames);
}

void to_json(nlohmann::json& j, WorkspaceLayout::Mode v) { encodeEnum(j, v, kModeNames); }
// The text "grid" decodes to Stack here, while modeNamed returns none for it; a caller that must
// detect a wrong name needs modeNamed.
void from_json(const nlohmann::json& j, WorkspaceLayout::Mode& v) {
    decodeTolerantEnum(j, v, kModeNames, WorkspaceLayout::Mode::Stack);
}
void to_json(nlohmann::json& j, const WorkspaceLayout& v) { encodeRecord(j, v, kWorkspaceLayoutFields); }
void from_json(const nlohmann::json& j, WorkspaceLayout& v) {
    decodeRecord(j, v, kWorkspaceLayoutFields, "WorkspaceLayout");
}

}  // namespace tolvan
