/*
 * Drives the shortcut sheet and the connection sheet, which the view shows for as long as some
 * state asks for them: a window preference, a flag on the workspace, or a connection left in the
 * git state. A test sets that state, settles, takes the sheet from the view and works it with keys
 * and clicks. After closing, it checks both that the sheet is gone and that the state was cleared,
 * since state left set would keep asking for the sheet. A fake client answers the saves and
 * records the calls.
 */
#include <fstream>

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "TolvanUI/models/connections/ConnectionSheetState.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/scope/EnvConnectionDraft.h"
#include "TolvanUI/views/connections/ConnectionSheet.h"
#include "TolvanUI/views/connections/ConnectionSheetForm.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "TolvanUI/views/design/fields/PartForm.h"
#include "TolvanUI/views/design/marks/KeyCap.h"
#include "TolvanUI/views/keys/KeyChip.h"
#include "TolvanUI/views/keys/ShortcutSheet.h"
#include "tests/TolvanUI/views/workspace/DeckHarness.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeCall;

// Lets closed sheets go (they delete themselves on close).
void settleSheets(DeckHarness& d) {
    // The order matters: the first pass lets a sheet close and post its own deletion, and the last
    // lets the view react to the sheet being gone. The step between is needed because deferred
    // deletes wait for control to return to an event loop, which a test body does not do by
    // itself.
    d.settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d.settle();
}

// Writes sheet-<name>-<light|dark>.png for a person to look at.
void shootSheet(DeckHarness& d, QWidget& sheet, const QString& name) {
    // TOLVAN_SCREENSHOTS has to be a string literal supplied by the build, as QStringLiteral does
    // not accept a run-time value.
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // Both palettes are set: the application's for widgets that inherit it, and the sheet's
        // own because a palette set on a widget takes precedence over the application's.
        QApplication::setPalette(ThemeController::palette(look));
        sheet.setPalette(ThemeController::palette(look));
        d.settle();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The name "shortcuts" gives sheet-shortcuts-light.png and then sheet-shortcuts-dark.png.
        sheet.grab().save(QStringLiteral("%1/sheet-%2-%3.png").arg(folder, name, theme));
    }
    // The application palette is shared by the whole process and the loop ends on dark, so without
    // this the tests that run later would be drawn dark.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
    sheet.setPalette(ThemeController::palette(Appearance::Light));
}

// Gives the key text shown in the row with this title. A row without a key gives an empty string
// and a missing row gives "(not listed)", so a test can tell the two apart.
QString keyShownFor(const ShortcutSheet& sheet, const QString& title) {
    for (QWidget* row : sheet.form()->page()->findChildren<QWidget*>(QStringLiteral("formRow"))) {
        const auto labels = row->findChildren<QLabel*>();
        // The first label in a row is taken as its title, and the match is exact.
        if (labels.isEmpty() || labels.front()->text() != title) continue;
        if (auto* chip = row->findChild<KeyChip*>()) return chip->text();
        if (auto* cap = row->findChild<KeyCap*>()) return cap->text();
        // With neither chip nor cap, the last label holds the key. If there is just one label it
        // is the title itself, which must not be returned as a key.
        return labels.size() > 1 ? labels.back()->text() : QString();
    }
    return QStringLiteral("(not listed)");
}

