#pragma once
// How a window arranges a workspace's cards.

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Uuid.h"

namespace tolvan {

struct WorkspaceLayout {
    // Wire-tolerant: any text other than "focus" reads as Stack, so a layout
    // written by a newer program still opens.
    enum class Mode { Focus, Stack };

    Mode mode = Mode::Stack;
    std::optional<Uuid> split;  // the card in the second column
    bool operator==(const WorkspaceLayout&) const = default;

    // The strict form: exactly "focus" or "stack", else none.
    static std::optional<Mode> modeNamed(std::string_view name);
};

void to_json(nlohmann::json& j, WorkspaceLayout::Mode v);
void from_json(const nlohmann::json& j, WorkspaceLayout::Mode& v);
void to_json(nlohmann::json& j, const WorkspaceLayout& v);
void from_json(const nlohmann::json& j, WorkspaceLayout& v);

}  // namespace tolvan
