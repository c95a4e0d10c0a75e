#include "TolvanUI/views/shell/RootView.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitterHandle>
#include <QTest>
#include <QToolButton>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/repos/WorktreeDatabases.h"
#include "TolvanUI/models/shell/AppMenus.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/banners/BannerButton.h"
#include "TolvanUI/views/banners/BannerColumn.h"
#include "TolvanUI/views/banners/ErrorBannerView.h"
#include "TolvanUI/views/design/marks/BrandMark.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/SidebarSplit.h"
#include "TolvanUI/views/sidebar/ProjectPicker.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/window/AddCardMenu.h"
#include "TolvanUI/views/window/FloatingPanelLayer.h"
#include "TolvanUI/views/window/StatusBar.h"
#include "TolvanUI/views/window/StripFront.h"
#include "TolvanUI/views/window/WindowButtons.h"
#include "tests/TolvanUI/support/DeckCards.h"
#include "tests/TolvanUI/support/HeaderFileCard.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/TolvanUI/support/WindowHarness.h"
#include "tests/TolvanUI/views/shell/ShellScreenshot.h"

namespace tolvan::ui {
namespace {

using testing::WindowHarness;

// Sets or removes an environment variable for one scope and puts the former state back at the end.
// Tests declare it before the RootFixture, so the variable is in place while the view is built and
// is restored after the view is gone.
class ScopedRootEnv {
public:
    ScopedRootEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string at once, because the pointer getenv returns may
        // stop being valid after the setenv or unsetenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable, which is how a test shields itself from whatever the
        // surrounding shell has set.
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // An empty old_ means the variable did not exist before, so it is removed again rather than
    // set to something.
    ~ScopedRootEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Holds the caller's pointer, not a copy, so the name must outlive the guard. The callers here
    // pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

// One window's models and its root view over a scripted box.
struct RootFixture {
    // Declared first so that it is destroyed last: the model, the view and its services work with
    // this harness's preferences, clock and client. For the same reason root comes after model,
    // panels and system, and goes before them.
    WindowHarness h;
    std::unique_ptr<AppModel> model;
    WindowPanels panels;
    testing::RecordingSystemActions system;
    std::unique_ptr<RootView> root;
    // The kinds passed to the add-card handler, in order. Kinds that open the palette instead do
    // not show up here.
    std::vector<CardKind> added;

