/*
 * Drives the worktree rows, the Agents group and their context menus inside a real repository
 * section, over scripted git answers, a recorder for system actions and a clock moved by hand.
 * Each test builds a WorktreeScreen, may change its worktrees or its seen ids, and then calls
 * show(), so the first build of the rows already has that data. A review runs from a click through
 * calls.reviewWorktree into reviewed and seen, and from there through the watchers back to the
 * group. Later changes to the worktrees or the clock are followed by settle(), which lets queued
 * work and deferred deletes finish before the widgets are read.
 */
#include "TolvanUI/views/repos/WorktreeRowView.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>

#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/repos/AgentsOpen.h"
#include "TolvanUI/models/repos/RepoSection.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/repos/AgentsGroupView.h"
#include "TolvanUI/views/repos/ProductionChip.h"
#include "TolvanUI/views/repos/RepoSectionView.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/models/repos/AgentQueueFixture.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/RepoTestAreas.h"

namespace tolvan::ui::testing {
namespace {

using State = AgentSignal::State;

// Takes the wall time from the test's own clock, so ages shown in the rows follow that clock and
// not the computer's. The cast drops anything below a millisecond.
Timestamp listNow(const Clock& clock) {
    using namespace std::chrono;
    return Timestamp::fromMillis(duration_cast<milliseconds>(clock.wallNow().time_since_epoch()).count());
}

// A window on its own box with the repository shop: its main checkout, a
// feature worktree on a production database, and three agents' worktrees
// (one done and unseen, one writing, one quiet), in the repository section
// with its standard worktree rows and Agents group.
struct WorktreeScreen {
    WorktreeScreen() {
        const DBConnection prod =
            queueConnection("prod", "Shop prod", "db.example.com", "shop", DBEnvironment::Production);
        // The chained assignment gives both lists the same single connection.
        areas.git.projects.projectConnections = areas.git.projects.boxConnections = {prod};
        // Read once, so all the ages below count back from the same moment.
        const Timestamp now = listNow(areas.git.clock);
        // Takes seconds and works in milliseconds: ago(120) lies 120000 ms before now.
        auto ago = [&](std::int64_t s) { return Timestamp::fromMillis(now.millisSinceEpoch - s * 1000); };
        GitWorktree feature = queueWorktree("feature-login", std::string("feature/login"), false);
        // Host, database and the name prod repeat those of the connection above; the port appears
        // only here.
        feature.db = queueDB("db.example.com", 5432, "shop", "prod");
        GitWorktree done = queueWorktree("agent-a1b2c3d", std::string("fix/crash"));
        done.signal = AgentSignal{State::Done, std::string("tests pass"), ago(120)};
        // The signal is 120 s old but the last change 900 s. The detail line expected later says
        // "quiet 15 min", which is 900 / 60, so it comes from this time and not from the signal's.
        done.lastChange = ago(900);
        // This agent and the next carry no signal, so hasUnseenSignal is false for both and they
        // differ in name and last change alone.
        GitWorktree writing = queueWorktree("agent-2", std::string("agent/two"));
        writing.lastChange = ago(60);
        GitWorktree quiet = queueWorktree("agent-10", std::string("agent/ten"));
        quiet.lastChange = ago(7200);
        // The saved connection the feature worktree's .env names.
        areas.git.repos.connections[feature.id] = prod;
        // The order matters to tests that pick by index: 0 is the main checkout, 1 the feature, 2
        // the done agent, 3 agent-2 and 4 agent-10.
        areas.git.git.setWorktrees("shop", {queueMain(), feature, done, writing, quiet});
        GitStatus three;
        // Three default entries are enough, since the tests read only their number, as
        // look().changed.
        three.entries.resize(3);
        areas.git.git.setStatus("shop--feature-login", three);

        // Unseen means a signal that is not Working on a worktree whose id is not yet in seen.
        // This lambda and others below capture this, so the screen must stay at the address where
        // it was built.
        calls.hasUnseenSignal = [this](const GitWorktree& w) {
            return w.signal && w.signal->state != State::Working && !seen.count(w.id);
        };
        // Sorts by rank alone and ignores the time it is given: 0 for an unseen signal, 1 for
        // agent-2, 2 for the rest. Once agent-a1b2c3d is reviewed its rank goes from 0 to 2, which
        // puts agent-2 first.
        calls.agentQueueOrder = [this](const GitWorktree& a, const GitWorktree& b, Timestamp) {
            auto rank = [this](const GitWorktree& w) {
                return calls.hasUnseenSignal(w) ? 0 : w.name == "agent-2" ? 1 : 2;
            };
            return rank(a) < rank(b);
        };
        calls.reviewWorktree = [this](const GitWorktree& w) {
            reviewed.push_back(w.id);
            // The id goes into seen before the watchers run, because they ask hasUnseenSignal
            // again and must get the new answer.
            seen.insert(w.id);
            if (seenChanged) seenChanged();
        };
        calls.reviewProgress = [](const GitWorktree& w) -> std::optional<ReviewProgress> {
            if (w.name == "agent-a1b2c3d") return ReviewProgress{2, 5};
            return std::nullopt;
        };
        // Each new watcher wraps the one before it, so one call of seenChanged runs them all,
        // oldest first. The QPointer turns null when its context is destroyed, which keeps a dead
        // widget's callback from running while the older ones still do.
        calls.watch = [this](QObject* context, std::function<void()> changed) {
            auto previous = seenChanged;
            seenChanged = [previous, changed, alive = QPointer<QObject>(context)] {
                if (previous) previous();
                if (alive) changed();
            };
        };
    }
    // Builds the section, gives it its hooks and only then builds the view on it. Worktrees or
    // seen ids meant for the first build must be set before this call.
    void show(int width = 300) {
        section = new RepoSection(areas.section());
        RepoSectionHooks hooks;
        // The hooks copy this pointer, so they stay valid after show() returns; capturing a
        // reference to the local would not.
        SystemActions* actions = &system;
        hooks.copyText = [actions](const QString& text) { actions->copyText(text); };
        hooks.reveal = [actions](const QString& path) { actions->revealInFileManager(path); };
        // The section and the rows get the same function, so a review is recorded in one place
        // whichever of them starts it.
        hooks.reviewWorktree = calls.reviewWorktree;
        section->setHooks(std::move(hooks));
        view = std::make_unique<RepoSectionView>(
            areas.areas(), *section,
            RepoSectionView::withWorktreeRows({}, WorktreeRowsContext{areas.areas(), system, calls}));
        // The view now owns the section as its child and deletes it, so the section member is only
        // a borrowed pointer.
        section->setParent(view.get());
        view->resize(width, 600);
        view->show();
        settle();
    }
    // Runs several rounds because work done in one round can queue more for the next. Deferred
    // deletes are sent explicitly, since processEvents() does not deliver them when no event loop
    // is running.
    void settle() {
        for (int i = 0; i < 6; ++i) {
            ManualClock::drain();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Refreshes after the queued work is done, then handles the events the refresh itself
        // posted.
        section->refresh();
        QApplication::processEvents();
    }
    AgentsGroupView* agents() const { return view->findChild<AgentsGroupView*>(); }
    // The plain worktree rows the section placed, in its order.
    std::vector<WorktreeRowView*> plainRows() const {
        std::vector<WorktreeRowView*> out;
        // The cast gives null for section rows of another kind, such as the Agents group, and
        // those are left out.
        for (const RepoRow& r : section->rows())
            if (auto* row = qobject_cast<WorktreeRowView*>(view->rowView(r.key))) out.push_back(row);
        return out;
    }
    // Looks among the plain rows first and then in the group. A closed group has no rows, so an
    // agent's id gives null until the group is open.
    WorktreeRowView* row(const std::string& id) const {
        for (WorktreeRowView* r : plainRows())
            if (r->worktree().id == id) return r;
        if (AgentsGroupView* group = agents())
            for (WorktreeRowView* r : group->rows())
                if (r->worktree().id == id) return r;
        return nullptr;
    }
    // Matches the whole title exactly and gives null when there is none, which the tests also use
    // to show that an entry is absent.
    QAction* menuItem(QMenu* menu, const QString& title) const {
        for (QAction* a : menu->actions())
            if (a->text() == title) return a;
        return nullptr;
    }

    // How often the worktrees of shop were asked for.
    std::size_t worktreeLoads() const {
        // Counts over the whole life of the screen, so a test takes the number before and after a
        // step and compares the two.
        const auto& asked = areas.git.git.calls;
        return static_cast<std::size_t>(std::count(asked.begin(), asked.end(), "loadWorktrees shop"));
    }

    RepoTestAreas areas;
    RecordingSystemActions system;
    AgentSignalCalls calls;
    RepoSection* section = nullptr;
    std::set<std::string> seen;
    std::vector<std::string> reviewed;
    // Empty until something calls watch, which is why reviewWorktree checks it before the call.
    std::function<void()> seenChanged;
    // Declared last and so destroyed first, while the areas, the recorder and the calls its
    // widgets refer to still exist.
    std::unique_ptr<RepoSectionView> view;
};

TEST(WorktreeRowView, PlainRowsReviewOnClickAndOfferWorkHereOnHover) {
    WorktreeScreen s;
    s.show();
    // Five worktrees give two plain rows, because the three agents' worktrees sit in the group.
    ASSERT_EQ(s.plainRows().size(), 2u);
    WorktreeRowView* main = s.row("shop");
    WorktreeRowView* feature = s.row("shop--feature-login");
    ASSERT_TRUE(main && feature);
    EXPECT_EQ(main->look().symbol, WorktreeRowLook::Symbol::Active);
    EXPECT_EQ(feature->look().changed, 3);
    EXPECT_TRUE(feature->chip()->isShowing());
    // The tool tip shows the branch's text as written, never as markup.
    EXPECT_TRUE(feature->toolTip().contains(QStringLiteral("feature/login: where it was made from is not known")));
    EXPECT_TRUE(feature->toolTip().startsWith(QStringLiteral("<p style='white-space:pre'>")));

    QTest::mouseClick(feature, Qt::LeftButton, {}, QPoint(40, 11));
    EXPECT_EQ(s.reviewed, (std::vector<std::string>{"shop--feature-login"}));

    // Hover: the inactive plain row offers Work Here, the active one does not.
    QEnterEvent enter(QPointF(40, 11), QPointF(40, 11), QPointF(40, 11));
    // The enter event is sent by hand, so the hover does not depend on where the real pointer is.
    QApplication::sendEvent(main, &enter);
    // The active row has no button at all, not just a hidden one.
    EXPECT_EQ(main->workHereButton(), nullptr);
    QApplication::sendEvent(feature, &enter);
    ASSERT_NE(feature->workHereButton(), nullptr);
    EXPECT_TRUE(feature->workHereButton()->isVisible());
    // The chip gives way to the button while the row is hovered.
    EXPECT_FALSE(feature->chip()->isVisible());
    QTest::mouseClick(feature->workHereButton(), Qt::LeftButton);
    s.settle();
    EXPECT_EQ(s.areas.git.git.activeCheckout("shop"), "shop--feature-login");
    // The row is looked up again because settle() ran deferred deletes and may have replaced the
    // widget.
    EXPECT_EQ(s.row("shop--feature-login")->look().symbol, WorktreeRowLook::Symbol::Active);
}

TEST(WorktreeRowView, ANarrowRowHidesTheChipInsteadOfTruncatingIt) {
    WorktreeScreen s;
    // Half the default width of 300, at which the chip does show. The chip keeps its full text and
    // is left out as a whole.
    s.show(150);
    WorktreeRowView* feature = s.row("shop--feature-login");
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->chip()->text(), QStringLiteral("Shop prod"));
    EXPECT_FALSE(feature->chip()->isShowing());
}

TEST(WorktreeRowView, ContextMenuEntriesAct) {
    WorktreeScreen s;
    s.show();
    // showMenu returns while the menu is still up, so the test can trigger its entries and must
    // close it itself.
    QMenu* menu = s.row("shop--feature-login")->showMenu(QPoint(10, 10));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(s.menuItem(menu, QStringLiteral("Copy Path")), nullptr);
    s.menuItem(menu, QStringLiteral("Copy Path"))->trigger();
    EXPECT_EQ(s.system.copied, (std::vector<QString>{"/work/shop/.claude/worktrees/feature-login"}));
    s.menuItem(menu, QStringLiteral("Show in File Manager"))->trigger();
    EXPECT_EQ(s.system.revealed.size(), 1u);
    s.menuItem(menu, QStringLiteral("Remove Worktree\u2026"))->trigger();
    ASSERT_TRUE(s.areas.git.steps.questions().pendingRemoval());
    // The entry only raises the question and removes nothing yet. It is not forced, although this
    // worktree has three changed files.
    EXPECT_FALSE(s.areas.git.steps.questions().pendingRemoval()->forced);
    menu->close();

    QMenu* mainMenu = s.row("shop")->showMenu(QPoint(10, 10));
    EXPECT_EQ(s.menuItem(mainMenu, QStringLiteral("Remove Worktree\u2026")), nullptr);
    ASSERT_NE(s.menuItem(mainMenu, QStringLiteral("Work in This Worktree")), nullptr);
    // The main checkout is already the active one, so the entry stays in the menu but is disabled.
    EXPECT_FALSE(s.menuItem(mainMenu, QStringLiteral("Work in This Worktree"))->isEnabled());
    mainMenu->close();
}

// A worktree whose folder was deleted by hand: the row says "missing" where
// the branch stood, a click reviews nothing, a hover offers no Work Here, and
// its menu offers only what can still be done: copy its path, remove it.
TEST(WorktreeRowView, AMissingWorktreeSaysSoAndOffersOnlyItsRemoval) {
    WorktreeScreen s;
    std::vector<GitWorktree> list = s.areas.git.git.repoWorktrees("shop");
    for (GitWorktree& w : list)
        if (w.id == "shop--feature-login") w.missing = true;
    // The altered copy goes back before show(), so the row is built as missing from the start.
    s.areas.git.git.setWorktrees("shop", list);
    s.show();
    WorktreeRowView* gone = s.row("shop--feature-login");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->look().title, QStringLiteral("feature-login"));
    EXPECT_EQ(gone->look().name, QStringLiteral("missing"));
    // No count is shown even though the status with three entries is still set for this worktree.
    EXPECT_EQ(gone->look().changed, std::nullopt);

