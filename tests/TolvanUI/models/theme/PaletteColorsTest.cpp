/*
 * Pins the palette: the value of a role in light and dark, which roles share a colour, how graph
 * lanes pick theirs and which role a card kind uses. A value is a colour with an opacity, and both
 * are compared. Some roles are pinned by number and others only through the role they share, so
 * changing a base colour can also call for a new number here.
 */
#include "TolvanUI/models/theme/PaletteColors.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(PaletteColors, ColoursFollowTheAppearance) {
    const struct {
        PaletteRole role;
        PaletteValue light;
        PaletteValue dark;
    } cases[] = {
        {PaletteRole::Ink, {0x111111, 1.0}, {0xEDEDED, 1.0}},
        {PaletteRole::Canvas, {0xF5F5F4, 1.0}, {0x000000, 1.0}},
        {PaletteRole::Sidebar, {0xF5F5F4, 1.0}, {0x000000, 1.0}},
        {PaletteRole::Muted, {0x6B6B6B, 1.0}, {0x8F8F8F, 1.0}},
        {PaletteRole::Line, {0x000000, 0.09}, {0xFFFFFF, 0.08}},
        {PaletteRole::Shadow, {0x000000, 0.07}, {0x000000, 0.0}},  // no shadow in dark
        {PaletteRole::AccentFill, {0x3EE6B0, 1.0}, {0x3EE6B0, 1.0}},
        {PaletteRole::Added, {0x4E9A1E, 1.0}, {0x9BD65A, 1.0}},
        {PaletteRole::HighlightFill, {0x111111, 0.07}, {0xFFFFFF, 0.09}},
        {PaletteRole::RemovedMark, {0xE5484D, 0.18}, {0xFF6369, 0.18}},
    };
    // Each role is read in both appearances, since a role may differ in colour, in opacity alone,
    // as Shadow does, or not at all, as AccentFill.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.role));
        EXPECT_EQ(PaletteColors::value(c.role, false), c.light);
        EXPECT_EQ(PaletteColors::value(c.role, true), c.dark);
    }
}

TEST(PaletteColors, SecondNamesShareTheirColour) {
    const std::pair<PaletteRole, PaletteRole> aliases[] = {
        {PaletteRole::Sidebar, PaletteRole::Canvas},
        {PaletteRole::Muted, PaletteRole::Secondary},
        {PaletteRole::Added, PaletteRole::Green},
        {PaletteRole::HighlightFill, PaletteRole::SelectedFill},
    };
    // Comparing the two roles with each other keeps them together even when the shared colour
    // changes.
    for (const auto& [alias, base] : aliases) {
        for (const bool dark : {false, true}) {
            EXPECT_EQ(PaletteColors::value(alias, dark), PaletteColors::value(base, dark));
        }
    }
}

// Lane 0 stands outside the cycle. From lane 1 on the tone is (lane - 1) % 6, so lane 6 gets tone
// 5, and lanes 7 and 13 both return to tone 0.
TEST(PaletteColors, LanesStartWithSecondaryThenCycleTheSixTones) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        EXPECT_EQ(PaletteColors::laneColor(0, dark), PaletteColors::value(PaletteRole::Secondary, dark));
        EXPECT_EQ(PaletteColors::laneColor(1, dark), PaletteColors::tone(0, dark));
        EXPECT_EQ(PaletteColors::laneColor(6, dark), PaletteColors::tone(5, dark));
        EXPECT_EQ(PaletteColors::laneColor(7, dark), PaletteColors::tone(0, dark));
        EXPECT_EQ(PaletteColors::laneColor(13, dark), PaletteColors::tone(0, dark));
    }
    // The checks above only compare lanes with tones, so the first and last tone are pinned by
    // number here.
    EXPECT_EQ(PaletteColors::tone(0, false), (PaletteValue{0x3A6FC4, 1.0}));
    EXPECT_EQ(PaletteColors::tone(5, true), (PaletteValue{0xE8A08A, 1.0}));
}

TEST(PaletteColors, EachCardKindHasItsColour) {
    const std::pair<CardKind, PaletteRole> cases[] = {
        {CardKind::Table, PaletteRole::Blue},  {CardKind::Sql, PaletteRole::Purple},
        {CardKind::Diff, PaletteRole::Orange}, {CardKind::File, PaletteRole::Pink},
        {CardKind::Shell, PaletteRole::Slate}, {CardKind::Note, PaletteRole::Grey},
        {CardKind::Log, PaletteRole::Orange},
    };
    // Diff and Log share Orange, so a colour does not identify a kind.
    for (const auto& [kind, role] : cases) EXPECT_EQ(PaletteColors::kindRole(kind), role);
}

}  // namespace
}  // namespace tolvan::ui