    // Seeding comes before makeWindow. Passing false leaves the shop data out, for tests that
    // script their own projects. The workspace is not opened here, so a test can look at the
    // window before open().
    explicit RootFixture(bool seed = true) {
        if (seed) h.seedShop();
        model = h.makeWindow();
        model->projectList().setOwnBox(true);
        root = std::make_unique<RootView>(
            *model, panels,
            RootView::Services{*h.prefs, h.clock, system, testing::TestClientExecutor::calls(h.client, h.clock)});
        // The handler captures this, so the fixture has to stay where it is and outlive the view.
        // Tests that hand the view to a window declare that window after the fixture, which makes
        // the window, and the view with it, go first.
        root->setAddCardHandler([this](CardKind kind) { added.push_back(kind); });
        // Without the slide, the split's sizes can be checked on the line after a change to the
        // model.
        root->split()->setAnimated(false);
        root->resize(1200, 800);
    }
    // Kept apart from the constructor because some tests check the empty window first, such as the
    // disabled stack button in StripButtonsActOnTheModels.
    void open() { h.open(*model); }
};

// Several panel flags can be true at once while the layer picks one to show. A hidden panel keeps
// its flag, so closing the one in front brings it up without anyone opening it again.
TEST(RootView, APanelsDimmingClosesOnlyThatPanel) {
    RootFixture f;
    f.root->show();
    FloatingPanelLayer* layer = f.root->panelLayer();
    f.panels.setPaletteOpen(true);
    // Find is opened last and still stays behind the palette: the layer goes by a fixed preference
    // here, not by which flag was set last.
    f.panels.setFindOpen(true);
    EXPECT_TRUE(layer->isShown(FloatingPanel::Palette));
    EXPECT_FALSE(layer->isShown(FloatingPanel::Find));

    // The point lies near the left edge, halfway down the 800 pixel high view, so that the click
    // lands on the dimming beside the panel.
    QTest::mouseClick(layer->dimming(FloatingPanel::Palette), Qt::LeftButton, {}, QPoint(10, 400));
    EXPECT_FALSE(f.panels.paletteOpen());
    EXPECT_TRUE(f.panels.findOpen());  // never changed, so it shows at once
    EXPECT_TRUE(layer->isShown(FloatingPanel::Find));

    f.panels.setSwitcherOpen(true);
    ASSERT_TRUE(layer->isShown(FloatingPanel::Switcher));
    // The click goes straight to Find's dimming while Switcher is the panel on show. Only Find's
    // flag may drop, which proves that a dimming is tied to its own panel and not to the one in
    // front.
    QTest::mouseClick(layer->dimming(FloatingPanel::Find), Qt::LeftButton, {}, QPoint(10, 400));
    EXPECT_FALSE(f.panels.findOpen());
    EXPECT_TRUE(f.panels.switcherOpen());
    EXPECT_FALSE(f.panels.paletteOpen());

    // Banners stay over an open panel, whichever came first.
    f.model->banners().showErrorBanner("Broken.", std::nullopt);
    f.panels.setPaletteOpen(true);
    // Qt paints sibling widgets in the order of the parent's child list, later ones on top, so a
    // greater index means the banners lie above the panel layer.
    const QObjectList& stack = f.root->children();
    EXPECT_GT(stack.indexOf(f.root->banners()), stack.indexOf(layer));
    EXPECT_TRUE(f.root->banners()->isVisible());
}

TEST(RootView, SidebarCollapseFollowsTheModelBothWays) {
    // The divider is not stored while this variable is set, as a later test shows, so the last
    // check here needs it removed.
    ScopedRootEnv noSnapshot("TOLVAN_SNAPSHOT", nullptr);
    RootFixture f;
    f.root->show();
    SidebarSplit* split = f.root->split();
    EXPECT_EQ(split->sizes().value(0), SidebarSplit::kInitialWidth);

    f.panels.setSidebarHidden(true);
    EXPECT_TRUE(split->isSidebarCollapsed());
    f.panels.setSidebarHidden(false);
    EXPECT_EQ(split->sizes().value(0), SidebarSplit::kInitialWidth);

    // Dragging the divider to the edge collapses the sidebar and tells the model.
    QSplitterHandle* handle = split->handle(1);
    // Positions are in the handle's own coordinates. Moving 400 pixels left from its centre takes
    // the divider to the left edge, where the sidebar collapses.
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QTest::mouseMove(handle, start - QPoint(400, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start - QPoint(400, 0));
    EXPECT_TRUE(split->isSidebarCollapsed());
    EXPECT_TRUE(f.panels.sidebarHidden());
    // The drag must also have written the divider's state to the preferences, since that is what
    // the next start restores from.
    EXPECT_TRUE(f.h.prefs->splitterState(QString::fromLatin1(SidebarSplit::kStateKey)).has_value());
}

// The divider's place is kept where the sidebar's slide ends, so the next
// start shows the sidebar as it was left: the place taken as the slide
// starts is where the sidebar still stood.
TEST(RootView, TheSidebarComesBackAtTheNextStartAsItWasLeft) {
    ScopedRootEnv noSnapshot("TOLVAN_SNAPSHOT", nullptr);
    const struct {
        const char* name;
        // The values passed to setSidebarHidden, one after the other. The next step starts once
        // the slide of the one before has reached its final width.
        std::vector<bool> hiddenSteps;
        bool hiddenAfterRestart;
    } cases[] = {
        {"hidden, then shown again", {true, false}, false},
        {"hidden", {true}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RootFixture f;
        SidebarSplit* split = f.root->split();
        // The fixture turns the animation off, but here the slide is the point: a state saved at
        // its start would hold the old width.
        split->setAnimated(true);
        f.root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.root.get()));
        for (const bool hidden : c.hiddenSteps) {
            f.panels.setSidebarHidden(hidden);
            const int width = hidden ? 0 : SidebarSplit::kInitialWidth;
            // A hidden sidebar must reach width 0 and a shown one its initial width. The wait
            // gives up after 5 seconds, and the assertion then ends the test.
            ASSERT_TRUE(QTest::qWaitFor([&] { return split->sizes().value(0) == width; }, 5'000));
        }
        // The slide has ended once the place kept is the one shown.
        const QString key = QString::fromLatin1(SidebarSplit::kStateKey);
        // Reaching the final width does not prove that the state was saved there. An entry that is
        // still absent is an empty optional and compares unequal, so this also waits for the first
        // save.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.h.prefs->splitterState(key) == split->saveState(); }, 5'000));
        // The program starts again on the same settings.
        WindowPanels panels;
        // The second view gets new WindowPanels but the same preferences, so a hidden sidebar can
        // reach the panels only through the stored state. The panels are declared before the view
        // because the view must be destroyed first.
        RootView again(*f.model, panels,
                       RootView::Services{*f.h.prefs, f.h.clock, f.system,
                                          testing::TestClientExecutor::calls(f.h.client, f.h.clock)});
        again.resize(1200, 800);
        again.show();
        EXPECT_EQ(panels.sidebarHidden(), c.hiddenAfterRestart);
        EXPECT_EQ(again.split()->isSidebarCollapsed(), c.hiddenAfterRestart);
        // The width is compared for the shown case alone. The hidden case is already covered by
        // the collapsed check above.
        if (!c.hiddenAfterRestart) EXPECT_EQ(again.split()->sizes().value(0), SidebarSplit::kInitialWidth);
    }
}

// Covers the upper bound of the sidebar and which side of the split takes up a change in the
// window's width.
TEST(RootView, SidebarWidthStaysWithinItsBounds) {
    RootFixture f;
    f.root->show();
    SidebarSplit* split = f.root->split();
    QSplitterHandle* handle = split->handle(1);
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // Half a thousand pixels to the right is further than the sidebar may grow, so the divider has
    // to stop at kMaximumWidth while the pointer goes on.
    QTest::mouseMove(handle, start + QPoint(500, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(500, 0));
    EXPECT_EQ(split->sizes().value(0), SidebarSplit::kMaximumWidth);
    const int detail = split->sizes().value(1);
    f.root->resize(1400, 800);
    EXPECT_EQ(split->sizes().value(0), SidebarSplit::kMaximumWidth);  // the workspace takes the change
    // The view grows from 1200 to 1400 pixels, and all 200 go to the pane at index 1. If the split
    // shared them out in proportion, both this check and the one above would fail.
    EXPECT_EQ(split->sizes().value(1), detail + 200);
}

TEST(RootView, ASnapshotRunNeitherRestoresNorStoresTheDivider) {
    ScopedRootEnv snapshot("TOLVAN_SNAPSHOT", "");
    RootFixture f;
    f.root->show();
    // Hiding the sidebar would normally write the divider's state. The fixture has the slide
    // turned off, so no animation is still running when the key is looked up.
    f.panels.setSidebarHidden(true);
    EXPECT_FALSE(f.h.prefs->contains(QString::fromLatin1(SidebarSplit::kStateKey)));
}

// The error banner stands above the information banner in a column at the bottom of the view. When
// the lower one goes, the error must not drop into the gap, where its buttons would move away from
// under the pointer.
TEST(RootView, AnErrorBannerKeepsItsPlaceWhenTheBannerBelowItGoes) {
    RootFixture f;
    f.root->resize(1200, 800);
    f.root->show();
    f.model->banners().showErrorBanner("Git could not fetch.", std::nullopt);
    f.model->banners().setBanner(QStringLiteral("Copied the path."));
    // Lets the layouts settle. Before that, the banner's position may still be the one from an
    // earlier layout.
    QApplication::processEvents();
    ErrorBannerView* error = f.root->banners()->errorView();
    ASSERT_NE(error, nullptr);
    ASSERT_NE(f.root->banners()->infoView(), nullptr);
    // Measured in the root view's coordinates: the banner's own position is relative to its parent
    // and could stay the same while the whole column moves.
    const QPoint placed = error->mapTo(f.root.get(), QPoint(0, 0));
    f.model->banners().setBanner(std::nullopt);
    QApplication::processEvents();
    // The view must be the same object, not a rebuilt one, so an expanded or focused banner is not
    // lost when its neighbour goes.
    ASSERT_EQ(f.root->banners()->errorView(), error);
    EXPECT_EQ(error->mapTo(f.root.get(), QPoint(0, 0)), placed);
    // A new error banner sits on the bottom margin again.
    f.model->banners().showErrorBanner("Another failure.", std::nullopt);
    QApplication::processEvents();
    ErrorBannerView* next = f.root->banners()->errorView();
    ASSERT_NE(next, nullptr);
    // Here y grows downwards, so a greater value means that the new banner sits lower than the one
    // that was held in place.
    EXPECT_GT(next->mapTo(f.root.get(), QPoint(0, 0)).y(), placed.y());
}

TEST(RootView, ErrorBannerShowsDetailsTerminalAndDismiss) {
    // With the variable set, banners that have details open expanded, so it is removed to make the
    // collapsed start below certain.
    ScopedRootEnv demo("TOLVAN_DEMO_ERROR_DETAILS", nullptr);
    RootFixture f;
    // The banner is given the repository's id, and the path comes from this list: "shop" leads to
    // "/home/you/shop", which the terminal check below expects.
    f.model->projectList().setAllRepos({GitRepo{"shop", "Shop", "/home/you/shop"}});
    f.root->show();
    f.model->banners().showErrorBanner("Git could not fetch.", "fatal: unable to access\nline two",
                                       std::string("shop"));
    ErrorBannerView* error = f.root->banners()->errorView();
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->expanded());
    ASSERT_NE(error->detailsButton(), nullptr);
    EXPECT_EQ(error->detailsButton()->text(), "Details");
    QTest::mouseClick(error->detailsButton(), Qt::LeftButton);
    EXPECT_TRUE(error->expanded());
    EXPECT_EQ(error->detailsButton()->text(), "Hide Details");
    EXPECT_LE(error->detailsText()->height(), 180);
    const int shortHeight = error->detailsText()->height();
    // Sixty lines need more than the 180 pixel limit even at 4 pixels a line, which would make
    // 240, so the height has to stop at 180 whatever the font.
    f.model->banners().showErrorBanner("Long.", QStringLiteral("line\n").repeated(60).toStdString());
    f.root->banners()->errorView()->setExpanded(true);
    EXPECT_EQ(f.root->banners()->errorView()->detailsText()->height(), 180);  // longer details scroll
    EXPECT_LT(shortHeight, 180);                                              // short ones take their own height
    f.model->banners().showErrorBanner("Git could not fetch.", "fatal: unable to access\nline two",
                                       std::string("shop"));
    // Fetched again because showing another error banner can replace the view, and the pointer
    // from before may no longer be valid.
    error = f.root->banners()->errorView();
    // The new banner starts collapsed again, so the details are opened before the copy button is
    // used.
    QTest::mouseClick(error->detailsButton(), Qt::LeftButton);
    QTest::mouseClick(error->copyButton(), Qt::LeftButton);
    // One entry, holding the details without the banner's message.
    EXPECT_EQ(f.system.copied, (std::vector<QString>{"fatal: unable to access\nline two"}));
    ASSERT_NE(error->terminalButton(), nullptr);
    QTest::mouseClick(error->terminalButton(), Qt::LeftButton);
    EXPECT_EQ(f.system.terminals, (std::vector<QString>{"/home/you/shop"}));

    // The information banner is set while the error is still showing, so the dismissal below has
    // something it could wrongly clear.
    f.model->banners().setBanner(QStringLiteral("Saved a copy."));
    QTest::mouseClick(error->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(f.model->banners().errorBanner().has_value());
    EXPECT_EQ(f.model->banners().banner(), QStringLiteral("Saved a copy."));  // the other banner stays
}

// Both conditions are needed. The first banner has the variable but no details and so offers
// nothing to expand; the second has both and opens at once. The test before this one covers
// details without the variable.
TEST(RootView, NewErrorBannersOpenExpandedOnlyWithTheDemoVariableAndDetails) {
    ScopedRootEnv demo("TOLVAN_DEMO_ERROR_DETAILS", "");
    RootFixture f;
    f.root->show();
    f.model->banners().showErrorBanner("No details here.", std::nullopt);
    ASSERT_NE(f.root->banners()->errorView(), nullptr);
    EXPECT_EQ(f.root->banners()->errorView()->detailsButton(), nullptr);
    // No repository id was given, so there is no folder to open a terminal in and no button for
    // it.
    EXPECT_EQ(f.root->banners()->errorView()->terminalButton(), nullptr);
    f.model->banners().showErrorBanner("With details.", "the details");
    EXPECT_TRUE(f.root->banners()->errorView()->expanded());
    EXPECT_EQ(f.root->banners()->errorView()->detailsButton()->text(), "Hide Details");
}

// The action is kept apart from the banner and joined to it by comparing the message text. This
// keeps an Undo meant for "Moved." from appearing on a later "Copied.".
TEST(RootView, InformationBannerButtonOnlyWhenItsMessageMatches) {
    RootFixture f;
    f.root->show();
    int ran = 0;
    f.model->banners().setBannerAction(BannerAction{"Moved.", "Undo", [&ran] { ++ran; }});
    // The action is already waiting at this point, but its message is "Moved.", so this banner
    // gets no button.
    f.model->banners().setBanner(QStringLiteral("Copied."));
    EXPECT_EQ(f.root->banners()->infoAction(), nullptr);
    f.model->banners().setBanner(QStringLiteral("Moved."));
    ASSERT_NE(f.root->banners()->infoAction(), nullptr);
    QTest::mouseClick(f.root->banners()->infoAction(), Qt::LeftButton);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(f.model->banners().banner(), QStringLiteral("Moved."));  // the button leaves the banner
    f.model->banners().showErrorBanner("Broken.", std::nullopt);
    f.model->banners().setBanner(QStringLiteral("Moved."));
    QApplication::processEvents();
    BannerColumn* column = f.root->banners();
    ASSERT_NE(column->errorView(), nullptr);
    ASSERT_NE(column->infoView(), nullptr);
    // A smaller top is higher up: the error stays above the information banner, although the
    // information banner was set last.
    EXPECT_LT(column->errorView()->geometry().top(), column->infoView()->geometry().top());
    EXPECT_LE(column->width(), 680);
    QTest::mouseClick(column->infoDismiss(), Qt::LeftButton);
    EXPECT_FALSE(f.model->banners().banner().has_value());
    EXPECT_TRUE(f.model->banners().errorBanner().has_value());
}

// Whether a label shows all of its text: its lines, as it lays them out,
// fit inside it.
bool rootShowsWholeText(const QLabel* label) {
    // Measures the text with the label's own font instead of trusting its size hint. Wrapped text
    // is laid out at the label's present width with almost unlimited height, and unwrapped text
    // has almost no limit either way.
    const QFontMetrics metrics(label->font());
    const QRect needed =
        label->wordWrap()
            ? metrics.boundingRect(QRect(0, 0, label->width(), QWIDGETSIZE_MAX), Qt::TextWordWrap, label->text())
            : metrics.boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), 0, label->text());
    // The width matters for wrapped text too: a single word longer than the line cannot be broken
    // and makes the measured rectangle wider than the label.
    return needed.width() <= label->width() && needed.height() <= label->height();
}

TEST(RootView, ALongInformationBannerWrapsWithinTheColumnAndShowsAllOfItsText) {
    RootFixture f;
    f.root->show();
    const std::string text =
        "On release/long-named-maintenance-branch-2026, changes stashed as \"tolvanbox: before switching to "
        "release/long-named-maintenance-branch-2026\" (Stashes, in the Git menu).";
    f.model->banners().setBanner(QString::fromStdString(text));
    // The action carries the very text of the banner, otherwise no button would appear. It is set
    // after the banner here, so the column must also pick up an action that arrives late.
    f.model->banners().setBannerAction(BannerAction{text, "Switch Back to master", [] {}});
    QApplication::processEvents();
    BannerColumn* column = f.root->banners();
    // At 1200 pixels the column's limit of 680 decides the wrapping. At 520 the window is narrower
    // than that limit and becomes the bound itself.
    for (const int windowWidth : {1200, 520}) {
        SCOPED_TRACE(windowWidth);
        f.root->resize(windowWidth, 800);
        QApplication::processEvents();
        const QLabel* label = column->infoText();
        ASSERT_NE(label, nullptr);
        ASSERT_NE(column->infoAction(), nullptr);
        EXPECT_TRUE(label->wordWrap());
        EXPECT_TRUE(rootShowsWholeText(label));
        EXPECT_GT(label->height(), label->fontMetrics().height());  // more than one line
        // The text, its button and the dismiss mark stay inside the banner, and it inside the column's bound.
        const QRect banner = column->infoView()->rect();
        EXPECT_TRUE(banner.contains(label->geometry()));
        EXPECT_TRUE(banner.contains(column->infoAction()->geometry()));
        EXPECT_TRUE(banner.contains(column->infoDismiss()->geometry()));
        EXPECT_LE(column->width(), 680);
        // The 680 limit alone would let the column stick out of the 520 pixel window, so its
        // rectangle is also checked against its parent's.
        EXPECT_TRUE(column->parentWidget()->rect().contains(column->geometry()));
    }

    // A short one keeps one line at its own width.
    f.model->banners().setBanner(QStringLiteral("Copied."));
    QApplication::processEvents();
    // Wrapping has to be switched off again after the long text; a label that kept it could break
    // a short message over several lines.
    EXPECT_FALSE(column->infoText()->wordWrap());
    EXPECT_TRUE(rootShowsWholeText(column->infoText()));
    EXPECT_EQ(column->infoText()->height(), column->infoText()->fontMetrics().height());
}

TEST(RootView, MissingGitShowsOneAdviceWithCopyAndCheckAgain) {
    RootFixture f;
    f.root->show();
    BannerColumn* column = f.root->banners();
    EXPECT_EQ(column->gitAdvice(), nullptr);
    // The advice is chosen by the error code, "git_missing". It is a view of its own, apart from
    // the error and information banners.
    f.model->banners().report(APIError("git_missing", "no git"));
    ASSERT_NE(column->gitAdvice(), nullptr);
    QTest::mouseClick(column->adviceCopy(), Qt::LeftButton);
    EXPECT_EQ(f.system.copied, (std::vector<QString>{QStringLiteral("sudo apt install git")}));
    GitEnvironment found;
    found.version = "2.43.0";
    found.supported = true;
    // The answer is scripted before the click, because the click sends the request and drain()
    // then runs it to its end.
    f.h.client->answer("checkGit", found);
    QTest::mouseClick(column->adviceCheck(), Qt::LeftButton);
    f.h.drain();
    EXPECT_EQ(f.h.client->callCount("checkGit"), 1u);
    // With a supported version reported, the advice goes away and an information banner takes over
    // the news.
    EXPECT_EQ(column->gitAdvice(), nullptr);
    EXPECT_EQ(f.model->banners().banner(), QStringLiteral("Git is here. Repositories, changes and history are on."));
}

TEST(RootView, StripButtonsActOnTheModels) {
    RootFixture f;
    ProjectWindow window([](ProjectWindow&) { return AppMenus::menuBar({}); }, [](ProjectWindow&, const QString&) {});
    // Attaching hands the view to the window, so the fixture's pointer is released on the next
    // line; keeping it would delete the view twice. The window is declared after the fixture and
    // is destroyed first, while the models still exist.
    f.root->attach(window);
    auto* root = f.root.release();  // the window owns it now
    window.show();
    WindowButtons* buttons = root->windowButtons();
    ASSERT_NE(buttons, nullptr);

    // An empty workspace: the stack/focus switcher is off, the rest works.
    EXPECT_FALSE(buttons->stackButton()->isEnabled());
    EXPECT_TRUE(buttons->searchButton()->isEnabled());
    EXPECT_EQ(buttons->searchButton()->toolTip(), "Search tables, cards, branches and files (Ctrl+K).");
    QTest::mouseClick(buttons->searchButton(), Qt::LeftButton);
    EXPECT_TRUE(f.panels.paletteOpen());
    // Search opens the palette with no seed, unlike the add-card entries, which start it with a
    // character such as "/" or "@".
    EXPECT_TRUE(f.panels.paletteSeed().isEmpty());
    f.panels.setPaletteOpen(false);

    EXPECT_EQ(buttons->railButton()->toolTip(), "Hide the cards list (Ctrl+Alt+0).");
    EXPECT_EQ(buttons->railButton()->tint(), PaletteRole::Ink);
    QTest::mouseClick(buttons->railButton(), Qt::LeftButton);
    EXPECT_TRUE(f.model->preferences().railHidden());
    // The choice is written to the preferences as well as to the model, and the button's tooltip
    // and tint follow from it: Ink while the list is shown, no tint once it is hidden.
    EXPECT_EQ(f.h.prefs->boolValue(QStringLiteral("rail.hidden")), true);
    EXPECT_EQ(buttons->railButton()->toolTip(), "Show the cards list (Ctrl+Alt+0).");
    EXPECT_FALSE(buttons->railButton()->tint().has_value());

    QTest::mouseClick(root->stripFront()->sidebarToggle(), Qt::LeftButton);
    EXPECT_TRUE(f.panels.sidebarHidden());
    EXPECT_EQ(root->stripFront()->sidebarToggle()->accessibleName(), "Show or hide the sidebar");
    EXPECT_EQ(root->stripFront()->sidebarToggle()->accessibleDescription(), "Super+Ctrl+S");

    // Opening the workspace is what turns the stack/focus switcher on. The two buttons then
    // exclude each other, as the checks below show.
    f.open();
    QApplication::processEvents();
    EXPECT_TRUE(buttons->stackButton()->isEnabled());
    QTest::mouseClick(buttons->focusButton(), Qt::LeftButton);
    EXPECT_TRUE(f.model->workspace().focusMode());
    EXPECT_TRUE(buttons->focusButton()->isChecked());
    EXPECT_FALSE(buttons->stackButton()->isChecked());
}

// The strip holds the project picker in place of a plain title, before the
// sidebar toggle and named for the window's project; the picker's Open in
// New Window reaches the window's actions.
TEST(RootView, TheStripsProjectPickerSitsBeforeTheSidebarToggle) {
    // Built by hand instead of with RootFixture, because this test passes WindowActions in the
    // services, which the fixture leaves out.
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    model->projectList().setOwnBox(true);
    WindowPanels panels;
    testing::RecordingSystemActions system;
    // The action below captures this list by reference, so it is declared before the window and
    // outlives the view that holds the action.
    std::vector<std::string> opened;
    // Declared after the model: the window and its views go first.
    ProjectWindow window([](ProjectWindow&) { return AppMenus::menuBar({}); }, [](ProjectWindow&, const QString&) {});
    RootView::Services services{*h.prefs, h.clock, system, testing::TestClientExecutor::calls(h.client, h.clock),
                                WindowActions{[&opened](const std::string& id) { opened.push_back(id); }, [] {}}};
    // A bare new is enough: attach() makes the window the owner, and the window deletes the view.
    auto* root = new RootView(*model, panels, std::move(services));
    root->split()->setAnimated(false);
    root->attach(window);
    window.resize(1100, 700);
    window.show();
    h.open(*model);
    QApplication::processEvents();

    auto* picker = window.findChild<ProjectPicker*>();
    ASSERT_NE(picker, nullptr);
    StripFront* front = root->stripFront();
    EXPECT_EQ(front->projectPicker(), picker);
    EXPECT_EQ(front->findChild<QLabel*>(QStringLiteral("projectTitle")), nullptr);
    // The two rectangles share the strip's coordinates, so the picker ending left of where the
    // toggle starts means that it comes first and they do not overlap.
    EXPECT_LT(picker->geometry().right(), front->sidebarToggle()->geometry().left());
    EXPECT_EQ(picker->accessibleName(), "Shop");

    QMenu* menu = picker->pickerMenu();
    // popup() returns at once, where exec() would block the test until the menu closed.
    menu->popup(picker->mapToGlobal(QPoint(0, picker->height() + 2)));
    QApplication::processEvents();
    // The action's object name ends in the project's id, "blog", and that same id is what the
    // window's action must receive.
    QAction* open = menu->findChild<QAction*>(QStringLiteral("picker.open:blog"));
    ASSERT_NE(open, nullptr);
    open->trigger();
    menu->hide();
    // Work started by the action may still be queued, so it is run out before the recorded ids are
    // compared.
    h.drain();
    QApplication::processEvents();
    EXPECT_EQ(opened, std::vector<std::string>{"blog"});
}

TEST(RootView, FullScreenStateFollowsTheWindow) {
    RootFixture f;
    ProjectWindow window([](ProjectWindow&) { return AppMenus::menuBar({}); }, [](ProjectWindow&, const QString&) {});
    f.root->attach(window);
    // release() and not reset(): the window owns the view by now, and reset() would delete it
    // while it is still in use.
    f.root.release();
    window.show();
    EXPECT_FALSE(f.panels.fullScreen());
    window.setWindowState(Qt::WindowFullScreen);
    // Checked with no event processing in between, so the flag must follow the window's state
    // change directly.
    EXPECT_TRUE(f.panels.fullScreen());
    window.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(f.panels.fullScreen());
}

TEST(RootView, AddCardEntriesOpenThePaletteOrGoToTheWindow) {
    RootFixture f;
    ProjectWindow window([](ProjectWindow&) { return AppMenus::menuBar({}); }, [](ProjectWindow&, const QString&) {});
    f.root->attach(window);
    auto* root = f.root.release();
    AddCardMenu* menu = root->windowButtons()->addCardMenu();
    // Leaves a scope behind as an earlier use of the palette might. The check after choosing Table
    // shows that the palette does not open still narrowed to it.
    f.panels.setPaletteScope(QStringLiteral("files"));
    menu->rebuild();
    QStringList titles;
    for (QAction* action : menu->menu()->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{"SQL", "Table", "Diff", "File", "Note", "Shell"}));
    // Every entry is on, with its help as tip; the table, diff and file
    // entries pick in the palette.
    for (QAction* action : menu->menu()->actions()) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_TRUE(action->isEnabled());
        EXPECT_EQ(action->toolTip(), action->statusTip());
    }
    // The three entries that need nothing picked go straight to the handler, in menu order, and
    // must leave the palette closed.
    for (QAction* action : menu->menu()->actions())
        if (!QStringList{"Table", "Diff", "File"}.contains(action->text())) action->trigger();
    EXPECT_FALSE(f.panels.paletteOpen());
    EXPECT_EQ(f.added, (std::vector<CardKind>{CardKind::Sql, CardKind::Note, CardKind::Shell}));
    // Indexes follow the titles checked above: 3 is File and seeds "/", 2 is Diff and seeds ":".
    // The palette is closed in between, so each opening check proves something new.
    menu->menu()->actions().at(3)->trigger();
    EXPECT_TRUE(f.panels.paletteOpen());
    EXPECT_EQ(f.panels.paletteSeed(), "/");
    f.panels.setPaletteOpen(false);
    menu->menu()->actions().at(2)->trigger();
    EXPECT_TRUE(f.panels.paletteOpen());
    EXPECT_EQ(f.panels.paletteSeed(), ":");
    f.panels.setPaletteOpen(false);
    EXPECT_TRUE(menu->menu()->toolTipsVisible());
    // What a picking entry does, once it is built.
    menu->choose(CardKind::Table);
    EXPECT_TRUE(f.panels.paletteOpen());
    EXPECT_EQ(f.panels.paletteSeed(), "@");
    EXPECT_FALSE(f.panels.paletteScope().has_value());