    QTest::mouseClick(gone, Qt::LeftButton, {}, QPoint(40, 11));
    EXPECT_TRUE(s.reviewed.empty());
    QEnterEvent enter(QPointF(40, 11), QPointF(40, 11), QPointF(40, 11));
    QApplication::sendEvent(gone, &enter);
    EXPECT_EQ(gone->workHereButton(), nullptr);

    QMenu* menu = gone->showMenu(QPoint(10, 10));
    ASSERT_NE(menu, nullptr);
    std::vector<QString> titles;
    // Separators become a dash, so the comparison covers the order and grouping of the entries as
    // well as their titles.
    for (QAction* a : menu->actions()) titles.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(titles, (std::vector<QString>{"Copy Path", "-", "Remove Worktree\u2026"}));
    s.menuItem(menu, QStringLiteral("Remove Worktree\u2026"))->trigger();
    ASSERT_TRUE(s.areas.git.steps.questions().pendingRemoval());
    menu->close();
}

TEST(WorktreeRowView, AgentsGroupOpensOnClickSortsAndLosesItsDotOnReview) {
    WorktreeScreen s;
    s.show();
    AgentsGroupView* group = s.agents();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->agentCount(), 3);
    EXPECT_FALSE(group->isOpen());
    EXPECT_EQ(group->unseenIds(), (std::vector<std::string>{"shop--agent-a1b2c3d"}));
    // The count and the unseen ids are known while the group is closed; the row widgets exist only
    // once it is open.
    EXPECT_TRUE(group->rows().empty());

