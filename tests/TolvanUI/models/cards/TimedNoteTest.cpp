#include "TolvanUI/models/cards/TimedNote.h"

#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "tests/TolvanUI/support/ManualClock.h"

namespace tolvan::ui {
namespace {

using std::chrono::seconds;

// A note shown again with the same words lives its whole time from then on:
// the wait of the one it replaced ends at once and clears nothing.
TEST(TimedNote, ANoteShownAgainLivesItsWholeTimeFromThen) {
    ManualClock clock;
    TimedNote note(clock, seconds(3));
    note.show(QStringLiteral("Copied 3 rows"));
    clock.advance(seconds(2));
    note.show(QStringLiteral("Copied 3 rows"));
    ManualClock::drain();
    EXPECT_EQ(clock.pendingSleeps(), 1u) << "the replaced note still waits";
    clock.advance(seconds(2));
    EXPECT_EQ(note.text(), QStringLiteral("Copied 3 rows"));
    clock.advance(seconds(1));
    EXPECT_EQ(note.text(), std::nullopt);
}

// A note that goes takes its wait along, instead of leaving it asleep to
// the program's end.
TEST(TimedNote, ANoteThatGoesEndsItsWait) {
    ManualClock clock;
    auto note = std::make_unique<TimedNote>(clock, seconds(3));
    note->show(QStringLiteral("Saved 1 change"));
    ASSERT_EQ(clock.pendingSleeps(), 1u);
    note.reset();
    ManualClock::drain();
    EXPECT_EQ(clock.pendingSleeps(), 0u);
}

}  // namespace
}  // namespace tolvan::ui
