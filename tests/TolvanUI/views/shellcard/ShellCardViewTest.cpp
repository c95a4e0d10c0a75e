/*
 * Drives the shell card's view with clicks and keys and reads back what it shows, while a fake
 * client supplies the runs. ShellWindow wires the models, and ShellView puts one card with its
 * view on top. A typical test queues a start and its polls, clicks Run, looks at the card while
 * the poll is held back, then releases the poll and looks again. Work is queued, so the harness is
 * drained between an action and its checks. Desktop actions go to a recorder.
 */
#include "TolvanUI/views/shellcard/ShellCardView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/shellcard/ShellCardTexts.h"
#include "TolvanUI/models/shellcard/ShellCards.h"
#include "TolvanUI/models/shellcard/ShellComparison.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/design/EditorFont.h"
#include "TolvanUI/views/shellcard/ShellCommandField.h"
#include "TolvanUI/views/shellcard/ShellLinesView.h"
#include "TolvanUI/views/shellcard/ShellOutputArea.h"
#include "TolvanUI/views/shellcard/ShellPickerPopup.h"
#include "TolvanUI/views/shellcard/ShellRunHeader.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/support/FakeCardContext.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

// Builds one answer to a poll. Its next position follows from the lines it carries: from 2 with
// one line gives 3, which is where the following poll has to begin. Only an exited run gets an
// exit code and a duration, and the 1500 ms are what the header shows as "1.5 s".
ShellPoll shellCardViewTestPoll(const Uuid& id, std::int64_t from, std::vector<std::string> lines, ShellState state) {
    ShellPoll poll;
    poll.status.id = id;
    poll.status.root = "web";
    poll.status.command = "make test";
    poll.status.state = state;
    if (state == ShellState::Exited) {
        poll.status.exitCode = 0;
        poll.status.durationMs = 1500;
    }
    poll.from = from;
    // The lines were taken by value, so each text can be moved out.
    for (auto& text : lines) poll.lines.push_back(ShellLine{std::move(text), false});
    poll.next = from + static_cast<std::int64_t>(poll.lines.size());
    return poll;
}

// The shell cards and the compose stacks they run services of, over a card
// context of the own box's project "shop" with the folder web, wired as the
// window wires them; the context hands them to the card views.
struct ShellWindow {
    // The order is fixed by what each part borrows: the schemas take the context's parts, the
    // compose stacks take the schemas, and the shell cards take the compose stacks. The box is
    // seeded and given its folder before the parts open.
    explicit ShellWindow(BoxHarness& h) : context(h) {
        h.seedShop();
        h.box->projects[0].folders = {"web"};
        GitParts& parts = context.parts;
        parts.projectList().setOwnBox(true);
        parts.open();
        schemas = std::make_unique<ConnectionSchemas>(parts.projectList(), parts.banners(), parts.calls(), h.clock);
        compose = std::make_unique<ComposeStacks>(parts.projectList(), parts.banners(), parts.workspace(), *schemas,
                                                  parts.calls(), h.clock);
        shells =
            std::make_unique<ShellCards>(*compose, parts.projectList(), parts.git(), parts.workspace(), parts.banners(),
                                         parts.calls(), h.clock, *h.prefs, QStringLiteral("this computer"));
        // The context gets plain pointers and owns neither object; this struct keeps both alive.
        context.shellRuns = shells.get();
        context.composeServices = compose.get();
    }
    // Taken down against the order of building, since the shell cards hold a reference to the
    // compose stacks. The schemas and then the context follow as members.
    ~ShellWindow() {
        shells.reset();
        compose.reset();
    }
    ProjectList& projectList() { return context.parts.projectList(); }
    Workspace& workspace() { return context.parts.workspace(); }

    // Has to stay the first member: the ones below refer to its parts, and members are destroyed
    // from the last to the first.
    FakeCardContext context;
    std::unique_ptr<ConnectionSchemas> schemas;
    std::unique_ptr<ComposeStacks> compose;
    std::unique_ptr<ShellCards> shells;
};

