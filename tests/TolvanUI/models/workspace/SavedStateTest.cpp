/*
 * Records an Investigation with SavedState::of and asks changedBy whether another snapshot differs
 * from it in the parts that count. Cards are compared in full and in order, along with the layout,
 * the note and the worktrees; the title, dates, revision and project are ignored. Ids passed as a
 * second argument name carried cards, which are left out of the comparison.
 */
#include "TolvanUI/models/workspace/SavedState.h"

#include <gtest/gtest.h>

#include "TolvanCore/workspace/Investigation.h"

namespace tolvan::ui {
namespace {

// The id and the creation time are fixed by the arguments and a constant, so two calls with the
// same arguments give equal cards.
Card savedStateNote(const char* text, std::uint8_t id) {
    Card card;
    card.id.bytes[15] = id;
    card.createdAt = Timestamp::fromMillis(1000);
    card.body.value = CardBody::Note{text};
    return card;
}

// Builds an equal but separate snapshot on each call. The layout, note and worktrees are all
// filled in, so the edits can reach into them as well as clear them.
Investigation savedStateSnapshot() {
    Investigation snapshot = Investigation::make(Uuid{}, "Work", Timestamp::fromMillis(5));
    snapshot.cards = {savedStateNote("a", 1), savedStateNote("b", 2)};
    snapshot.layout = WorkspaceLayout{WorkspaceLayout::Mode::Stack, std::nullopt};
    snapshot.note = "plan";
    snapshot.worktrees = std::map<std::string, std::string>{{"shop", "shop--fix"}};
    return snapshot;
}

TEST(SavedState, ChangeTestComparesCardsLayoutNoteAndWorktreesOnly) {
    const struct Case {
        const char* name;
        void (*edit)(Investigation&);
        bool changed;
    } cases[] = {
        {"nothing", [](Investigation&) {}, false},
        {"title", [](Investigation& s) { s.title = "Renamed"; }, false},
        {"dates",
         [](Investigation& s) {
             // These are the dates of the investigation, which do not count. The creation time of
             // a card does, as the "created" row shows.
             s.updatedAt = Timestamp::fromMillis(99);
             s.createdAt = s.updatedAt;
         },
         false},
        {"revision", [](Investigation& s) { s.revision = 7; }, false},
        {"project", [](Investigation& s) { s.project = "other"; }, false},
        {"flag", [](Investigation& s) { s.cards[0].flagged = true; }, true},
        {"height", [](Investigation& s) { s.cards[1].height = 240.0; }, true},
        {"body", [](Investigation& s) { s.cards[0].body.value = CardBody::Note{"a!"}; }, true},
        {"origin",
         [](Investigation& s) {
             s.cards[0].origin = Provenance{Uuid{}, "from"};
         },
         true},
        {"created", [](Investigation& s) { s.cards[0].createdAt = Timestamp::fromMillis(2); }, true},
        {"order", [](Investigation& s) { std::swap(s.cards[0], s.cards[1]); }, true},
        {"one card less", [](Investigation& s) { s.cards.pop_back(); }, true},
        {"layout mode", [](Investigation& s) { s.layout->mode = WorkspaceLayout::Mode::Focus; }, true},
        {"layout split", [](Investigation& s) { s.layout->split = s.cards[1].id; }, true},
        {"layout absent", [](Investigation& s) { s.layout.reset(); }, true},
        {"note text", [](Investigation& s) { s.note = "plan b"; }, true},
        {"note absent", [](Investigation& s) { s.note.reset(); }, true},
        {"worktree", [](Investigation& s) { (*s.worktrees)["shop"] = "shop"; }, true},
        {"worktrees absent", [](Investigation& s) { s.worktrees.reset(); }, true},
    };
    // Recorded once and compared with a fresh snapshot for each row, so that edits do not add up
    // and a row can only fail through its own edit.
    const SavedState saved = SavedState::of(savedStateSnapshot());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Investigation snapshot = savedStateSnapshot();
        c.edit(snapshot);
        EXPECT_EQ(saved.changedBy(snapshot), c.changed);
    }
}

TEST(SavedState, NothingRecordedCountsAsChangedAndAbsentValuesMatchAbsent) {
    Investigation bare = Investigation::make(Uuid{}, "Untitled", Timestamp::fromMillis(1));
    // A state that never recorded anything reports a change even against a bare investigation, so
    // it cannot be mistaken for one that is up to date.
    EXPECT_TRUE(SavedState{}.changedBy(bare));
    const SavedState saved = SavedState::of(bare);  // no layout, no note, no worktrees
    EXPECT_FALSE(saved.changedBy(bare));
    // A note that is present differs from an absent one, whatever text it holds. Treating the two
    // as equal would hide this edit.
    bare.note = "";
    EXPECT_TRUE(saved.changedBy(bare));
}

TEST(SavedState, CarriedCardsNeverCountAsChanges) {
    Investigation read = savedStateSnapshot();
    const Card carried = savedStateNote("kept as read", 9);
    // The recorded order is now "a", the carried card, "b", with the carried card between the two
    // others.
    read.cards.insert(read.cards.begin() + 1, carried);
    // Saved with the carried card in its place; the snapshot here may lack it
    // or hold it elsewhere, and neither is a change made in this window.
    const SavedState saved = SavedState::of(read);
    Investigation snapshot = savedStateSnapshot();
    // Without the carried id the missing card counts as a change: three cards were recorded and
    // the snapshot has two. With the id given, "a", "b" is compared with "a", "b".
    EXPECT_TRUE(saved.changedBy(snapshot));
    EXPECT_FALSE(saved.changedBy(snapshot, {carried.id}));
    // Now the carried card comes last instead of second. Leaving it out of both sides still gives
    // "a", "b", so its place does not matter.
    snapshot.cards.push_back(carried);
    EXPECT_FALSE(saved.changedBy(snapshot, {carried.id}));
    // Only the listed ids are left out; an edit to another card is still found.
    snapshot.cards[0].flagged = true;
    EXPECT_TRUE(saved.changedBy(snapshot, {carried.id}));
}

}  // namespace
}  // namespace tolvan::ui