    // Clicks inside the header's rectangle, because the group's widget also holds the rows.
    QTest::mouseClick(group, Qt::LeftButton, {}, group->headerRect().center());
    s.settle();
    ASSERT_TRUE(group->isOpen());
    ASSERT_EQ(group->rows().size(), 3u);
    EXPECT_EQ(group->rows()[0]->worktree().name, "agent-a1b2c3d");
    EXPECT_EQ(group->rows()[0]->look().symbol, WorktreeRowLook::Symbol::Unseen);
    EXPECT_EQ(group->rows()[0]->look().title, QStringLiteral("fix/crash"));
    EXPECT_EQ(AgentDetail::line(group->rows()[0]->look().parts), QStringLiteral("viewed 2/5 \u00B7 quiet 15 min"));
    EXPECT_EQ(group->rows()[1]->worktree().name, "agent-2");

    QTest::mouseClick(group->rows()[0], Qt::LeftButton, {}, QPoint(60, 11));
    s.settle();
    EXPECT_EQ(s.reviewed, (std::vector<std::string>{"shop--agent-a1b2c3d"}));
    EXPECT_TRUE(group->unseenIds().empty());
    // The reviewed agent has lost its rank of 0, so the group sorts again and agent-2 moves up.
    EXPECT_EQ(group->rows()[0]->worktree().name, "agent-2");
}