// One card in the folder web with its view shown at 700 by 400, ready to run. A test passes the
// command the card opens with, or an empty one to start with an empty field.
struct ShellView {
    ShellView(const std::string& command = "make test") {
        // The roots are set before the card opens, so its folder already has a name when the view
        // is built.
        window.projectList().setAllRoots({FileRoot{"web", "Web", "/work/web", false}});
        card = window.shells->openShellCard(std::string("web"), command);
        // Borrowed from the card, which the shared pointer below keeps alive.
        shell = dynamic_cast<ShellCardModel*>(&card->model());
        view = std::make_unique<ShellCardView>(window.context.context(), *card, *shell, &system, nullptr);
        view->resize(700, 400);
        view->show();
        h.drain();
    }
    // Starts a run answering `polls` in order, each when released.
    void start(std::vector<ShellPoll> polls, const Uuid& id) {
        // The first poll may already be an exited one, but a start has to answer with a live run.
        // So its status is copied and turned back: running, with neither exit code nor duration.
        ShellStatus status = polls.front().status;
        status.id = id;
        status.state = ShellState::Running;
        status.exitCode.reset();
        status.durationMs.reset();
        h.client->answer("startShellRun", status);
        for (auto& poll : polls) h.client->answer("pollShellRun", std::move(poll));
        // Holds the polls back until release() is called, which lets a test look at the card
        // between two answers. Twenty is well above the one or two polls that the tests queue.
        h.client->deferNext("pollShellRun", 20);
        QTest::mouseClick(&view->runButton(), Qt::LeftButton);
        h.drain();
    }
    // Lets one held poll through and works off what follows from it. It returns void because
    // ASSERT needs that; a failure here ends this helper but not the test that called it.
    void release() {
        ASSERT_TRUE(h.client->release("pollShellRun"));
        h.drain();
    }

    // The order of the members matters: the harness outlives the window built on it, and the view
    // goes first of all, since it refers to the card, the model and the recorder.
    BoxHarness h;
    ShellWindow window{h};
    RecordingSystemActions system;
    std::shared_ptr<WorkspaceCard> card;
    ShellCardModel* shell = nullptr;
    std::unique_ptr<ShellCardView> view;
};

TEST(ShellCardView, ARunShowsStopAndItsOutputThenRunAgain) {
    ShellView v;
    EXPECT_EQ(v.view->runButton().title(), QStringLiteral("Run"));
    EXPECT_EQ(v.view->outputArea().page(), ShellOutputArea::Page::Explanation);
    EXPECT_TRUE(v.view->outputArea().explanationText().contains(QStringLiteral(" runs it in Web on this computer")));
    const Uuid id = Uuid::random();
    // The second batch begins at 2, where the first one ended, so the rows add up to 2 and then 3.
    v.start({shellCardViewTestPoll(id, 0, {"one", "two"}, ShellState::Running),
             shellCardViewTestPoll(id, 2, {"three"}, ShellState::Exited)},
            id);
    // The start has been answered but no poll has, so the card has to show the run as live and
    // lock its command field from the start's status alone.
    ASSERT_TRUE(v.shell->history().running());
    EXPECT_TRUE(v.view->stopShown());
    EXPECT_FALSE(v.view->commandField().isEnabled());
    EXPECT_EQ(v.view->header().statusText(), QStringLiteral("Running"));
    v.release();
    EXPECT_EQ(v.view->outputArea().page(), ShellOutputArea::Page::Output);
    EXPECT_EQ(v.view->outputArea().outputView().rowCount(), 2);
    // The second answer carries the exit, which ends the run and unlocks the field; the lines that
    // came before stay.
    v.release();
    EXPECT_FALSE(v.view->stopShown());
    EXPECT_EQ(v.view->runButton().title(), QStringLiteral("Run Again"));
    EXPECT_EQ(v.view->header().statusText(), QStringLiteral("Exit 0"));
    EXPECT_EQ(v.view->header().durationText(), QStringLiteral("1.5 s"));
    EXPECT_EQ(v.view->outputArea().outputView().rowCount(), 3);
    EXPECT_TRUE(v.view->commandField().isEnabled());
}