TEST(WorkspaceSheets, TheShortcutSheetShowsWhileAskedForAndClearsTheFlagOnClosing) {
    // Three ways to close the sheet. The first two act on the sheet and must clear the flag; the
    // third clears the flag and must take the sheet away.
    const struct Case {
        const char* name;
        std::function<void(DeckHarness&, ShortcutSheet&)> close;
    } cases[] = {
        {"Escape", [](DeckHarness&, ShortcutSheet& s) { QTest::keyClick(&s, Qt::Key_Escape); }},
        {"Done", [](DeckHarness&, ShortcutSheet& s) { QTest::mouseClick(s.doneButton(), Qt::LeftButton); }},
        {"the flag cleared elsewhere", [](DeckHarness& d, ShortcutSheet&) { d.preferences().setShortcutsOpen(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeckHarness d;
        EXPECT_EQ(d.view->shortcutSheet(), nullptr);
        d.preferences().setShortcutsOpen(true);
        d.settle();
        ShortcutSheet* sheet = d.view->shortcutSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(keyShownFor(*sheet, QStringLiteral("New SQL Card")), QStringLiteral("Ctrl+T"));
        EXPECT_EQ(keyShownFor(*sheet, QStringLiteral("Close the card (the window when the workspace is empty)")),
                  QStringLiteral("Ctrl+W"));
        // Listed, but with no key of its own; a missing row would give "(not listed)" and fail
        // here.
        EXPECT_EQ(keyShownFor(*sheet, QStringLiteral("Go to a Symbol (* in the Palette)")), QString());
        c.close(d, *sheet);
        settleSheets(d);
        EXPECT_FALSE(d.preferences().shortcutsOpen());
        EXPECT_EQ(d.view->shortcutSheet(), nullptr);
        // Asked again, it shows again.
        d.preferences().setShortcutsOpen(true);
        d.settle();
        // Fetched from the view again, because the earlier pointer belongs to a sheet that has
        // been deleted.
        ASSERT_NE(d.view->shortcutSheet(), nullptr);
        EXPECT_TRUE(d.view->shortcutSheet()->isVisible());
    }
}

TEST(WorkspaceSheets, ANewSQLCardWithoutAConnectionAsksForOneAndCancelClearsTheAsk) {
    DeckHarness d;
    // What the window's New SQL Card does without a connection (its
    // commands' test checks that it does).
    d.ws().setAsksForConnection(true);
    d.settle();
    ConnectionSheet* sheet = d.view->connectionSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());  // no database yet
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    settleSheets(d);
    EXPECT_FALSE(d.ws().asksForConnection());
    EXPECT_EQ(d.view->connectionSheet(), nullptr);
    // Cancel must end the ask without a save request reaching the client.
    EXPECT_EQ(d.h.client->callCount("saveConnection"), 0u);
}

TEST(WorkspaceSheets, TheConnectionSheetSavesWhatWasTypedAndTheNextSQLCardUsesIt) {
    tolvan::testing::TempDir dir;
    const auto file = dir / "shop.db";
    // Writes 100 bytes, the size of an SQLite file header: the 16-byte signature and 84 zeros. The
    // explicit length 16 keeps the signature's closing zero byte, which a plain C string would
    // lose. The stream is a temporary, so the file is flushed and closed when the statement ends.
    std::ofstream(file, std::ios::binary) << std::string("SQLite format 3\0", 16) << std::string(84, '\0');
    DeckHarness d;
    d.projectList().setOwnBox(true);
    std::vector<DBConnection> stored;
    // The two replies share one list, so a connection that is saved turns up when the connections
    // are next read, as it would with a working server.
    d.h.client->respondAlways("saveConnection", [&stored](const FakeCall& call) {
        stored.push_back(call.args.at(0).at("connection").get<DBConnection>());
        return stored.back();
    });
    d.h.client->respondAlways("connections", [&stored](const FakeCall&) { return stored; });
    d.ws().setAsksForConnection(true);
    d.settle();
    ConnectionSheet* sheet = d.view->connectionSheet();
    ASSERT_NE(sheet, nullptr);

    QTest::keyClicks(sheet->form()->nameField(), QStringLiteral("Shop Lite"));
    PartSwitcher* kinds = sheet->form()->kindSwitcher();
    // Segments count from zero, so this clicks the fourth one. The check on the stored kind below
    // confirms that it stands for SQLite.
    QTest::mouseClick(kinds, Qt::LeftButton, {}, kinds->segmentRect(3).center().toPoint());
    d.settle();
    ASSERT_NE(sheet->form()->fileField(), nullptr);  // a file needs no server
    // Changing the kind swaps the fields, so each one is asked for through form() when needed; a
    // pointer taken before the click could be stale.
    EXPECT_EQ(sheet->form()->hostField(), nullptr);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());  // nor a path yet
    QTest::keyClicks(sheet->form()->fileField(), QString::fromStdString(file.string()));
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // Return in the field must submit the form just as the Save button would.
    QTest::keyClick(sheet->form()->fileField(), Qt::Key_Return);
    d.h.drain();
    settleSheets(d);

    ASSERT_EQ(stored.size(), 1u);
    // No id was typed: it comes from the name, with "Shop Lite" in lower case and its space turned
    // into a hyphen.
    EXPECT_EQ(stored[0].id, "shop-lite");
    EXPECT_TRUE(stored[0].kind.isSQLite());
    EXPECT_EQ(stored[0].database, file.string());
    EXPECT_FALSE(d.ws().asksForConnection());
    EXPECT_EQ(d.view->connectionSheet(), nullptr);

    // The saved connection is the selected one, which the window's next New
    // SQL Card runs on (its commands' test checks that it does).
    EXPECT_EQ(d.projectList().selectedConnectionId(), std::optional<std::string>("shop-lite"));
}

TEST(WorkspaceSheets, ARefusedConnectionKeepsTheSheetOpenWithTheReason) {
    DeckHarness d;
    // Set before the sheet opens, so that the save below meets the refusal.
    d.h.client->fail("saveConnection", APIError("invalid", "the box refused it"));
    d.ws().setAsksForConnection(true);
    d.settle();
    ConnectionSheet* sheet = d.view->connectionSheet();
    ASSERT_NE(sheet, nullptr);
    // Save stays disabled without a database, and a click on a disabled button does nothing.
    QTest::keyClicks(sheet->form()->databaseField(), QStringLiteral("shop"));
    QTest::keyClicks(sheet->form()->userField(), QStringLiteral("app"));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    d.h.drain();
    settleSheets(d);
    // Compared with the old pointer, not just with null: the same sheet must survive, and with it
    // what was typed. A sheet that had closed would have been deleted by settleSheets.
    ASSERT_EQ(d.view->connectionSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    // The client's text is "the box refused it"; the sheet shows it as a sentence, with a capital
    // and a full stop.
    EXPECT_EQ(sheet->state().saveError(), QStringLiteral("The box refused it."));
    EXPECT_TRUE(sheet->resultLabel()->text().contains(QStringLiteral("The box refused it.")));
    // The ask stays set while the sheet is open, so that a later save or Cancel still has
    // something to clear.
    EXPECT_TRUE(d.ws().asksForConnection());
}

TEST(WorkspaceSheets, ConnectionsLeftByTheGitViewsOpenInTheConnectionSheet) {
    DeckHarness d;
    DBConnection saved;
    saved.id = "dev";
    saved.name = "Shop Dev";
    d.git().setEditConnection(saved);
    d.settle();
    ConnectionSheet* sheet = d.view->connectionSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->state().title(), QStringLiteral("Edit Shop Dev"));
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    settleSheets(d);
    // Cancel has to clear the value in the git state, or the same connection would go on asking
    // for its sheet.
    EXPECT_FALSE(d.git().editConnection());

    EnvConnectionDraft draft;
    draft.worktree.name = "api";
    draft.imported.connection.id = "dev-2";
    draft.imported.connection.kind = DBKind::mysql();
    d.git().setEnvConnection(draft);
    d.settle();
    // The first sheet is gone by now, so the pointer must be taken anew.
    sheet = d.view->connectionSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->state().title(), QStringLiteral("New Connection from api's .env"));
    // A draft from a worktree arrives already filled in, and its form has no field for pasting a
    // connection.
    EXPECT_EQ(sheet->form()->pasteEdit(), nullptr);
    QTest::keyClick(sheet, Qt::Key_Escape);
    settleSheets(d);
    EXPECT_FALSE(d.git().envConnection());
    EXPECT_EQ(d.view->connectionSheet(), nullptr);
}

