#pragma once
// The three sets of default keys a keymap starts from. Their default tables are
// built together once, on first use, and read-only afterwards.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/workspace/KeyChord.h"

namespace tolvan {

enum class KeymapPreset { Tolvanbox, Jetbrains, Vscode };

// In the order a preset picker lists them.
inline constexpr std::array<KeymapPreset, 3> kKeymapPresets{KeymapPreset::Tolvanbox, KeymapPreset::Jetbrains,
                                                            KeymapPreset::Vscode};

using KeyDefaults = std::map<std::string, std::vector<KeyChord>, std::less<>>;

std::string_view keymapPresetTitle(KeymapPreset preset);  // "Tolvanbox", "JetBrains", "VS Code / Zed"
// Command id to its default chords, first chord first (the one menus show).
const KeyDefaults& keymapPresetDefaults(KeymapPreset preset);

void to_json(nlohmann::json& j, const KeymapPreset& v);
void from_json(const nlohmann::json& j, KeymapPreset& v);

}  // namespace tolvan