// A card that comes back with its workspace is built before the project's
// roots and its repository's worktrees have loaded. Its folder chip and tool
// tip then name the worktree it runs in, never the repository's own folder.
TEST(ShellCardView, ARestoredWorktreeCardNamesItsWorktreeOnceTheyLoad) {
    // Set up by hand and not with ShellView, because ShellView sets the roots before it opens the
    // card and here they have to come later.
    BoxHarness h;
    ShellWindow window(h);
    // This root is the worktree's own id, the same one that the feature worktree carries further
    // down.
    auto card = window.shells->openShellCard(std::string("web--feature"), "make test");
    auto* shell = dynamic_cast<ShellCardModel*>(&card->model());
    ASSERT_TRUE(shell);
    RecordingSystemActions system;
    ShellCardView view(window.context.context(), *card, *shell, &system, nullptr);
    view.resize(700, 400);
    view.show();
    h.drain();
    // Finds the folder chip by the start of its tool tip, since its text is what changes. The
    // lookup is repeated at each call, so a button that was replaced in between is no problem.
    const auto folder = [&]() -> QToolButton* {
        for (QToolButton* button : view.findChildren<QToolButton*>())
            if (button->toolTip().startsWith(QStringLiteral("Runs in "))) return button;
        return nullptr;
    };
    ASSERT_TRUE(folder());

    // First only the repository's root arrives. The card's own root is still unknown at this
    // point, and the chip must not fall back on "Web" and /work/web.
    window.projectList().setAllRoots({FileRoot{"web", "Web", "/work/web", true}});
    h.drain();
    EXPECT_NE(folder()->toolTip(), QStringLiteral("Runs in /work/web."));
    EXPECT_NE(folder()->text(), QStringLiteral("Web"));

    GitWorktree main{.id = "web", .repo = "web", .name = "web", .path = "/work/web", .isMain = true};
    GitWorktree feature{.id = "web--feature", .repo = "web", .name = "web-feature", .path = "/work/web-feature"};
    // Now the worktrees arrive, and the chip has to update without the card being touched.
    window.context.parts.git().setWorktrees("web", {main, feature});
    h.drain();
    EXPECT_EQ(folder()->text(), QStringLiteral("web-feature"));
    EXPECT_EQ(folder()->toolTip(), QStringLiteral("Runs in /work/web-feature."));
}