// The saved callback is how the sheet reports a successful save to the git state. This test calls
// it directly, without filling in the form, and counts the worktree reads around it.
TEST(WorkspaceSheets, SavingAConnectionFromAWorktreeReloadsItsWorktreesAtOnce) {
    DeckHarness d;
    // Makes the first read, so that the list is fresh when the callback runs; a reload that
    // trusted a fresh list would leave the count at one.
    d.h.run(d.git().loadWorktrees("shop"));
    ASSERT_EQ(d.h.client->calls("worktrees").size(), 1u);
    EnvConnectionDraft draft;
    draft.worktree.repo = "shop";
    draft.worktree.name = "api";
    draft.imported.connection.id = "dev-2";
    d.git().setEnvConnection(draft);
    d.settle();
    ConnectionSheet* sheet = d.view->connectionSheet();
    ASSERT_NE(sheet, nullptr);
    // Calling an empty std::function throws, so the test stops here if the callback was not set.
    ASSERT_TRUE(sheet->state().inputs().saved);
    // What a successful save runs: the list was read just now, and is read again.
    sheet->state().inputs().saved();
    d.h.drain();
    const auto reads = d.h.client->calls("worktrees");
    ASSERT_EQ(reads.size(), 2u);
    // The second read is the reload, and it names the repository taken from the draft's worktree.
    EXPECT_EQ(reads[1].args.at(0), "shop");

    // An edited connection starts no reload.
    QTest::keyClick(sheet, Qt::Key_Escape);
    settleSheets(d);
    DBConnection saved;
    saved.id = "dev";
    d.git().setEditConnection(saved);
    d.settle();
    ASSERT_NE(d.view->connectionSheet(), nullptr);
    // An edited connection does not come from a worktree, so its sheet gets no callback at all.
    EXPECT_FALSE(d.view->connectionSheet()->state().inputs().saved);
}

// Makes pictures for a person to look at; apart from the sheet being there, nothing is checked.
TEST(WorkspaceSheets, ShortcutSheetScreenshots) {
    DeckHarness d;
    d.preferences().setShortcutsOpen(true);
    d.settle();
    ASSERT_NE(d.view->shortcutSheet(), nullptr);
    shootSheet(d, *d.view->shortcutSheet(), QStringLiteral("shortcuts"));
}

}  // namespace
}  // namespace tolvan::ui::testing
