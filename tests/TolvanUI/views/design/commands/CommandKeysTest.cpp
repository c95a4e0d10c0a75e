/*
 * Parses labels such as Super+R into a KeyChord and compares the Qt key sequence made from it with
 * the expected one. Super becomes META and Ctrl becomes CTRL, and a chord that no sequence can
 * express gives an empty one.
 */
#include "TolvanUI/views/design/commands/CommandKeys.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/KeyChord.h"

namespace tolvan::ui {
namespace {

TEST(CommandKeys, EveryModifierAndKeyOfAChordReachesItsSequence) {
    const struct Case {
        const char* label;
        QKeySequence expected;
    } cases[] = {
        {"Super+R", QKeySequence(Qt::META | Qt::Key_R)},
        {"Super+Ctrl+Alt+Shift+K", QKeySequence(Qt::META | Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_K)},
        {"Super+Enter", QKeySequence(Qt::META | Qt::Key_Enter)},
        {"Ctrl+Enter", QKeySequence(Qt::CTRL | Qt::Key_Enter)},
        {"Ctrl+.", QKeySequence(Qt::CTRL | Qt::Key_Period)},
        {"Ctrl+Shift+[", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft)},
        {"Alt+F12", QKeySequence(Qt::ALT | Qt::Key_F12)},
        {"Super+Backspace", QKeySequence(Qt::META | Qt::Key_Backspace)},
        {"Ctrl+Delete", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"Super+Esc", QKeySequence(Qt::META | Qt::Key_Escape)},
        {"Ctrl+`", QKeySequence(Qt::CTRL | Qt::Key_QuoteLeft)},
        {"Double Shift", QKeySequence()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<KeyChord> chord = KeyChord::fromLabel(c.label);
        // Double Shift has to parse too, so its empty sequence comes from chordKeySequence and not
        // from a failed parse.
        ASSERT_TRUE(chord.has_value());
        EXPECT_EQ(chordKeySequence(*chord), c.expected);
    }
    // A function key past any sequence's reach, and a key of two characters.
    EXPECT_TRUE(chordKeySequence(KeyChord("f99999999999", {KeyModifier::Command})).isEmpty());
    // Both chords are built directly, not through fromLabel. The number above, 99999999999, does
    // not fit a 32-bit int and must give an empty sequence, not a wrapped key.
    EXPECT_TRUE(chordKeySequence(KeyChord("ab", {KeyModifier::Command})).isEmpty());
}

}  // namespace
}  // namespace tolvan::ui