// A look chosen while the card is open reaches its quiet texts too: the
// folder and time-limit menus, the explanation and the run's status line.
TEST(ShellCardView, TheQuietTextsFollowALookChosenAfterTheCardWasMade) {
    // The application's palette is shared by the whole process, so the test sets its starting look
    // and does not rely on what ran before it.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
    ShellView v;
    const auto toolButton = [&](const QString& text) -> QWidget* {
        for (QToolButton* button : v.view->findChildren<QToolButton*>())
            if (button->text() == text) return button;
        return nullptr;
    };
    QWidget* folder = toolButton(QStringLiteral("Web"));
    QWidget* limit = toolButton(QStringLiteral("10 min"));
    ASSERT_TRUE(folder && limit);
    // The explanation's label is recognised by its text, which has to equal what the output area
    // reports.
    QLabel* explanation = nullptr;
    for (QLabel* label : v.view->outputArea().findChildren<QLabel*>())
        if (label->text() == v.view->outputArea().explanationText()) explanation = label;
    ASSERT_TRUE(explanation);
    // The colour a widget really writes with: polished first so that pending styling is applied,
    // then looked up through its own foreground role, which need not be the default one.
    const auto ink = [](QWidget* w) {
        w->ensurePolished();
        return w->palette().color(w->foregroundRole());
    };
    // Starts with the look the card was not made in, so the first round already needs a change,
    // and ends in dark, which the run below relies on.
    for (const Appearance look : {Appearance::Dark, Appearance::Light, Appearance::Dark}) {
        const bool dark = look == Appearance::Dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(ThemeController::palette(look));
        QApplication::processEvents();
        const QColor muted = Palette::color(PaletteRole::Muted, dark);
        EXPECT_EQ(ink(folder), muted);
        EXPECT_EQ(ink(limit), muted);
        EXPECT_EQ(ink(explanation), muted);
    }

    // The status line of a run, shown in the dark look and then switched.
    const Uuid id = Uuid::random();
    // The run's status line is first filled while the look is dark. The label found below is kept
    // across the switch to light, so the same label has to change its colour. That last switch
    // also leaves the process in the light look again.
    v.start({shellCardViewTestPoll(id, 0, {"one"}, ShellState::Exited)}, id);
    v.release();
    ASSERT_EQ(v.view->header().statusText(), QStringLiteral("Exit 0"));
    QLabel* status = nullptr;
    for (QLabel* label : v.view->header().findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Exit 0")) status = label;
    ASSERT_TRUE(status);
    EXPECT_EQ(ink(status), Palette::color(PaletteRole::Muted, true));
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
    QApplication::processEvents();
    EXPECT_EQ(ink(status), Palette::color(PaletteRole::Muted, false));
    EXPECT_EQ(ink(folder), Palette::color(PaletteRole::Muted, false));
}

// Each rerun shows the new run, which has printed nothing yet, over a run
// that printed lines: by the button and by the run key, several times, and
// with the output coming back from behind the comparison at a new size.
TEST(ShellCardView, RunAgainAfterOutputShowsTheNewRunByTheButtonAndByTheKey) {
    ShellView v;
    // The run key goes to the active card only, so the view's window is made active and the card
    // focused before any round uses the key.
    QApplication::setActiveWindow(v.view.get());
    v.window.workspace().setFocusedId(v.card->id());
    v.h.drain();
    const struct Case {
        const char* name;
        bool key;
    } cases[] = {{"the first run", false},
                 {"the button", false},
                 {"the key", true},
                 {"the button again", false},
                 {"the key again", true}};
    int width = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output waits behind the comparison while the card changes size.
        const bool compared = v.shell->history().previous() != nullptr;
        // With no earlier run there is nothing to compare, so the first round goes without. Later
        // the comparison hides the output during the resize, and the output has to catch up when
        // it returns.
        if (compared) v.shell->history().setDiffing(true);
        // Another 20 pixels narrower each round, 680 down to 600, so no round can reuse the layout
        // of the one before.
        v.view->resize(width -= 20, 400);
        const Uuid id = Uuid::random();
        ShellStatus status = shellCardViewTestPoll(id, 0, {}, ShellState::Running).status;
        v.h.client->answer("startShellRun", status);
        v.h.client->answer("pollShellRun", shellCardViewTestPoll(id, 0, {"one", "two", "three"}, ShellState::Exited));
        // One poll is held back, which keeps the run live and without output while the checks
        // below look at it.
        v.h.client->deferNext("pollShellRun", 1);
        if (c.key) QTest::keyClick(v.view.get(), Qt::Key_R, Qt::ControlModifier);
        else QTest::mouseClick(&v.view->runButton(), Qt::LeftButton);
        v.h.drain();
        ASSERT_TRUE(v.shell->history().running());
        // The comparison is left only after the new run has started, so the output returns to a
        // new size and a new run at once.
        if (compared) v.shell->history().setDiffing(false);
        ASSERT_EQ(v.view->outputArea().page(), ShellOutputArea::Page::Output);
        ShellLinesView& output = v.view->outputArea().outputView();
        EXPECT_EQ(output.rowCount(), 1);                     // "No output yet."
        // Laying out and painting now, with one row where the run before had three, brings out any
        // row position still kept from the old run. The picture itself is not used.
        output.resize(output.width() - 1, output.height());  // lays the rows out again
        (void)output.grab();
        v.release();
        ASSERT_FALSE(v.shell->history().running());
        EXPECT_EQ(output.rowCount(), 3);
        (void)output.grab();
    }
    // Five runs were made and three are kept.
    EXPECT_EQ(v.shell->history().runs().size(), 3u);
}

