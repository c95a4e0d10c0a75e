/*
 * Checks the sidebar's list of saved workspaces: the row texts, the menu, renaming, opening,
 * folding and the delete question. SavedTestWindow seeds a box with two workspaces, opens the
 * window on one of them and loads the list, and each test builds a section over those areas. The
 * open workspace's row is computed from the window's live model and the other rows from the
 * fetched list, which is why many tests check one of each. Changes reach the box later, so tests
 * that wait for one advance the harness clock and drain in small steps.
 */
#include "TolvanUI/models/sidebar/SavedWorkspacesSection.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {
namespace {

// The values fill Areas by position, so this order has to follow its members. In the tests the
// section is declared after the window and is therefore destroyed before the areas it works on.
SavedWorkspacesSection::Areas savedWorkspacesAreas(WorkspaceAreas& model) {
    return {model.workspaceList(), model.sync(), model.switching(), model.workspace(), model.prefs(), model.clock()};
}

// "shop" with the open workspace Work (two note cards) and another saved
// workspace, Old, with three cards (one flagged) and no note.
struct SavedTestWindow {
    // Both workspaces have to be on the box before the model opens. refresh() then fetches the
    // list, without which Old would have no row to test.
    SavedTestWindow() {
        h.seedShop();
        Investigation old = Investigation::make(Uuid::random(), "Old", Timestamp::fromMillis(h.box->clockMillis));
        old.project = "shop";
        old.cards = {noteCard(5, "a"), noteCard(6, "b"), noteCard(7, "c")};
        // One flag among three cards, so that a mix-up of the flag count and the card count would
        // show.
        old.cards[1].flagged = true;
        oldId = h.box->put(std::move(old)).id;
        h.box->put(h.box->at(h.work));  // Work stays the newest, so the window opens it
        model = std::make_unique<WorkspaceAreas>(h);
        model->open();
        h.run(model->workspaceList().refresh());
    }
    // Keeps a copy of the rows and returns a pointer into it, or null for an unknown id. The next
    // call replaces the copy, so a pointer from an earlier call must not be used after it.
    const WorkspaceRowData* row(const SavedWorkspacesSection& section, const Uuid& id) {
        rowsSeen = section.rows();
        for (const auto& r : rowsSeen)
            if (r.id == id) return &r;
        return nullptr;
    }
    BoxHarness h;
    Uuid oldId;
    std::unique_ptr<WorkspaceAreas> model;
    std::vector<WorkspaceRowData> rowsSeen;
};

// The two texts differ at zero: the section says "None", while a row says "0 cards". At one the
// noun stays singular; at two it takes an "s".
TEST(SavedWorkspacesSection, CountTextsSayNoneOrTheNumberAndNoun) {
    EXPECT_EQ(SavedWorkspacesSection::countText(0, QStringLiteral("workspace")), QStringLiteral("None"));
    EXPECT_EQ(SavedWorkspacesSection::countText(1, QStringLiteral("workspace")), QStringLiteral("1 workspace"));
    EXPECT_EQ(SavedWorkspacesSection::countText(2, QStringLiteral("workspace")), QStringLiteral("2 workspaces"));
    EXPECT_EQ(SavedWorkspacesSection::cardsText(0), QStringLiteral("0 cards"));
    EXPECT_EQ(SavedWorkspacesSection::cardsText(1), QStringLiteral("1 card"));
}

TEST(SavedWorkspacesSection, TheOpenRowFollowsTheWindowAndTheOthersTheBoxsList) {
    SavedTestWindow w;
    SavedWorkspacesSection section(savedWorkspacesAreas(*w.model));
    EXPECT_EQ(section.detail(), QStringLiteral("2 workspaces"));
    const auto* open = w.row(section, w.h.work);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->selected);
    EXPECT_EQ(open->countText, QStringLiteral("2 cards"));
    EXPECT_EQ(open->flags, 0);
    const auto* old = w.row(section, w.oldId);
    ASSERT_NE(old, nullptr);
    EXPECT_FALSE(old->selected);
    EXPECT_EQ(old->count, 3);
    EXPECT_EQ(old->flags, 1);
    // Old has no note, so its help falls back to the time of the last update. The time's own
    // wording is left open; only the start and the full stop are fixed.
    EXPECT_TRUE(old->help.startsWith(QStringLiteral("Updated "))) << old->help.toStdString();
    EXPECT_TRUE(old->help.endsWith(QLatin1Char('.')));