TEST(WorktreeRowView, ANewSignalOpensAClosedGroupOnceAndOpenGroupsPoll) {
    WorktreeScreen s;
    // Marked as seen before show(), so the group starts with nothing unseen and stays closed.
    s.seen.insert("shop--agent-a1b2c3d");
    s.show();
    AgentsGroupView* group = s.agents();
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(group->isOpen());
    EXPECT_FALSE(group->pollRunning());

    auto list = s.areas.git.git.repoWorktrees("shop");
    // Index 3 is agent-2. Waiting counts as unseen because it is not Working and the id is not in
    // seen.
    list[3].signal = AgentSignal{State::Waiting, std::nullopt, listNow(s.areas.git.clock)};
    s.areas.git.git.setWorktrees("shop", list);
    s.settle();
    EXPECT_TRUE(group->isOpen());
    EXPECT_TRUE(group->pollRunning());

    // Closed again while still unseen: it stays closed.
    QTest::mouseClick(group, Qt::LeftButton, {}, group->headerRect().center());
    s.settle();
    EXPECT_FALSE(group->isOpen());
    EXPECT_FALSE(group->pollRunning());
    // Only the last change moves and the signal stays the same, so this update must not open the
    // group again.
    list[3].lastChange = listNow(s.areas.git.clock);
    s.areas.git.git.setWorktrees("shop", list);
    s.settle();
    EXPECT_FALSE(group->isOpen());

    // Open: 30 s later the worktrees are asked for once.
    QTest::mouseClick(group, Qt::LeftButton, {}, group->headerRect().center());
    s.settle();
    // Taken after the group has opened and settled, so loads caused by earlier steps do not count.
    const std::size_t before = s.worktreeLoads();
    s.areas.git.clock.advance(std::chrono::seconds(29));
    s.settle();
    EXPECT_EQ(s.worktreeLoads(), before);
    // 29 s and 1 s make the full 30 s, and exactly one more load is expected.
    s.areas.git.clock.advance(std::chrono::seconds(1));
    s.settle();
    EXPECT_EQ(s.worktreeLoads(), before + 1);
}

// The section's worktrees with a production database, the agents' group open with
// one unseen, one writing and one quiet agent, in both looks.
TEST(WorktreeRowViewScreenshots, WorktreesAndAgents) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // Set before the screen is built, so its widgets start out with these colours.
        QApplication::setPalette(ThemeController::palette(look));
        WorktreeScreen s;
        s.show(300);
        s.section->agentsOpen().setOpen("shop", true);
        s.settle();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Fits the picture to the content plus 8 pixels, but no higher than 600: a hint of 400
        // gives 408, a hint of 700 gives 600.
        s.view->resize(300, std::min(600, s.view->widget()->sizeHint().height() + 8));
        s.settle();
        EXPECT_TRUE(s.view->grab().save(QStringLiteral("%1/worktree-rows-%2.png").arg(folder, theme)));
    }
    // The palette belongs to the whole application, so the loop's last dark one must not reach
    // tests that run later.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