// The runs menu opens without a loop of its own, lists the live run first,
// and a pick shows that run; the copy control puts the output on the
// clipboard.
TEST(ShellCardView, TheRunsMenuOpensInPlaceAndAPickShowsThatRun) {
    ShellView v;
    const Uuid first = Uuid::random();
    v.start({shellCardViewTestPoll(first, 0, {"a"}, ShellState::Exited)}, first);
    v.release();
    const Uuid second = Uuid::random();
    // The second run has two lines and the first one, so the row count later tells which of them
    // is shown.
    v.start({shellCardViewTestPoll(second, 0, {"b", "c"}, ShellState::Exited)}, second);
    v.release();
    ShellRunHeader& header = v.view->header();
    QTest::mouseClick(&header.runsButton(), Qt::LeftButton);  // returns while the menu is up
    QMenu& menu = header.runsMenu();
    EXPECT_TRUE(menu.isVisible());
    const QList<QAction*> items = menu.actions();
    // The newest run comes first and is checked, because a new run is shown as soon as it starts;
    // the first run is therefore item 1.
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    // The expected text is built with the same text functions from the run's own status, so the
    // test does not depend on the clock or on the wording.
    EXPECT_EQ(items[1]->text(),
              ShellCardTexts::runsMenuItem(ShellCardTexts::startTime(v.shell->history().runs()[1].status.startedAt),
                                           v.shell->history().runs()[1].status));
    // Triggering an action from code does not close its menu, so the menu is hidden by hand.
    items[1]->trigger();
    menu.hide();
    EXPECT_EQ(v.shell->history().shownID(), first);
    // Runs are counted from the newest, so the older of two is number 2.
    EXPECT_EQ(header.runsLabel(), QStringLiteral("Run 2 of 2"));
    EXPECT_EQ(v.view->outputArea().outputView().rowCount(), 1);

    EXPECT_EQ(header.copyButton().symbol(), QStringLiteral("doc.on.doc"));
    EXPECT_EQ(header.copyButton().toolTip(), QString::fromUtf8(ShellCardTexts::kCopyTip));
    QTest::mouseClick(&header.copyButton(), Qt::LeftButton);
    // The copy takes the run that was picked, "a", and not the newer one with "b" and "c".
    EXPECT_EQ(v.system.copied, std::vector<QString>{QStringLiteral("a")});
}

// The font size is stored after the view was built, so the output has to pick up a setting that
// changed under it. The 200 lines are far more than a view 400 pixels high can show, which gives
// the scroll bar a range to move in.
TEST(ShellCardView, OutputLinesTakeTheEditorFontAndHomeAndEndReachBothEnds) {
    ShellView v;
    (*v.h.prefs).setDouble(QString::fromLatin1(EditorFontChoices::kSizeKey), 15);
    const Uuid id = Uuid::random();
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) lines.push_back("line " + std::to_string(i));
    v.start({shellCardViewTestPoll(id, 0, lines, ShellState::Exited)}, id);
    v.release();
    ShellLinesView& output = v.view->outputArea().outputView();
    ASSERT_EQ(output.rowCount(), 200);
    // The editor's font a point smaller, as the editor's own lines read.
    const QFont expected = EditorFont::font(EditorFontChoices::normalised(QString(), 14));
    EXPECT_EQ(output.lineFont().family(), expected.family());
    EXPECT_EQ(output.lineFont().pointSizeF(), expected.pointSizeF());
    EXPECT_EQ(QFontMetrics(output.lineFont()).lineSpacing(), QFontMetrics(expected).lineSpacing());
    QScrollBar* bar = output.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());  // a finished run opens at its end
    // The rows build on each other: the view starts at its end and the keys alternate between top
    // and bottom, so each press has to move the bar to pass.
    const struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool top;
    } cases[] = {{Qt::Key_Home, Qt::ControlModifier, true},
                 {Qt::Key_End, Qt::ControlModifier, false},
                 {Qt::Key_Home, Qt::NoModifier, true},
                 {Qt::Key_End, Qt::NoModifier, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QTest::keyClick(&output, c.key, c.mods);
        EXPECT_EQ(bar->value(), c.top ? bar->minimum() : bar->maximum());
    }
}

