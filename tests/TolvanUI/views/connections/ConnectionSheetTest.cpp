/*
 * Fills in, saves, tests and removes database connections through the real sheet, with a fake
 * client in place of the box. The fixture builds the model over that client, loads two projects
 * and opens the sheet; tests then click and type, call settle() so that events and pending calls
 * finish, and read the form, the client's calls and the model. Saved connections are kept in the
 * fixture, so a later load returns them. Form widgets depend on the kind and on the state of the
 * sheet, and their accessors return null for what is not there, so tests ask the form again after
 * each change. Later tests check the sheet's size while its form changes.
 */
#include "TolvanUI/views/connections/ConnectionSheet.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/scope/ConnectionAreas.h"
#include "TolvanUI/views/connections/ConnectionSheetForm.h"
#include "TolvanUI/views/design/PartTone.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartPicker.h"
#include "TolvanUI/views/design/buttons/PartSwitch.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "tests/TolvanUI/support/ProjectAreas.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/views/shell/ShellScreenshot.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeCall;

// The order of the members matters, because they are destroyed from the last to the first: the
// sheet goes before the actions and the model it works with, and the harness with its client goes
// last.
struct SheetView {
    explicit SheetView(ConnectionSheetState::Inputs inputs = {}, bool ownBox = true) {
        // Both projects hold the connection "live", which is why the removal tests, working from
        // Shop, expect a note that it also leaves Billing.
        h.box->projects = {Project::make("shop", "Shop", {}, {}, {"live"}),
                           Project::make("billing", "Billing", {}, {}, {"live"})};
        // Reads the list at the time of the call, not a copy made here, so a connection saved
        // later appears in the next load.
        h.client->respondAlways("connections", [this](const FakeCall&) { return stored; });
        h.client->respondAlways("saveConnection", [this](const FakeCall& call) {
            // Takes the connection out of the sent arguments and answers with it, as the saved
            // one. It appends without comparing ids, which suits tests that save a new connection
            // once.
            stored.push_back(call.args.at(0).at("connection").get<DBConnection>());
            return stored.back();
        });
        model = std::make_unique<ProjectAreas>(h);
        model->projectList().setOwnBox(ownBox);
        h.run(model->projectList().loadProjects());
        const ConnectionAreas areas{model->scope(), model->projectList(), model->connectionSchemas(), model->reporter(),
                                    model->calls()};
        sheet = std::make_unique<ConnectionSheet>(areas, &actions, std::move(inputs));
        sheet->show();
        settle();
    }
    ConnectionSheetForm& form() const { return *sheet->form(); }
    // Handling one event can post others, such as layout requests after a row appears, so several
    // rounds run before the harness finishes its pending calls.
    void settle() {
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
        h.drain();
    }
    // The index is the segment's place in the switcher: the tests use 0 for PostgreSQL, 1 for
    // MySQL and 3 for SQLite. Fields fetched before the switch may no longer exist after it.
    void pickKind(int index) {
        PartSwitcher* kinds = form().kindSwitcher();
        QTest::mouseClick(kinds, Qt::LeftButton, {}, kinds->segmentRect(index).center().toPoint());
        settle();
    }
    // For fields that open with a value, such as the host or the port. Real keys are used because
    // QLineEdit::setText() does not emit textEdited, so a form listening for edits by the user
    // would miss it.
    void retype(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // The callback goes with the screenshots so that the sheet takes on new colours, repaints and
    // settles for each look.
    void shoot(const QString& state) {
        saveShellScreenshots(*sheet, QStringLiteral("connection-sheet"), state, [this] {
            PartTone::retone(sheet.get());
            sheet->update();
            settle();
        });
    }

    BoxHarness h;
    std::vector<DBConnection> stored;
    std::unique_ptr<ProjectAreas> model;
    RecordingSystemActions actions;
    std::unique_ptr<ConnectionSheet> sheet;
};

// A connection for the editing tests. Its id is the one both projects list, and the production
// environment with direct access is what makes the form show its production line.
DBConnection sheetViewStored() {
    DBConnection c;
    c.id = "live";
    c.name = "Shop Live";
    c.host = "db.shop.example";
    c.database = "shop";
    c.user = "app";
    c.environment = DBEnvironment::Production;
    c.idleTimeoutSeconds = 600;
    c.access = DBAccess::Direct;
    return c;
}

TEST(ConnectionSheetView, FillingTheFormAndAddingSavesOnTheBox) {
    SheetView v;
    EXPECT_EQ(v.sheet->shownTitle(), QStringLiteral("New PostgreSQL Connection"));
    EXPECT_NE(v.form().pasteEdit(), nullptr);
    EXPECT_FALSE(v.sheet->saveButton()->isEnabled());
    EXPECT_EQ(v.sheet->removeButton(), nullptr);
    // Where the password goes, without promising a keyring that may not run.
    EXPECT_EQ(v.form().passwordField()->placeholderText(), QStringLiteral("Kept by the box: keyring or file"));
    EXPECT_EQ(v.form().passwordField()->toolTip(),
              QStringLiteral("Kept in the box's keyring when a Secret Service runs for it; otherwise in secrets.json "
                             "in the box's data folder, readable only by its user."));
    QTest::keyClicks(v.form().nameField(), QStringLiteral("Shop Local"));
    // Host and port are retyped because they open with values; plain typing would be added to
    // those.
    v.retype(v.form().hostField(), QStringLiteral("127.0.0.1"));
    // Ports end at 65535, so this one marks the field and blocks both saving and testing until it
    // is corrected below.
    v.retype(v.form().portField(), QStringLiteral("70000"));
    QTest::keyClicks(v.form().databaseField(), QStringLiteral("shop"));
    QTest::keyClicks(v.form().userField(), QStringLiteral("app"));
    QTest::keyClicks(v.form().passwordField(), QStringLiteral("s3cret"));
    EXPECT_TRUE(v.form().portField()->isInvalid());
    EXPECT_FALSE(v.sheet->saveButton()->isEnabled());  // no such port
    EXPECT_FALSE(v.sheet->testButton()->isEnabled());
    v.retype(v.form().portField(), QStringLiteral("6543"));
    EXPECT_FALSE(v.form().portField()->isInvalid());
    ASSERT_TRUE(v.sheet->saveButton()->isEnabled());
    v.shoot(QStringLiteral("postgres"));

    QTest::mouseClick(v.sheet->saveButton(), Qt::LeftButton);
    v.settle();
    ASSERT_EQ(v.h.client->callCount("saveConnection"), 1u);
    const auto sent = v.h.client->calls("saveConnection")[0].args[0];
    // The id is made from the name: "Shop Local" becomes "shop-local". The port is sent as a
    // number, and the password travels beside the connection, not inside it.
    EXPECT_EQ(sent.at("connection").at("id"), "shop-local");
    EXPECT_EQ(sent.at("connection").at("host"), "127.0.0.1");
    EXPECT_EQ(sent.at("connection").at("port"), 6543);
    EXPECT_EQ(sent.at("password"), "s3cret");
    EXPECT_EQ(v.sheet->result(), QDialog::Accepted);
    EXPECT_FALSE(v.sheet->isVisible());
    EXPECT_EQ(v.model->projectList().selectedConnectionId(), "shop-local");
}

// The .env chooser starts in the project's own folder, not wherever the
// program was started from.
TEST(ConnectionSheetView, TheEnvChooserStartsInTheProjectsFolder) {
    // The first case lists "gone" before "app", but the model gets no repository of that name, so
    // the search moves on and ends at app, ahead of lib and of the notes folder. The second has no
    // repositories and falls back to its folder. The third finds nothing and leaves the start
    // empty.
    const struct Case {
        const char* name;
        std::vector<std::string> repos;
        std::vector<std::string> folders;
        bool ownBox;
        QString start;
    } cases[] = {
        {"its first repository", {"gone", "app", "lib"}, {"notes"}, true, QStringLiteral("/work/shop/app")},
        {"its first folder without a repository", {}, {"notes"}, true, QStringLiteral("/work/shop/notes")},
        {"nothing on disk", {"gone"}, {}, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own sheet, so exactly one pick is recorded and it belongs to this
        // case.
        SheetView v({}, c.ownBox);
        // The projects and their paths change while the sheet is already open, so the start folder
        // has to come from what the model holds now.
        v.h.box->projects = {Project::make("shop", "Shop", c.repos, c.folders, {"live"})};
        v.h.run(v.model->projectList().loadProjects());
        v.model->projectList().setAllRepos(
            {GitRepo{"app", "app", "/work/shop/app"}, GitRepo{"lib", "lib", "/work/lib"}});
        v.model->projectList().setAllRoots({FileRoot{"notes", "notes", "/work/shop/notes", false}});
        v.settle();
        QTest::mouseClick(v.form().readEnvButton(), Qt::LeftButton);
        v.settle();
        ASSERT_EQ(v.actions.picks.size(), 1u);
        EXPECT_EQ(v.actions.picks[0].startFolder, c.start);
        // A name that starts with a dot is hidden on Unix, so without this the chooser would not
        // list a .env file.
        EXPECT_TRUE(v.actions.picks[0].showHidden);
    }
}

// The SQLite file chooser starts beside the file when its path is whole,
// and in the project's folder for a path relative to the project or none.
TEST(ConnectionSheetView, TheSQLiteChooserStartsBesideTheFileOrInTheProjectsFolder) {
    // A whole path gives its parent, so /data/shop/app.sqlite starts in /data/shop. A relative
    // path gives the project's folder itself: "database" is not appended to /work/shop/app.
    const struct Case {
        const char* name;
        QString typed;
        std::vector<std::string> repos;
        QString start;
    } cases[] = {
        {"a whole path", QStringLiteral("/data/shop/app.sqlite"), {"app"}, QStringLiteral("/data/shop")},
        {"a path relative to the project",
         QStringLiteral("database/app.sqlite"),
         {"app"},
         QStringLiteral("/work/shop/app")},
        {"nothing typed yet", QString(), {"app"}, QStringLiteral("/work/shop/app")},
        {"a project with nothing on disk", QString(), {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetView v;
        v.h.box->projects = {Project::make("shop", "Shop", c.repos, {}, {"live"})};
        v.h.run(v.model->projectList().loadProjects());
        v.model->projectList().setAllRepos({GitRepo{"app", "app", "/work/shop/app"}});
        // The file field and its Choose button belong to the SQLite form, so the kind is switched
        // before anything is typed.
        v.pickKind(3);
        if (!c.typed.isEmpty()) QTest::keyClicks(v.form().fileField(), c.typed);
        v.settle();
        QTest::mouseClick(v.form().chooseButton(), Qt::LeftButton);
        v.settle();
        ASSERT_EQ(v.actions.picks.size(), 1u);
        EXPECT_EQ(v.actions.picks[0].startFolder, c.start);
    }
}

// Cancel only closes: the save already sent completes on the box, the window
// follows it and the opener still hears of it, also once the sheet is gone.
TEST(ConnectionSheetView, CancelDuringASaveClosesTheSheetAndTheSaveStillCompletes) {
    // Declared before the fixture, so the counter is still there for a callback that arrives late.
    int savedCalls = 0;
    ConnectionSheetState::Inputs inputs;
    inputs.saved = [&savedCalls] { ++savedCalls; };
    SheetView v(std::move(inputs));
    QTest::keyClicks(v.form().databaseField(), QStringLiteral("shop"));
    QTest::keyClicks(v.form().userField(), QStringLiteral("app"));
    // Must come before the click: it holds back the answer to the next save until release() is
    // called, which keeps the sheet in its saving state.
    v.h.client->deferNext("saveConnection");
    QTest::mouseClick(v.sheet->saveButton(), Qt::LeftButton);
    v.settle();
    ASSERT_TRUE(v.sheet->state().saving());
    EXPECT_FALSE(v.sheet->saveButton()->isEnabled());
    EXPECT_TRUE(v.sheet->cancelButton()->isEnabled());

    QTest::mouseClick(v.sheet->cancelButton(), Qt::LeftButton);
    v.settle();
    EXPECT_EQ(v.sheet->result(), QDialog::Rejected);
    EXPECT_FALSE(v.sheet->isVisible());
    v.sheet.reset();  // as the window's sheets are deleted on closing
    EXPECT_EQ(savedCalls, 0);

    // The answer arrives when the sheet no longer exists, so the callback and the new selection
    // cannot depend on it.
    v.h.client->release("saveConnection");
    v.settle();
    EXPECT_EQ(savedCalls, 1);
    ASSERT_EQ(v.stored.size(), 1u);
    // No name was typed here, so the id comes from the database name.
    EXPECT_EQ(v.stored[0].id, "shop");
    EXPECT_EQ(v.model->projectList().selectedConnectionId(), "shop");
}

TEST(ConnectionSheetView, TheKindSwitchShowsTheFileRowForSQLite) {
    SheetView v;
    QTest::keyClicks(v.form().databaseField(), QStringLiteral("shop"));
    v.pickKind(3);
    EXPECT_EQ(v.sheet->state().draft().connection().kind, DBKind::sqlite());
    ASSERT_NE(v.form().fileRow(), nullptr);
    EXPECT_TRUE(v.form().fileRow()->isVisible());
    EXPECT_NE(v.form().chooseButton(), nullptr);
    // The host field is removed with the old kind, not hidden, so a pointer kept from before the
    // switch would dangle.
    EXPECT_EQ(v.form().hostField(), nullptr);
    EXPECT_EQ(v.form().fileField()->text(), QString());  // a database name is no file
    EXPECT_EQ(v.sheet->shownTitle(), QStringLiteral("New SQLite Connection"));
    v.shoot(QStringLiteral("sqlite"));
    // The path is checked while it is typed. The note names the whole path, and a missing file
    // keeps Save disabled.
    QTest::keyClicks(v.form().fileField(), QStringLiteral("/no/such/file.sqlite"));
    EXPECT_FALSE(v.form().fileNote()->isHidden());
    EXPECT_EQ(v.form().fileNote()->text(), QStringLiteral("There is no file at /no/such/file.sqlite."));
    EXPECT_FALSE(v.sheet->saveButton()->isEnabled());

    v.pickKind(1);  // MySQL
    EXPECT_EQ(v.form().fileRow(), nullptr);
    ASSERT_NE(v.form().portField(), nullptr);
    // Going back to a server kind brings that kind's own defaults, here the usual MySQL port.
    EXPECT_EQ(v.form().portField()->text(), QStringLiteral("3306"));
    EXPECT_EQ(v.form().hostField()->text(), QStringLiteral("localhost"));
}

TEST(ConnectionSheetView, RunsAndPoolFollowTheirChoices) {
    // The first input is the connection to edit. With it the sheet has no paste box, takes its
    // title from the name, and shows the password as unchanged since the stored one is not in the
    // form.
    SheetView v({sheetViewStored(), DBKind::postgres(), std::nullopt, std::nullopt, std::nullopt, {}});
    EXPECT_EQ(v.sheet->shownTitle(), QStringLiteral("Edit Shop Live"));
    EXPECT_EQ(v.form().pasteEdit(), nullptr);
    EXPECT_EQ(v.form().passwordField()->placeholderText(), QStringLiteral("Unchanged"));
    EXPECT_TRUE(v.form().productionLine()->isVisible());
    EXPECT_TRUE(v.form().remoteWritesSwitch()->isEnabled());
    // The pool's pickers do not exist until the section is opened, so the idle picker is fetched
    // after the click.
    EXPECT_EQ(v.form().openConnectionsPicker(), nullptr);
    QTest::mouseClick(v.form().poolButton(), Qt::LeftButton);
    v.settle();
    ASSERT_NE(v.form().idlePicker(), nullptr);
    EXPECT_TRUE(v.form().idlePicker()->isVisible());
    v.shoot(QStringLiteral("runs-pool"));

    QTest::mouseClick(v.form().agentsSwitch(), Qt::LeftButton);
    v.settle();
    // agentQueries is an optional, so the comparison asks for an explicit true and fails for an
    // unset value.
    EXPECT_EQ(v.sheet->state().draft().connection().agentQueries, std::optional(true));
}

TEST(ConnectionSheetView, AnotherBoxLocksWhatOnlyTheComputerWithTheConnectionSets) {
    DBConnection file = sheetViewStored();
    file.kind = DBKind::sqlite();
    file.database = "/home/you/shop/app.sqlite";
    file.access = DBAccess::ReadOnly;
    // The second input says PostgreSQL, yet the file row appears: for an existing connection its
    // own kind counts. The final false says that this box is not the user's own, which is what
    // locks the controls below.
    SheetView v({file, DBKind::postgres(), std::nullopt, std::nullopt, std::nullopt, {}}, false);
    EXPECT_FALSE(v.form().kindSwitcher()->isEnabled());
    EXPECT_EQ(v.form().fileField(), nullptr);  // no field and no Choose… here
    EXPECT_EQ(v.form().chooseButton(), nullptr);
    ASSERT_NE(v.form().fileRow(), nullptr);
    const auto labels = v.form().page()->findChildren<QLabel*>();
    // Looks through all labels of the page by their text, because the locked row has a plain note
    // where the field would be.
    const auto shows = [&labels](const QString& text) {
        return std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == text; });
    };
    EXPECT_TRUE(shows(QStringLiteral("Set on the computer that has the file.")));
    EXPECT_FALSE(v.form().accessPicker()->isEnabled());
    EXPECT_EQ(v.form().accessPicker()->toolTip(), QStringLiteral("Set on the computer that has the connection."));
    EXPECT_FALSE(v.form().agentsSwitch()->isEnabled());
    EXPECT_FALSE(v.form().remoteWritesSwitch()->isEnabled());
    EXPECT_TRUE(v.sheet->saveButton()->isEnabled());  // the file stays as it was
}

TEST(ConnectionSheetView, AFailedTestShowsWhy) {
    SheetView v;
    QTest::keyClicks(v.form().databaseField(), QStringLiteral("shop"));
    QTest::keyClicks(v.form().userField(), QStringLiteral("app"));
    // Set before the click so that the next test call fails. The message starts in lower case and
    // the label is expected to start it with a capital.
    v.h.client->fail("testConnection", APIError("connection_failed", "password authentication failed for user app"));
    QTest::mouseClick(v.sheet->testButton(), Qt::LeftButton);
    v.settle();
    EXPECT_TRUE(v.sheet->resultLabel()->text().contains(QStringLiteral("Failed")));
    EXPECT_TRUE(v.sheet->resultLabel()->text().contains(QStringLiteral("Password authentication failed")))
        << v.sheet->resultLabel()->text().toStdString() << " " << v.sheet->resultLabel()->width();
    // Testing a connection must not save it, whatever the result.
    EXPECT_TRUE(v.stored.empty());
    v.shoot(QStringLiteral("test-failed"));
}

TEST(ConnectionSheetView, RemoveAsksFirstAndCancelIsTheDefault) {
    SheetView v({sheetViewStored(), DBKind::postgres(), std::nullopt, std::nullopt, std::nullopt, {}});
    ASSERT_NE(v.sheet->removeButton(), nullptr);
    QTest::mouseClick(v.sheet->removeButton(), Qt::LeftButton);
    v.settle();
    QMessageBox* alert = v.sheet->removalAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Remove Shop Live?"));
    EXPECT_TRUE(alert->informativeText().endsWith(QStringLiteral("It also leaves Billing.")));
    ASSERT_NE(alert->defaultButton(), nullptr);
    EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Cancel"));
    // Escape counts as Cancel: no call is sent, and the sheet is ready to be asked again.
    QTest::keyClick(alert, Qt::Key_Escape);
    v.settle();
    EXPECT_EQ(v.h.client->callCount("deleteConnection"), 0u);
    EXPECT_FALSE(v.sheet->state().removing());

    QTest::mouseClick(v.sheet->removeButton(), Qt::LeftButton);
    v.settle();
    // The alert is fetched anew, since the pointer from the first question belongs to a dialog
    // that has been closed.
    alert = v.sheet->removalAlert();
    ASSERT_NE(alert, nullptr);
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == QStringLiteral("Remove")) QTest::mouseClick(button, Qt::LeftButton);
    v.settle();
    EXPECT_EQ(v.h.client->callCount("deleteConnection"), 1u);
    EXPECT_EQ(v.sheet->result(), QDialog::Accepted);
}

// Project names come from the box: markup in one is shown as typed, never
// drawn or followed as a link.
TEST(ConnectionSheetView, TheRemovalNoteShowsProjectNamesAsPlainText) {
    SheetView v({sheetViewStored(), DBKind::postgres(), std::nullopt, std::nullopt, std::nullopt, {}});
    const QString name = QStringLiteral("<a href=\"https://example.org\">Billing</a>");
    // Renames Billing, the other project that holds the connection and so the one the note
    // mentions. The projects are loaded again because the model still has the old name.
    v.h.box->projects[1].name = name.toStdString();
    v.h.run(v.model->projectList().loadProjects());
    QTest::mouseClick(v.sheet->removeButton(), Qt::LeftButton);
    v.settle();
    QMessageBox* alert = v.sheet->removalAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->informativeText().endsWith(QStringLiteral("It also leaves ") + name + QStringLiteral(".")));
    const auto labels = alert->findChildren<QLabel*>();
    // The text alone would be the same if the markup were drawn as a link, so the label inside the
    // alert is found and its format checked. Plain text is what rules out both a link and its
    // formatting.
    const auto note =
        std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == alert->informativeText(); });
    ASSERT_NE(note, labels.end());
    EXPECT_EQ((*note)->textFormat(), Qt::PlainText);
    EXPECT_FALSE((*note)->openExternalLinks());
    // Closes the open question before the fixture takes the sheet down.
    alert->reject();
    v.settle();
}

