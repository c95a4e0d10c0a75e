/*
 * Checks which chords a user may not assign and the exact sentence given as the reason. A chord
 * can be taken by the system, fixed in the application or refused because it would type a
 * character; an empty answer means it is free. The second test guards the two tables behind the
 * first two reasons.
 */
#include "TolvanCore/workspace/KeyReserved.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(KeyReserved, Problems) {
    const struct {
        // Optional because fromLabel may fail. The loop asserts that a chord is there before it
        // reads one, so a mistyped label stops the test instead of being dereferenced.
        std::optional<KeyChord> chord;
        // The whole sentence is compared, label included. Print and Alt+Tab hold neither Ctrl nor
        // Super and still get the system reason, so the tables take precedence over the rule about
        // typing a character.
        std::optional<std::string> problem;
    } cases[] = {
        {KeyChord::fromLabel("Ctrl+Q"), "Ctrl+Q belongs to the system (quit)."},
        {KeyChord::fromLabel("Alt+Tab"), "Alt+Tab belongs to the system (app switcher)."},
        {KeyChord::fromLabel("Ctrl+Alt+Left"), "Ctrl+Alt+Left belongs to the system (switch workspace)."},
        {KeyChord::fromLabel("Ctrl+Alt+Delete"), "Ctrl+Alt+Delete belongs to the system (log out)."},
        {KeyChord::fromLabel("Super+L"), "Super+L belongs to the system (lock screen)."},
        {KeyChord::fromLabel("Print"), "Print belongs to the system (screenshot)."},
        {KeyChord::fromLabel("Ctrl+S"), "Ctrl+S is fixed in Tolvanbox (save the file)."},
        {KeyChord::fromLabel("Ctrl+1"), "Ctrl+1 is fixed in Tolvanbox (card 1)."},
        {KeyChord::fromLabel("Ctrl+9"), "Ctrl+9 is fixed in Tolvanbox (card 9)."},
        {KeyChord("a", {}), "A types a character. Use Ctrl or Super with it, or an F key."},
        {KeyChord("a", {KeyModifier::Option}), "Alt+A types a character. Use Ctrl or Super with it, or an F key."},
        {KeyChord::fromLabel("Alt+F12"), std::nullopt},
        {KeyChord::doubleShift(), std::nullopt},
        {KeyChord::fromLabel("Super+A"), std::nullopt},
        {KeyChord::fromLabel("Ctrl+0"), std::nullopt},        // only 1 to 9 are fixed
        {KeyChord::fromLabel("Super+Ctrl+1"), std::nullopt},  // Ctrl alone only
        {KeyChord("q", KeyModifiers(1 | 16)), std::nullopt},  // an unknown bit makes another chord
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.chord.has_value());
        SCOPED_TRACE(c.chord->label());
        EXPECT_EQ(KeyReserved::problem(*c.chord), c.problem);
    }
}

TEST(KeyReserved, TablesAreWholeAndDistinct) {
    const auto& system = KeyReserved::system();
    const auto& fixed = KeyReserved::fixed();
    // The sizes are pinned, so adding or removing a reserved chord means changing the number here
    // too.
    EXPECT_EQ(system.size(), 37u);  // no label was dropped
    EXPECT_EQ(fixed.size(), 13u);
    // Shared by both passes of the loop, so a chord listed once in each table fails just like one
    // listed twice in the same table.
    std::vector<KeyChord> seen;
    for (const auto* table : {&system, &fixed}) {
        for (const auto& [chord, name] : *table) {
            SCOPED_TRACE(chord.label());
            EXPECT_EQ(std::find(seen.begin(), seen.end(), chord), seen.end());
            // The reason quotes the label, so each reserved chord must print one that reads back
            // to the same chord.
            EXPECT_EQ(KeyChord::fromLabel(chord.label()), chord);
            seen.push_back(chord);
        }
    }
}

}  // namespace
}  // namespace tolvan