TEST(ShellCardView, ReturnRunsAndShiftReturnBreaksTheLine) {
    ShellView v("ls");
    // The start is held back and never released, so the second Return below meets a start that is
    // still waiting for its answer.
    v.h.client->deferNext("startShellRun");
    v.view->commandField().setFocus();
    // The cursor goes behind "ls" first; the break and the typed text then give "ls", a new line
    // and "pwd".
    v.view->commandField().moveCursor(QTextCursor::End);
    QTest::keyClick(&v.view->commandField(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&v.view->commandField(), QStringLiteral("pwd"));
    EXPECT_EQ(v.shell->command(), "ls\npwd");
    EXPECT_EQ(v.h.client->callCount("startShellRun"), 0u);
    QTest::keyClick(&v.view->commandField(), Qt::Key_Return);
    EXPECT_EQ(v.h.client->callCount("startShellRun"), 1u);
    // A second Return while the start is on its way starts nothing.
    QTest::keyClick(&v.view->commandField(), Qt::Key_Return);
    EXPECT_EQ(v.h.client->callCount("startShellRun"), 1u);
    // Stop is offered from the moment the start is sent, before the run has a status.
    EXPECT_TRUE(v.view->stopShown());
}

TEST(ShellCardView, ACommandFromElsewhereAsksAndCancelRunsNothing) {
    ShellView v;
    CardBody body;
    // Applying a body replaces the command without any typing in the field, which clears the
    // typed-here mark and makes the card ask first.
    body.value = CardBody::Shell{"web", "rm -rf build", std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt};
    ASSERT_TRUE(v.shell->apply(body));
    ASSERT_FALSE(v.shell->trust().typedHere);
    QTest::mouseClick(&v.view->runButton(), Qt::LeftButton);
    v.h.drain();
    ASSERT_TRUE(v.shell->confirming());
    // The question is a child of the view and does not block: the click has returned while the box
    // is still open, so the test can read it and press its button.
    auto* box = v.view->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Run a command not typed here?"));
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("$ rm -rf build\n\nIn Web (/work/web).")));
    EXPECT_TRUE(box->text().endsWith(QStringLiteral("Not typed on this device: it came with the workspace.")));
    QPushButton* cancel = nullptr;
    for (QAbstractButton* button : box->buttons())
        if (button->text() == QStringLiteral("Cancel")) cancel = static_cast<QPushButton*>(button);
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    v.h.drain();
    EXPECT_FALSE(v.shell->confirming());
    EXPECT_EQ(v.h.client->callCount("startShellRun"), 0u);
    // Cancelling is not an answer for later: the same command has to ask again the next time.
    EXPECT_TRUE(v.shell->needsConfirmation());
}

TEST(ShellCardView, TheComparisonShowsOnceItIsComputed) {
    ShellView v;
    const Uuid first = Uuid::random();
    v.start({shellCardViewTestPoll(first, 0, {"a", "b"}, ShellState::Exited)}, first);
    v.release();
    const Uuid second = Uuid::random();
    v.start({shellCardViewTestPoll(second, 0, {"a", "c", "d"}, ShellState::Exited)}, second);
    v.release();
    ASSERT_EQ(v.shell->history().runs().size(), 2u);
    EXPECT_EQ(v.view->header().runsLabel(), QStringLiteral("Run 1 of 2"));
    v.shell->history().setDiffing(true);
    EXPECT_EQ(v.view->outputArea().page(), ShellOutputArea::Page::Comparison);
    // The page changes at once but its rows are computed in the background, so the test waits for
    // them, up to ten seconds, and does not count on a drain.
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.view->outputArea().comparisonView().rowCount() > 0; }, 10'000));
    EXPECT_TRUE(v.view->outputArea().comparisonHeader().contains(QStringLiteral("+2")));
    EXPECT_TRUE(v.view->outputArea().comparisonHeader().contains(QStringLiteral("\u22121")));
    // Repaints and refreshes ask for the same pair: no new comparison.
    const std::size_t started = v.shell->history().comparison().started();
    for (int i = 0; i < 3; ++i) v.view->outputArea().refresh();
    EXPECT_EQ(v.shell->history().comparison().started(), started);
    // Picking a run ends the comparison and shows that run's output.
    v.shell->history().setShownID(first);
    EXPECT_EQ(v.view->outputArea().page(), ShellOutputArea::Page::Output);
    EXPECT_EQ(v.view->header().runsLabel(), QStringLiteral("Run 2 of 2"));
}