// Picks an entry by its visible text without opening the menu on screen. A missing entry ends this
// helper but not the calling test, and its text is printed.
void sheetViewChoose(PartPicker* picker, const QString& text) {
    // Sent by hand because the menu is not really shown, so a picker that fills its menu at that
    // moment gets the chance to do so.
    Q_EMIT picker->menu()->aboutToShow();
    // Choosing rebuilds the menu: its actions go as this one is triggered.
    const auto actions = picker->menu()->actions();
    const auto chosen = std::find_if(actions.begin(), actions.end(), [&](QAction* a) { return a->text() == text; });
    ASSERT_NE(chosen, actions.end()) << text.toStdString();
    (*chosen)->trigger();
}

// Whatever makes the form taller makes the sheet taller while there is room:
// the form never scrolls below the sheet's cap.
TEST(ConnectionSheetView, TheSheetGrowsWithItsFormInsteadOfScrolling) {
    // All steps run on one sheet and build on each other: the file note needs the SQLite form from
    // the first step, and "pool closed" clicks the same button that "pool open" did.
    SheetView v;
    const struct Step {
        const char* name;
        std::function<void(SheetView&)> act;
    } steps[] = {
        {"sqlite", [](SheetView& s) { s.pickKind(3); }},
        {"preview first",
         [](SheetView& s) { sheetViewChoose(s.form().accessPicker(), QStringLiteral("Writes: preview first")); }},
        {"direct", [](SheetView& s) { sheetViewChoose(s.form().accessPicker(), QStringLiteral("Writes: direct")); }},
        {"production",
         [](SheetView& s) { sheetViewChoose(s.form().environmentPicker(), QStringLiteral("Production")); }},
        {"a file note",
         [](SheetView& s) { QTest::keyClicks(s.form().fileField(), QStringLiteral("/no/such/file.db")); }},
        {"pool open", [](SheetView& s) { QTest::mouseClick(s.form().poolButton(), Qt::LeftButton); }},
        {"pool closed", [](SheetView& s) { QTest::mouseClick(s.form().poolButton(), Qt::LeftButton); }},
        {"postgres", [](SheetView& s) { s.pickKind(0); }},
        {"preview on postgres",
         [](SheetView& s) { sheetViewChoose(s.form().accessPicker(), QStringLiteral("Writes: preview first")); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = v.sheet->height();
        step.act(v);
        v.settle();
        // Checked first, because at its cap the sheet may leave the form to scroll and the checks
        // below would then say nothing about growing.
        ASSERT_LT(v.sheet->height(), 760) << "the cap leaves the form to scroll";
        QScrollBar* bar = v.form().verticalScrollBar();
        // A scroll bar's maximum of 0 means that the whole form fits in its viewport.
        EXPECT_EQ(bar->maximum(), 0) << "grew from " << before << " to " << v.sheet->height();
        EXPECT_FALSE(bar->isVisible());
    }
}

// Test and the buttons stay under the pointer that switches Kind or Access:
// the sheet grows for a taller form but never shrinks back while open.
TEST(ConnectionSheetView, SwitchingKindOrAccessKeepsTheButtonsWhereTheyWere) {
    SheetView v;
    const struct Step {
        const char* name;
        std::function<void(SheetView&)> act;
    } steps[] = {
        {"sqlite", [](SheetView& s) { s.pickKind(3); }},
        {"mysql", [](SheetView& s) { s.pickKind(1); }},
        {"postgres", [](SheetView& s) { s.pickKind(0); }},
        {"read only", [](SheetView& s) { sheetViewChoose(s.form().accessPicker(), QStringLiteral("Read-only")); }},
        {"direct", [](SheetView& s) { sheetViewChoose(s.form().accessPicker(), QStringLiteral("Writes: direct")); }},
        {"sqlite again", [](SheetView& s) { s.pickKind(3); }},
    };
    // Measured from the sheet's own corner, so a window that is moved on the screen does not count
    // as a moved button.
    const auto testAt = [&v] { return v.sheet->testButton()->mapTo(v.sheet.get(), QPoint(0, 0)); };
    int height = v.sheet->height();
    QPoint test = testAt();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(v);
        v.settle();
        EXPECT_GE(v.sheet->height(), height);
        // A taller sheet may push the buttons down, so their place is compared only when the
        // height stayed the same. Both values are then renewed, and each step is measured against
        // the one before it.
        if (v.sheet->height() == height) {
            EXPECT_EQ(testAt(), test);
        }
        height = v.sheet->height();
        test = testAt();
    }
    // Back on the kind it opened with, nothing moved at all.
    v.pickKind(0);
    v.settle();
    // The last step left the sheet on SQLite. Going back to PostgreSQL needs less room, but the
    // height reached so far must stay.
    EXPECT_EQ(v.sheet->height(), height);
    EXPECT_EQ(testAt(), test);
}

}  // namespace
}  // namespace tolvan::ui::testing
