/*
 * Answers colour questions from two constant tables, one indexed by palette role and one by lane
 * tone, each with a light and a dark side. Compile-time checks hold the role table in enum order,
 * so value() can index it directly instead of searching. Card kinds resolve to a role, which the
 * caller then passes to value(). Lanes resolve to a finished colour, through value() or tone().
 * Nothing here changes at run time.
 */
#include "TolvanUI/models/theme/PaletteColors.h"

#include <array>

#include "TolvanUI/models/cards/CardKinds.h"

namespace tolvan::ui {
namespace {

// The role repeats what the entry's position already says; the order check compares the two, and
// the role list is built from it.
struct PaletteEntry {
    PaletteRole role;
    PaletteValue light;
    PaletteValue dark;
};

// Without a second argument the colour is opaque; rgb(0x000000, 0.09) is black at nine percent
// opacity.
constexpr PaletteValue rgb(std::uint32_t value, double opacity = 1.0) { return {value, opacity}; }

// The array length follows from the entries, so a new role needs its entry at the same position as
// its enumerator. Roles with equal values today, such as Canvas and Sidebar, keep separate entries
// and can be changed one at a time.
constexpr std::array kPaletteEntries = {
    PaletteEntry{PaletteRole::Canvas, rgb(0xF5F5F4), rgb(0x000000)},
    PaletteEntry{PaletteRole::Sidebar, rgb(0xF5F5F4), rgb(0x000000)},
    PaletteEntry{PaletteRole::Surface, rgb(0xFFFFFF), rgb(0x0C0C0C)},
    PaletteEntry{PaletteRole::Panel, rgb(0xF0F0EF), rgb(0x161616)},
    PaletteEntry{PaletteRole::Line, rgb(0x000000, 0.09), rgb(0xFFFFFF, 0.08)},
    PaletteEntry{PaletteRole::FaintLine, rgb(0x000000, 0.045), rgb(0xFFFFFF, 0.04)},
    PaletteEntry{PaletteRole::Ink, rgb(0x111111), rgb(0xEDEDED)},
    PaletteEntry{PaletteRole::Secondary, rgb(0x6B6B6B), rgb(0x8F8F8F)},
    PaletteEntry{PaletteRole::Muted, rgb(0x6B6B6B), rgb(0x8F8F8F)},
    PaletteEntry{PaletteRole::Accent, rgb(0x0F9C74), rgb(0x3EE6B0)},
    PaletteEntry{PaletteRole::SelectedFill, rgb(0x111111, 0.07), rgb(0xFFFFFF, 0.09)},
    PaletteEntry{PaletteRole::StrongFill, rgb(0x111111, 0.09), rgb(0xFFFFFF, 0.14)},
    PaletteEntry{PaletteRole::SubtleFill, rgb(0x111111, 0.04), rgb(0xFFFFFF, 0.05)},
    PaletteEntry{PaletteRole::Shadow, rgb(0x000000, 0.07), rgb(0x000000, 0.0)},
    PaletteEntry{PaletteRole::AccentFill, rgb(0x3EE6B0), rgb(0x3EE6B0)},
    PaletteEntry{PaletteRole::OnAccentFill, rgb(0x0A0A0A), rgb(0x0A0A0A)},
    PaletteEntry{PaletteRole::EditorHighlight, rgb(0x111111, 0.05), rgb(0xFFFFFF, 0.05)},
    PaletteEntry{PaletteRole::Red, rgb(0xE5484D), rgb(0xFF6369)},
    PaletteEntry{PaletteRole::Purple, rgb(0x7C4DFF), rgb(0xA98BFF)},
    PaletteEntry{PaletteRole::Blue, rgb(0x0A7AFF), rgb(0x5AA2FF)},
    PaletteEntry{PaletteRole::Steel, rgb(0x3A6FC4), rgb(0x82AEE8)},
    PaletteEntry{PaletteRole::Orange, rgb(0xE8731A), rgb(0xFF9A4A)},
    PaletteEntry{PaletteRole::Pink, rgb(0xC93C8A), rgb(0xF06EB0)},
    PaletteEntry{PaletteRole::Slate, rgb(0x5E7287), rgb(0x8FA3B8)},
    PaletteEntry{PaletteRole::Grey, rgb(0x8E8E93), rgb(0x98989D)},
    PaletteEntry{PaletteRole::Green, rgb(0x4E9A1E), rgb(0x9BD65A)},
    PaletteEntry{PaletteRole::Added, rgb(0x4E9A1E), rgb(0x9BD65A)},
    PaletteEntry{PaletteRole::Amber, rgb(0xC77B12), rgb(0xFFB340)},
    PaletteEntry{PaletteRole::SyntaxKeyword, rgb(0xA626A4), rgb(0xC678DD)},
    PaletteEntry{PaletteRole::SyntaxString, rgb(0x3F8F3A), rgb(0x98C379)},
    PaletteEntry{PaletteRole::SyntaxNumber, rgb(0xB36B00), rgb(0xD19A66)},
    PaletteEntry{PaletteRole::SyntaxComment, rgb(0x9B9BA1), rgb(0x6B6F78)},
    PaletteEntry{PaletteRole::SyntaxFunction, rgb(0x3064D6), rgb(0x61AFEF)},
    PaletteEntry{PaletteRole::SyntaxVariable, rgb(0xD2443B), rgb(0xE06C75)},
    PaletteEntry{PaletteRole::SyntaxType, rgb(0x1F7A8C), rgb(0x56B6C2)},
    PaletteEntry{PaletteRole::AddedFill, rgb(0x4E9A1E, 0.13), rgb(0x9BD65A, 0.12)},
    PaletteEntry{PaletteRole::RemovedFill, rgb(0xE5484D, 0.12), rgb(0xFF6369, 0.12)},
    PaletteEntry{PaletteRole::AddedWord, rgb(0x4E9A1E, 0.32), rgb(0x9BD65A, 0.30)},
    PaletteEntry{PaletteRole::RemovedWord, rgb(0xE5484D, 0.30), rgb(0xFF6369, 0.30)},
    PaletteEntry{PaletteRole::AddedMark, rgb(0x4E9A1E, 0.20), rgb(0x9BD65A, 0.18)},
    PaletteEntry{PaletteRole::RemovedMark, rgb(0xE5484D, 0.18), rgb(0xFF6369, 0.18)},
    PaletteEntry{PaletteRole::HighlightFill, rgb(0x111111, 0.07), rgb(0xFFFFFF, 0.09)},
    PaletteEntry{PaletteRole::Edge, rgb(0xC4C4C2), rgb(0x424242)},
};

// Lane tones of the commit graph, light and dark.
constexpr std::array<std::array<PaletteValue, 2>, PaletteColors::kToneCount> kLaneTones = {{
    {rgb(0x3A6FC4), rgb(0x82AEE8)},
    {rgb(0xB8457A), rgb(0xE69AB8)},
    {rgb(0xA36A12), rgb(0xE0B070)},
    {rgb(0x7656C2), rgb(0xB49AE6)},
    {rgb(0x4F8A3A), rgb(0x9CC98A)},
    {rgb(0xC0583E), rgb(0xE8A08A)},
}};

// Copies the roles out of the table at compile time, so the list cannot drift from the table.
constexpr std::array<PaletteRole, kPaletteEntries.size()> makePaletteRoles() {
    std::array<PaletteRole, kPaletteEntries.size()> roles{};
    for (std::size_t i = 0; i < kPaletteEntries.size(); ++i) roles[i] = kPaletteEntries[i].role;
    return roles;
}
// allRoles() hands out a view of this array, so it has to stay at namespace scope and not become a
// local.
constexpr auto kPaletteRoles = makePaletteRoles();

// The table is indexed by role, so its order must be the enum's.
constexpr bool paletteTableInRoleOrder() {
    // Swapping the first two entries would put role 1 at index 0, and the build would stop.
    for (std::size_t i = 0; i < kPaletteEntries.size(); ++i)
        if (static_cast<std::size_t>(kPaletteEntries[i].role) != i) return false;
    return true;
}
static_assert(paletteTableInRoleOrder());
// The order check alone would accept a table that ends too early, since it looks only at entries
// that exist. Edge has to remain the last role, or this line must change with it.
static_assert(kPaletteEntries.back().role == PaletteRole::Edge);

}  // namespace

// The index is not range-checked, so `role` must be one of the declared enumerators.
PaletteValue PaletteColors::value(PaletteRole role, bool dark) {
    const PaletteEntry& entry = kPaletteEntries[static_cast<std::size_t>(role)];
    return dark ? entry.dark : entry.light;
}

// The span refers to static data and stays valid for the whole run.
std::span<const PaletteRole> PaletteColors::allRoles() { return kPaletteRoles; }

// The role comes from the kind's row in the card table, so a kind's colour is changed there.
PaletteRole PaletteColors::kindRole(CardKind kind) { return cardKindRow(kind).role; }

PaletteValue PaletteColors::tone(int index, bool dark) {
    // In C++ the remainder takes the sign of the dividend: -1 % 6 is -1, then adding 6 and
    // reducing again gives 5. Index 7 gives 1.
    const int at = ((index % kToneCount) + kToneCount) % kToneCount;
    return kLaneTones[static_cast<std::size_t>(at)][dark ? 1 : 0];
}

// Negative lanes are treated like lane 0. Lanes 1 and 7 both get tone 0.
PaletteValue PaletteColors::laneColor(int lane, bool dark) {
    if (lane <= 0) return value(PaletteRole::Secondary, dark);
    return tone(lane - 1, dark);
}

}  // namespace tolvan::ui