// With nothing cut there is no note at all. The first number belongs to the run shown and the
// second to the run before it; one line is written in the singular, and thousands get a separator,
// so 2500 reads 2,500.
TEST(ShellCardTexts, TheComparedNoteNamesTheRunsThatWereCut) {
    EXPECT_EQ(ShellCardTexts::comparedNote(0, 0), std::nullopt);
    EXPECT_EQ(ShellCardTexts::comparedNote(1, 0),
              QStringLiteral("\u2026 Only the kept lines are compared: 1 line cut from this run is not \u2026"));
    EXPECT_EQ(ShellCardTexts::comparedNote(0, 2500), QStringLiteral("\u2026 Only the kept lines are compared: 2,500 "
                                                                    "lines cut from the run before are not \u2026"));
}

// The error code is the same in all rows, so the message decides whether Start is offered. The
// sentence shown is the message with a capital first letter and a full stop.
TEST(ShellCardView, AStoppedServiceOffersStartUnlessDockerItselfIsMissing) {
    struct Case {
        const char* message;
        const char* sentence;
        bool start;
    };
    const Case cases[] = {
        {"db is not running (exited): start it, then run again",
         "Db is not running (exited): start it, then run again.", true},
        {"docker is not running", "Docker is not running.", false},
        {"docker is not installed on this box", "Docker is not installed on this box.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ShellView v("psql");
        // The chosen service goes into the texts checked below: the button's title "Start db" and
        // the docker compose command that wraps psql.
        v.shell->chooseService(std::string("db"));
        v.h.client->fail("startShellRun", APIError("service_down", c.message));
        QTest::mouseClick(&v.view->runButton(), Qt::LeftButton);
        v.h.drain();
        ASSERT_TRUE(v.shell->serviceDown());
        EXPECT_EQ(v.view->errorText(), QString::fromUtf8(c.sentence));
        BarButton* start = nullptr;
        for (auto* button : v.view->findChildren<BarButton*>())
            if (button->title() == QStringLiteral("Start db")) start = button;
        // A button that was never made and one that exists but is hidden both count as not
        // offered. Visibility is asked relative to the view, so it does not depend on whether the
        // view's window is on screen.
        EXPECT_EQ(start && start->isVisibleTo(v.view.get()), c.start);
        EXPECT_EQ(v.view->whatRunsText(), QStringLiteral("docker compose exec -T db sh -lc psql"));
        // Another place drops the error and its bar.
        v.shell->chooseService(std::nullopt);
        EXPECT_TRUE(v.view->errorText().isEmpty());
    }
}

TEST(ShellCardView, TheRunKeyRunsOnlyTheActiveCardOfTwo) {
    ShellView v("make first");
    // Held here, ahead of the window, so that the second card outlives the view that the window
    // owns for it.
    auto second = v.window.shells->openShellCard(std::string("web"), "make second");
    auto* secondShell = dynamic_cast<ShellCardModel*>(&second->model());
    QWidget window;
    v.view->setParent(&window);
    auto* other = new ShellCardView(v.window.context.context(), *second, *secondShell, &v.system, nullptr, &window);
    other->move(0, 400);
    window.resize(700, 800);
    window.show();
    QApplication::setActiveWindow(&window);
    // Both views are in the active window, so only the workspace's focus tells them apart.
    v.window.workspace().setFocusedId(second->id());
    v.h.drain();
    // Two starts are held back, enough for both cards, so a key that reached both would be counted
    // as two calls and not stop at the first.
    v.h.client->deferNext("startShellRun", 2);
    // The key is sent to the window itself and not to either view, so neither gets it just by
    // being the target.
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    v.h.drain();
    const auto starts = v.h.client->calls("startShellRun");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args[0]["command"], "make second");
    // The window is destroyed before the fixture and deletes its children, but this view belongs
    // to the fixture's unique_ptr. Taking it out of the window keeps it from being deleted twice.
    v.view->setParent(nullptr);
}