    // Flagging a card and writing a note show at once, before any save.
    QSignalSpy changed(&section, &SavedWorkspacesSection::rowsChanged);
    // No task is run and the clock is not advanced between these changes and the checks, so the
    // row has to come from the window's own cards and note.
    w.model->workspace().cards().front()->setFlagged(true);
    w.model->workspace().setNote(QStringLiteral("Why the totals drift"));
    EXPECT_GE(changed.count(), 2);
    // Looked up again because the earlier pointer refers to rows that have since been replaced.
    open = w.row(section, w.h.work);
    EXPECT_EQ(open->flags, 1);
    EXPECT_EQ(open->help, QStringLiteral("Why the totals drift"));
}

// The open row has five entries, with Open disabled and a Note entry in the middle. The other row
// has four: Open works, and there is no Note, since the note is edited in the open workspace.
TEST(SavedWorkspacesSection, TheMenuOffersOpenAndNoteByWhetherTheRowIsOpen) {
    SavedTestWindow w;
    SavedWorkspacesSection section(savedWorkspacesAreas(*w.model));
    const auto open = section.menu(w.h.work);
    ASSERT_EQ(open.size(), 5u);
    EXPECT_EQ(open[0].title, QStringLiteral("Open"));
    EXPECT_FALSE(open[0].enabled);
    EXPECT_EQ(open[2].title, QStringLiteral("Note\u2026"));
    EXPECT_EQ(open[4].title, QStringLiteral("Delete\u2026"));
    const auto other = section.menu(w.oldId);
    ASSERT_EQ(other.size(), 4u);
    EXPECT_TRUE(other[0].enabled);
    EXPECT_EQ(other[1].title, QStringLiteral("Rename\u2026"));

    // The id is passed directly, past the menu that does not offer it, so choose() has to ignore a
    // note for a row that is not open.
    section.choose(QString::fromLatin1(SavedWorkspacesSection::kNote), w.oldId);
    EXPECT_FALSE(section.editingNote());
    section.choose(QString::fromLatin1(SavedWorkspacesSection::kNote), w.h.work);
    EXPECT_TRUE(section.editingNote());
}

