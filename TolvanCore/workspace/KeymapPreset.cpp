#include "TolvanCore/workspace/KeymapPreset.h"

#include <utility>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr EnumName<KeymapPreset> kPresetNames[] = {
    {KeymapPreset::Tolvanbox, "tolvanbox"},
    {KeymapPreset::Jetbrains, "jetbrains"},
    {KeymapPreset::Vscode, "vscode"},
};

using PresetLabelTable = std::vector<std::pair<std::string_view, std::vector<std::string_view>>>;

// Every command's default labels; the program's own preset uses them as is.
// The desktop owns Super+Tab, Super+` and Ctrl+Alt+Left/Right here, so "Back",
// "Forward", "New Shell Command" and the recent-card keys use chords that reach
// the program: Ctrl+Alt+- and Ctrl+Shift+- (as VS Code on Linux), Ctrl+`, Ctrl+Tab.
// Each stands in its command's row.
PresetLabelTable baseDefaults() {
    return {
#define TOLVAN_KEY_COMMAND(id, title, group, scope, key) {id, {key}},
#define TOLVAN_WINDOW_COMMAND(id, title, group, key, menu, section, look, run) {id, {key}},
#include "TolvanCore/workspace/KeyCommandRows.inc"
#undef TOLVAN_KEY_COMMAND
#undef TOLVAN_WINDOW_COMMAND
    };
}

// Entries that replace a command's common list as a whole.
PresetLabelTable overrides(KeymapPreset preset) {
    switch (preset) {
        case KeymapPreset::Tolvanbox: return {};
        case KeymapPreset::Jetbrains:
            return {
                {"card.newSQL", {"Super+Ctrl+T"}},
                {"card.newShell", {"Alt+F12"}},
                {"card.flag", {"F3"}},
                {"go.search", {"Double Shift"}},
                {"go.actions", {"Ctrl+Shift+A"}},
                {"go.symbol", {"Ctrl+Alt+O"}},
                {"go.back", {"Ctrl+[", "Ctrl+Alt+-"}},
                {"go.forward", {"Ctrl+]", "Ctrl+Shift+-"}},
                {"git.changes", {"Ctrl+K", "Ctrl+0"}},
                {"git.pull", {"Ctrl+T"}},
                {"git.push", {"Ctrl+Shift+K"}},
                {"editor.replace", {"Ctrl+R"}},
            };
        case KeymapPreset::Vscode:
            return {
                {"card.newSQL", {"Super+Ctrl+T"}},
                {"card.flag", {"Ctrl+Alt+K"}},
                {"card.copyPath", {"Ctrl+Alt+C"}},
                {"card.split", {"Ctrl+\\", "Ctrl+Alt+Enter"}},
                {"go.search", {"Ctrl+Shift+P", "Ctrl+K"}},
                {"go.file", {"Ctrl+P", "Ctrl+Shift+O"}},
                {"go.symbol", {"Ctrl+T"}},
                {"go.recent", {"Ctrl+Tab", "Ctrl+E"}},
                {"go.recentBack", {"Ctrl+Shift+Tab"}},
                {"go.back", {"Super+-", "Ctrl+Alt+-"}},
                {"go.forward", {"Super+Shift+-", "Ctrl+Shift+-"}},
                {"go.definition", {"F12", "Ctrl+B"}},
                {"sidebar.files", {"Ctrl+Shift+E", "Super+Ctrl+2"}},
                {"git.changes", {"Super+Shift+G", "Ctrl+0"}},
                {"editor.goToLine", {"Super+G"}},
            };
    }
    return {};
}

// A label that does not read is left out of its list rather than failing the table.
std::vector<KeyChord> readLabels(const std::vector<std::string_view>& labels) {
    std::vector<KeyChord> chords;
    for (std::string_view label : labels)
        if (auto chord = KeyChord::fromLabel(label)) chords.push_back(std::move(*chord));
    return chords;
}

using AllDefaults = std::array<KeyDefaults, kKeymapPresets.size()>;

const AllDefaults& allDefaults() {
    static const AllDefaults tables = [] {
        KeyDefaults base;
        for (const auto& [id, labels] : baseDefaults()) base.emplace(std::string(id), readLabels(labels));
        AllDefaults out;
        for (std::size_t i = 0; i < kKeymapPresets.size(); ++i) {
            out[i] = base;
            for (const auto& [id, labels] : overrides(kKeymapPresets[i]))
                out[i].insert_or_assign(std::string(id), readLabels(labels));
        }
        return out;
    }();
    return tables;
}

}  // namespace

std::string_view keymapPresetTitle(KeymapPreset preset) {
    switch (preset) {
        case KeymapPreset::Tolvanbox: return "Tolvanbox";
        case KeymapPreset::Jetbrains: return "JetBrains";
        case KeymapPreset::Vscode: return "VS Code / Zed";
    }
    return {};
}

const KeyDefaults& keymapPresetDefaults(KeymapPreset preset) {
    static const KeyDefaults none;
    for (std::size_t i = 0; i < kKeymapPresets.size(); ++i)
        if (kKeymapPresets[i] == preset) return allDefaults()[i];
    return none;
}

void to_json(Json& j, const KeymapPreset& v) { encodeEnum(j, v, kPresetNames); }
void from_json(const Json& j, KeymapPreset& v) { decodeEnum(j, v, kPresetNames); }

}  // namespace tolvan