TEST(ShellCardView, ThePickerFillsTheCardWithTheChosenCommand) {
    ShellView v("");
    ShellRecentEntry recent;
    recent.root = "web";
    recent.dir = "pkg";
    recent.command = "npm test";
    ShellRecentEntry older = recent;
    older.command = "npm run lint";
    // The newer entry comes first, so the older one, "npm run lint", is reached with one press of
    // Down.
    v.h.client->answerAlways("shellRecent", std::vector<ShellRecentEntry>{recent, older});
    QTest::keyClick(&v.view->commandField(), Qt::Key_Down);  // an empty field opens it
    v.h.drain();
    auto* popup = v.view->findChild<ShellPickerPopup*>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->model().loaded());
    ASSERT_EQ(popup->model().shown().size(), 2u);
    auto* search = popup->findChild<QLineEdit*>();
    ASSERT_NE(search, nullptr);
    // The keys go to the search field, which keeps the focus while they move the choice in the
    // list and then take it.
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Return);
    v.h.drain();
    EXPECT_EQ(v.shell->command(), "npm run lint");
    // The folder comes along with the command, and a picked command counts as typed here, so
    // running it later needs no question.
    EXPECT_EQ(v.shell->dir(), std::optional<std::string>("pkg"));
    EXPECT_TRUE(v.shell->trust().typedHere);
    EXPECT_EQ(v.h.client->callCount("startShellRun"), 0u);  // filled in, not run
}

// A long detail (a script's own command line) is cut in its middle to at
// most 200 pixels, so the command beside it keeps the row's width.
TEST(ShellCardView, APickerRowsLongDetailIsCutInItsMiddle) {
    ShellView v("");
    const std::string value =
        "node ../../node_modules/typescript57/lib/tsc.js --project ./tsconfig.legacy.json --noEmit";
    // The picker gets its rows from the project here: the listing names a package.json, and the
    // file's scripts then become rows.
    v.h.client->answerAlways("listFiles",
                             std::vector<FileEntry>{FileEntry{.name = "package.json", .path = "package.json"}});
    FileContent manifest;
    manifest.path = "package.json";
    // The command is spliced into the JSON as it stands, which works because it holds no quotes or
    // backslashes; a value with either would need escaping.
    manifest.text = R"({"scripts": {"test:types:ts57": ")" + value + R"("}})";
    v.h.client->answerAlways("readFile", manifest);
    QTest::keyClick(&v.view->commandField(), Qt::Key_Down);
    v.h.drain();
    auto* popup = v.view->findChild<ShellPickerPopup*>();
    ASSERT_NE(popup, nullptr);
    auto* list = popup->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    QTreeWidgetItem* row = nullptr;
    // The script's name is in column 0 and its command line in column 1, so the row is found by
    // the one and the cut is checked on the other.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).contains(QStringLiteral("test:types:ts57"))) row = list->topLevelItem(i);
    ASSERT_NE(row, nullptr);
    // Measured with the list's own font, since the limit is in pixels and not in characters. Both
    // ends of the command have to survive the cut, and the tool tip keeps it whole.
    EXPECT_LE(list->fontMetrics().horizontalAdvance(row->text(1)), 200);
    EXPECT_TRUE(row->text(1).startsWith(QStringLiteral("node ")));
    EXPECT_TRUE(row->text(1).endsWith(QStringLiteral("--noEmit")));
    EXPECT_EQ(row->toolTip(1), QString::fromStdString(value));
}

}  // namespace
}  // namespace tolvan::ui::testing