// " Old\n" becomes "Old" once trimmed and so counts as unchanged. An empty or unchanged name still
// ends the editing, but sends no save.
TEST(SavedWorkspacesSection, ACommittedNameRenamesOnlyWhenTrimmedItIsNewAndNotEmpty) {
    const struct Case {
        const char* typed;
        bool renames;
        const char* title;
    } cases[] = {
        {"  Totals  ", true, "Totals"},
        {"   ", false, "Old"},
        {"Old", false, "Old"},
        {" Old\n", false, "Old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SavedTestWindow w;
        SavedWorkspacesSection section(savedWorkspacesAreas(*w.model));
        section.choose(QString::fromLatin1(SavedWorkspacesSection::kRename), w.oldId);
        EXPECT_TRUE(w.row(section, w.oldId)->editing);
        EXPECT_EQ(w.row(section, w.oldId)->initial, QStringLiteral("Old"));
        // Clears the calls made during setup, so that the count below holds just the saves caused
        // by the commit.
        w.h.client->clearCalls();
        section.commitRename(w.oldId, QString::fromUtf8(c.typed));
        w.h.drain();
        // The comma makes both calls the loop's body. Together the passes give 20 ms of harness
        // time, which lets a delayed save go out; without that wait, a count of zero would say
        // little in the cases that must not save.
        for (int i = 0; i < 20; ++i) w.h.clock.advance(std::chrono::milliseconds(1)), w.h.drain();
        EXPECT_EQ(w.model->workspaceList().naming(), std::nullopt);
        EXPECT_EQ(w.h.client->callCount("saveInvestigation"), c.renames ? 1u : 0u);
        EXPECT_EQ(w.h.box->at(w.oldId).title, c.title);
    }
}

TEST(SavedWorkspacesSection, AClickOpensARowExceptWhileItsNameFieldShows) {
    SavedTestWindow w;
    SavedWorkspacesSection section(savedWorkspacesAreas(*w.model));
    // While a row is being named, a click on it belongs to the text field, so activating it must
    // leave the window on Work.
    w.model->workspaceList().setNaming(w.oldId);
    section.activate(w.oldId);
    w.h.drain();
    EXPECT_EQ(w.model->sync().target(), std::optional(w.h.work));
    section.endRename();
    EXPECT_EQ(w.model->workspaceList().naming(), std::nullopt);
    section.activate(w.oldId);
    // Opening takes several steps, so this advances up to 50 × 5 = 250 ms of harness time and
    // stops as soon as the target has changed.
    for (int i = 0; i < 50 && w.model->sync().target() != w.oldId; ++i)
        w.h.clock.advance(std::chrono::milliseconds(5)), w.h.drain();
    EXPECT_EQ(w.model->sync().target(), std::optional(w.oldId));
}

TEST(SavedWorkspacesSection, AnUntitledWorkspaceStartsItsFieldEmpty) {
    SavedTestWindow w;
    Investigation fresh = Investigation::make(Uuid::random(), "Untitled", Timestamp::fromMillis(1));
    fresh.project = "shop";
    const Uuid id = w.h.box->put(std::move(fresh)).id;
    // The workspace was put on the box after the window had loaded its list, so the list has to be
    // fetched again before it has a row.
    w.h.run(w.model->workspaceList().refresh());
    SavedWorkspacesSection section(savedWorkspacesAreas(*w.model));
    const auto* row = w.row(section, id);
    ASSERT_NE(row, nullptr);
    // The title moves to the placeholder, so the user types a name straight away instead of
    // erasing "Untitled" first.
    EXPECT_EQ(row->initial, QString());
    EXPECT_EQ(row->placeholder, QStringLiteral("Untitled"));
}

TEST(SavedWorkspacesSection, NamingAWorkspaceUnfoldsTheSectionAndTheFoldIsGlobal) {
    SavedTestWindow w;
    SavedWorkspacesSection section(savedWorkspacesAreas(*w.model));
    section.setFolded(true);
    EXPECT_EQ(w.h.prefs->boolValue(QString::fromLatin1(SavedWorkspacesSection::kFoldKey)), true);
    SavedWorkspacesSection other(savedWorkspacesAreas(*w.model));  // another window's section reads the same value
    EXPECT_TRUE(other.folded());
    // The name field sits in a row, so a folded section would hide it. Both sections share the
    // model and the stored fold, so both unfold.
    w.model->workspaceList().setNaming(w.oldId);
    EXPECT_FALSE(section.folded());
    EXPECT_FALSE(other.folded());
    // The end of naming does not bring the earlier fold back.
    w.model->workspaceList().setNaming(std::nullopt);
    EXPECT_FALSE(section.folded());
}

TEST(SavedWorkspacesSection, TheDeleteQuestionSaysWhatHappensToTheOpenWorkspace) {
    SavedTestWindow w;
    SavedWorkspacesSection section(savedWorkspacesAreas(*w.model));
    // Choosing Delete only raises the question; the workspace stays on the box until the answer is
    // yes.
    section.choose(QString::fromLatin1(SavedWorkspacesSection::kDelete), w.oldId);
    ASSERT_TRUE(section.deleting().has_value());
    EXPECT_EQ(section.deleteTitle(), QStringLiteral("Delete Old?"));
    EXPECT_EQ(section.deleteMessage(), QStringLiteral("Its cards, notes and flags are gone for good."));
    section.answerDelete(w.oldId, false);
    EXPECT_FALSE(section.deleting().has_value());
    EXPECT_TRUE(w.h.box->workspaces.contains(w.oldId));

    // Work is open in this window, so the message gains a sentence about what the window will show
    // next.
    section.choose(QString::fromLatin1(SavedWorkspacesSection::kDelete), w.h.work);
    EXPECT_EQ(section.deleteMessage(), QStringLiteral("Its cards, notes and flags are gone for good. The workspace "
                                                      "you used before it opens."));
    // An answer to a question no longer shown acts on nothing.
    section.answerDelete(w.oldId, true);
    EXPECT_TRUE(section.deleting().has_value());
    // A new choice replaces the question about Work, and from then on an answer for Old counts.
    section.choose(QString::fromLatin1(SavedWorkspacesSection::kDelete), w.oldId);
    section.answerDelete(w.oldId, true);
    EXPECT_FALSE(section.deleting().has_value());
    // The question closes at once, while the deletion reaches the box later; the loop waits for it
    // for at most 250 ms of harness time.
    for (int i = 0; i < 50 && w.h.box->workspaces.contains(w.oldId); ++i)
        w.h.clock.advance(std::chrono::milliseconds(5)), w.h.drain();
    EXPECT_FALSE(w.h.box->workspaces.contains(w.oldId));
}

TEST(SavedWorkspacesSection, TheAddButtonsHelpNamesTheKeyOnlyWhenOneIsBound) {
    SavedTestWindow w;
    SavedWorkspacesSection section(savedWorkspacesAreas(*w.model));
    const QString help = section.addHelp();
    // Accepts the text with or without a key, so the test does not depend on which shortcuts are
    // bound where it runs. Empty brackets are ruled out separately, because the second alternative
    // alone would let them through.
    EXPECT_TRUE(help == QStringLiteral("New Workspace") || help.startsWith(QStringLiteral("New Workspace (")))
        << help.toStdString();
    EXPECT_FALSE(help.endsWith(QStringLiteral("()")));
}

}  // namespace
}  // namespace tolvan::ui::testing