    DBConnection shopDb;
    shopDb.id = "shopdb";
    shopDb.name = "Shop & Co";
    f.model->projectList().setAllConnections({shopDb});
    f.model->projectList().setSelectedConnectionId(std::string("shopdb"));
    menu->rebuild();
    // The connection's name contains an ampersand. Qt reads a single one in an action's text as
    // the mark of a shortcut letter, so it is doubled to be shown as it is.
    EXPECT_EQ(menu->menu()->actions().at(0)->text(), "SQL on Shop && Co");
}

TEST(RootView, StatusLineShowsTheFirstRepositoryWithoutAnActiveCard) {
    RootFixture f;
    f.h.box->projects = {Project::make("shop", "Shop", {"web"}, {}, {})};
    // The project names the repository by its id, "web", so the projects are loaded and a GitRepo
    // with that id is put in the list before the status line is refreshed.
    f.h.run(f.model->projectList().loadProjects());
    f.model->projectList().setAllRepos({GitRepo{"web", "Web", "/home/you/web"}});
    f.root->show();
    f.root->statusBar()->refresh();
    // An assertion and not an expectation, because calling front() on an empty list below would be
    // undefined behaviour.
    ASSERT_FALSE(f.root->statusBar()->pieces().empty());
    EXPECT_EQ(f.root->statusBar()->pieces().front().kind, StatusPiece::Kind::Branch);
    EXPECT_TRUE(f.root->statusBar()->texts().contains("Web"));
    auto* branch = f.root->statusBar()->findChild<QToolButton*>(QStringLiteral("branchMenu"));
    ASSERT_NE(branch, nullptr);  // own box
    // Its menu holds the window's Git actions.
    Q_EMIT branch->menu()->aboutToShow();
    QStringList titles;
    for (QAction* action : branch->menu()->actions()) titles << action->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Commit\u2026")));
}

// The window's part in the status bar's database piece: another active card
// drops its popover's flag, and showing a worktree's connection in the
// sidebar brings the sidebar up.
TEST(RootView, TheActiveCardClosesTheStatusDatabaseAndAWorktreesConnectionShowsTheSidebar) {
    RootFixture f;
    f.root->show();
    // Raises the flag first, so its fall after setActive() is a real change and not the starting
    // state.
    f.model->git().setStatusDBOpen(true);
    auto card = f.model->cardFactory().makeWorkspaceCard(testing::noteCard(1, "one"));
    f.model->workspace().insert(card);
    f.model->workspace().setActive(card->id());
    EXPECT_FALSE(f.model->git().statusDBOpen());

    // Hides the sidebar so that the request below has something to bring back.
    f.panels.setSidebarHidden(true);
    f.model->gitRepos().databases().showConnectionInSidebar("dev");
    EXPECT_FALSE(f.panels.sidebarHidden());
}

// An active file card in a plain folder names its file; another card of the
// same folder names the folder.
TEST(RootView, StatusLineNamesTheActiveFileCardsFile) {
    RootFixture f;
    // The folder goes in the project's fourth argument, by the id that the FileRoot below carries.
    // There are no repositories, so no branch piece can appear.
    f.h.box->projects = {Project::make("shop", "Shop", {}, {"root"}, {})};
    f.h.run(f.model->projectList().loadProjects());
    f.model->projectList().setAllRoots({FileRoot{"root", "website", "/home/you/website", false}});
    auto file = testing::deckEntry<testing::HeaderFileCard>(1, testing::deckBody(CardBody::Kind::File, "src/app.ts"));
    // The card's facts are filled in directly, as no file is read here. The root id ties the card
    // to the folder, and the path is the text the status line should show.
    testing::deckModel<testing::HeaderFileCard>(file).facts.rootId = "root";
    testing::deckModel<testing::HeaderFileCard>(file).facts.path = "src/app.ts";
    CardBody shellBody;
    CardBody::Shell shellCard;
    shellCard.root = "root";
    shellBody.value = shellCard;
    auto shell = testing::deckEntry(2, shellBody);
    f.model->workspace().insert(file);
    f.model->workspace().insert(shell);
    f.root->show();

    // Both cards belong to the folder "root", so the different pieces can come only from the kind
    // of card that is active.
    const struct {
        const char* name;
        std::shared_ptr<WorkspaceCard> card;
        StatusPiece::Kind kind;
        const char* text;
    } cases[] = {
        {"file card", file, StatusPiece::Kind::File, "src/app.ts"},
        {"shell card", shell, StatusPiece::Kind::Folder, "website"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.model->workspace().setActive(c.card->id());
        f.root->statusBar()->refresh();
        // Exactly one piece: the file's name takes the place of the folder's and is not added to
        // it.
        ASSERT_EQ(f.root->statusBar()->pieces().size(), 1u);
        EXPECT_EQ(f.root->statusBar()->pieces().front().kind, c.kind);
        EXPECT_EQ(f.root->statusBar()->pieces().front().text, QString::fromUtf8(c.text));
    }
}

TEST(RootView, ShowingTheViewRunsTheFirstLoads) {
    RootFixture f;
    EXPECT_FALSE(f.root->firstLoadsStarted());
    f.root->show();
    EXPECT_TRUE(f.root->firstLoadsStarted());
    // Loads run on the harness's clock, so time is moved by hand: 1 millisecond a turn, then the
    // queued work. The limit of 200 turns makes a loop that never starts fail the checks below
    // instead of hanging the test.
    for (int i = 0; i < 200 && !f.model->sync().syncLoopRunning(); ++i) {
        f.h.clock.advance(std::chrono::milliseconds(1));
        f.h.drain();
    }
    EXPECT_EQ(f.model->sync().target(), f.h.work);
    EXPECT_TRUE(f.model->sync().syncLoopRunning());
    EXPECT_EQ(f.root->stripFront(), nullptr);  // not attached: no strip of its own
}

// `anchor`: the widget the open menu hangs from.
void saveWindowShots(QWidget& window, const QString& state, QMenu* menu = nullptr, QWidget* anchor = nullptr) {
    // Saves the window by itself first. The lambda runs the pending events and gives an open menu
    // the window's palette, since a popup is a window of its own.
    testing::saveShellScreenshots(window, QStringLiteral("window"), state, [&] {
        QApplication::processEvents();
        if (!menu) return;
        menu->setPalette(window.palette());
    });
    // From here on the anchor is used without a check, so a caller that passes a menu must pass
    // its button too.
    if (!menu) return;
    // Popup menus are windows of their own: paint the open menu over the grab.
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // The palette is set on the application, the window and the menu, so that all of them
        // change to the same look before being grabbed.
        QApplication::setPalette(ThemeController::palette(look));
        window.setPalette(ThemeController::palette(look));
        menu->setPalette(ThemeController::palette(look));
        QApplication::processEvents();
        QPixmap shot = window.grab();
        QPainter painter(&shot);
        // The offscreen screen is small, so the menu's own position may be
        // clamped; draw it where it hangs from its button.
        QPoint at = anchor->mapTo(&window, QPoint(0, anchor->height() + 2));
        // Keeps the menu 4 pixels inside the right edge: in a 1200 pixel window, a 200 pixel wide
        // menu starts at 996 at the latest, even if its button stands further right.
        at.setX(qMin(at.x(), window.width() - menu->width() - 4));
        painter.drawPixmap(at, menu->grab());
        // Painting has to end before the pixmap is saved.
        painter.end();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The state and the look make up the file name: "add-card" in the dark look becomes
        // window-add-card-dark.png.
        shot.save(QStringLiteral("%1/window-%2-%3.png").arg(QStringLiteral(TOLVAN_SCREENSHOTS), state, theme));
    }
    // The application's palette is shared by all tests in the process. The loop ends on the dark
    // look, so the light one is put back for those that follow.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

TEST(RootViewScreenshots, WindowStates) {
    RootFixture f;
    ProjectWindow window([](ProjectWindow&) { return AppMenus::menuBar({}); }, [](ProjectWindow&, const QString&) {});
    f.root->attach(window);
    auto* root = f.root.release();
    window.resize(1200, 760);
    window.show();
    f.open();
    QApplication::processEvents();
    saveWindowShots(window, QStringLiteral("empty"));

    f.model->banners().showErrorBanner("The box could not read the repository list.",
                                       "GET v1/repos\nconnection refused (127.0.0.1:6868)");
    root->banners()->errorView()->setExpanded(true);
    // The action's message is the same text as the banner set below; with any difference the Open
    // button would be missing from the picture.
    f.model->banners().setBannerAction(BannerAction{"Workspace \"Work\" saved as a copy.", "Open", [] {}});
    f.model->banners().setBanner(QStringLiteral("Workspace \"Work\" saved as a copy."));
    QApplication::processEvents();
    saveWindowShots(window, QStringLiteral("banners"));
    // Both banners are cleared so that they do not appear in the add-card picture.
    f.model->banners().dismissErrorBanner();
    f.model->banners().setBanner(std::nullopt);

    AddCardMenu* menu = root->windowButtons()->addCardMenu();
    // The menu must be open before the pictures are taken, because its laid-out width decides
    // where it is painted.
    menu->menu()->popup(menu->mapToGlobal(QPoint(0, menu->height() + 2)));
    QApplication::processEvents();
    saveWindowShots(window, QStringLiteral("add-card"), menu->menu(), menu);
    menu->menu()->hide();

    EXPECT_TRUE(window.isVisible());
}

TEST(RootViewScreenshots, RepositoryInTheStatusLine) {
    // No cards: the status line shows the project's first repository.
    RootFixture f(false);
    // The project is put on the box before the workspace is opened, in place of the shop data left
    // out above.
    f.h.box->projects = {Project::make("shop", "Shop", {"web"}, {}, {})};
    ProjectWindow window([](ProjectWindow&) { return AppMenus::menuBar({}); }, [](ProjectWindow&, const QString&) {});
    f.root->attach(window);
    f.root.release();
    window.resize(1200, 760);
    window.show();
    f.open();
    f.model->projectList().setAllRepos({GitRepo{"web", "web-shop", "/home/you/web-shop"}});
    QApplication::processEvents();
    // Found by its object name through the window, as the fixture gave up its pointer to the view
    // on attaching.
    auto* status = window.findChild<StatusBar*>(QStringLiteral("statusBar"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->texts().contains("web-shop"));
    saveWindowShots(window, QStringLiteral("repository"));
}

TEST(BrandScreenshots, MarkAndLockup) {
    // The sheet lives on the stack and becomes the parent of the marks as they are added to its
    // layout, so it deletes them at the end of the test.
    QWidget sheet;
    auto* row = new QHBoxLayout(&sheet);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(24);
    auto* plain = new BrandMark(false);
    plain->setFixedSize(34, 34);
    auto* tiled = new BrandMark(true);
    tiled->setFixedSize(56, 56);
    auto* lockup = new BrandLockup(56);
    row->addWidget(plain);
    row->addWidget(tiled);
    row->addWidget(lockup);
    // Takes up the spare width on the right, so the marks keep to the left. Of the 420 pixels,
    // margins use 40, the two gaps 48 and the marks 34 and 56, which leaves 242 for the lockup and
    // this stretch.
    row->addStretch(1);
    sheet.resize(420, 100);
    // Makes the sheet paint its palette's background, so the marks are shown on the colour of the
    // look being saved.
    sheet.setAutoFillBackground(true);
    sheet.show();
    EXPECT_EQ(lockup->accessibleName(), "Tolvanbox");
    EXPECT_EQ(lockup->height(), 56);
    testing::saveShellScreenshots(sheet, QStringLiteral("brand"), QStringLiteral("marks"), [] {});
}

}  // namespace
}  // namespace tolvan::ui
