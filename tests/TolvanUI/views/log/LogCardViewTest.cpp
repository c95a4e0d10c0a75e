/*
 * Drives the whole log card with synthetic clicks and keys over a fake client and a fake clock.
 * LogView answers the reads, builds the card and records what the window's hooks receive, so the
 * tests can compare the model, the widgets and the recorded calls. Reads finish only when the test
 * lets them, so an action that starts one is followed by settle(), and by a clock advance where
 * the answers take time. The tests that change the application's palette put the light one back at
 * their end.
 */
#include "TolvanUI/views/log/LogCardView.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/log/LogListModel.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/log/CommitDetailView.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/models/log/LogCardFixture.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

using Parents = std::vector<std::string>;

// Holds the arguments of one openCommit call. No path means that the commit as a whole was opened,
// not one of its files.
struct Opened {
    std::string hash;
    std::optional<std::string> path;
    std::string label;
};

struct LogView {
    LogCard card;
    std::shared_ptr<WorkspaceCard> workspaceCard;
    LogCardModel* log = nullptr;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    RecordingSystemActions system;
    std::vector<Opened> opened;
    std::vector<std::pair<GitPick, GitCommit>> picks;
    std::optional<GitStatus> status;
    std::unique_ptr<LogCardView> view;

    explicit LogView(bool withPickHook = true) {
        // The pointer is taken before the model moves into workspaceCard. After the move
        // card.model is empty, so tests reach the model through log, which is valid as long as
        // workspaceCard keeps it.
        log = card.model.get();
        workspaceCard = std::make_shared<WorkspaceCard>(Uuid::random(), std::move(card.model), std::nullopt,
                                                        Timestamp{}, false, std::nullopt);
        // The hooks capture this, so a LogView has to stay where it was constructed. The status
        // hook reads the member at each call, which lets a test set a branch after construction.
        LogCardWindow window;
        window.mayWriteGit = [] { return true; };
        window.status = [this](const std::string&) { return status; };
        window.openCommit = [this](const std::string&, const std::string& hash, const std::optional<std::string>& path,
                                   const WorkspaceCard&, const std::string& label) {
            opened.push_back({hash, path, label});
        };
        // Without the hook askPick stays empty, and the card then offers no pick entries.
        if (withPickHook)
            window.askPick = [this](GitPick pick, LogCardModel&, const GitCommit& commit) {
                picks.emplace_back(pick, commit);
            };
        // Each commit names the next as its parent, so the history is one straight line of three
        // rows that ends in a root.
        card.client->answerAlways("log", logPage({logCommit("aaaaaaaaaa", Parents{"bbbbbbbbbb"}, "First"),
                                                  logCommit("bbbbbbbbbb", Parents{"cccccccccc"}, "Second"),
                                                  logCommit("cccccccccc", Parents{}, "Root")}));
        // The second argument of the call is the hash, and the answer repeats it in the subject.
        // The two parents make every detail a merge, although no row of the log has more than one
        // parent.
        card.client->respondAlways("commitDetail", [](const tolvan::testing::FakeCall& call) {
            const std::string hash = call.args.at(1);
            GitCommitDetail detail = logDetail(logCommit(hash, std::nullopt, "Subject of " + hash));
            detail.parents = {"p1p1p1p1p1", "p2p2p2p2p2"};
            GitFileChange file;
            file.path = "src/a.c";
            detail.files = {file};
            return detail;
        });
        view = std::make_unique<LogCardView>(*workspaceCard, *log, std::move(window),
                                             LogCardView::Services{*prefs, system, card.clock});
        view->resize(1000, 500);
        view->show();
        // The load is held in a variable while settle() runs it to its end.
        auto loading = log->load();
        settle();
    }
    void settle() {
        // The first drain finishes waiting work, the Qt events then update the widgets, and the
        // second drain finishes what those events started, such as a detail read after a
        // selection.
        card.drain();
        QCoreApplication::processEvents();
        card.drain();
    }
    // visualRect is in the viewport's coordinates, so clicks at this point must go to the viewport
    // and not to the list.
    QPoint rowCentre(int row) const { return view->list()->visualRect(view->list()->model()->index(row, 0)).center(); }
};

class LogPaints : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        // Returning false passes the event on, so the rows are still painted while they are
        // counted.
        return false;
    }
};

TEST(LogCardView, RowsPaintAndAClickSelectsAndShowsTheDetail) {
    LogView v;
    // Page 2 is the one with the rows; a failed load leads to page 0 instead.
    ASSERT_EQ(v.view->bodyPage(), 2);
    EXPECT_EQ(v.view->list()->model()->rowCount(), 3);
    EXPECT_EQ(v.view->countLabel()->text(), QStringLiteral("3 commits"));
    EXPECT_GT(v.view->graphColumns(), 0);
    LogPaints paints;
    v.view->list()->viewport()->installEventFilter(&paints);
    // repaint() paints before it returns, unlike update(), so the count can be read on the next
    // line.
    v.view->list()->viewport()->repaint();
    EXPECT_GT(paints.count, 0);

    QTest::mouseClick(v.view->list()->viewport(), Qt::LeftButton, {}, v.rowCentre(1));
    v.settle();
    EXPECT_EQ(v.log->selection().selected(), "bbbbbbbbbb");
    EXPECT_EQ(v.card.client->calls("commitDetail").back().args.at(1), "bbbbbbbbbb");
    v.view->detailView()->rebuild();
    EXPECT_EQ(v.view->detailView()->shows(), CommitDetailView::Shows::Detail);
    const auto labels = v.view->detailView()->findChildren<QLabel*>();
    // The note shortens each parent to eight characters, so p1p1p1p1p1 appears as p1p1p1p1.
    const bool noted = std::any_of(labels.begin(), labels.end(), [](const QLabel* l) {
        return l->text() == QStringLiteral("Merge of p1p1p1p1, p2p2p2p2. Files are against the first parent.");
    });
    EXPECT_TRUE(noted);

    // The primary action: Return on the selected row (or a double click).
    QTest::mouseClick(v.view->list()->viewport(), Qt::LeftButton, {}, v.rowCentre(2));
    v.view->list()->setFocus();
    QTest::keyClick(v.view->list(), Qt::Key_Return);
    v.settle();
    ASSERT_FALSE(v.opened.empty());
    EXPECT_EQ(v.opened.back().hash, "cccccccccc");
    // The label is the first eight characters of the hash and then the subject: cccccccccc with
    // "Root" gives "cccccccc Root".
    EXPECT_EQ(v.opened.back().label, "cccccccc Root");
    EXPECT_EQ(v.opened.back().path, std::nullopt);
}

TEST(LogCardView, PickEntriesCallTheWindowsHookAndAreOffWithoutOne) {
    {
        LogView v;
        GitStatus onMain;
        onMain.branch = "main";
        v.status = onMain;
        // The branch was set after the card was built, so the detail is rebuilt before its menu is
        // examined.
        v.view->detailView()->rebuild();
        QToolButton* more = v.view->detailView()->pickMenuButton();
        ASSERT_NE(more, nullptr);
        QMenu* menu = more->menu();
        // The menu is never opened on screen, so the signal is sent by hand to run whatever
        // prepares its entries.
        Q_EMIT menu->aboutToShow();
        const auto actions = menu->actions();
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ(actions[1]->text(), QStringLiteral("Cherry-pick onto main\u2026"));
        EXPECT_FALSE(actions[1]->isEnabled());  // the log shows the checkout's own branch
        ASSERT_TRUE(actions[0]->isEnabled());
        actions[0]->trigger();
        ASSERT_EQ(v.picks.size(), 1u);
        EXPECT_EQ(v.picks[0].first, GitPick::Revert);
        EXPECT_EQ(v.picks[0].second.hash, "aaaaaaaaaa");
        // The pick carries the commit as the log listed it, with its one parent, and not the
        // detail's p1 and p2.
        EXPECT_EQ(v.picks[0].second.parents, Parents{"bbbbbbbbbb"});

        QMenu rowMenu;
        // The menu is filled for the hash it is given, here the second row, while the first commit
        // is still the selected one. The first copy entry gives the whole hash, not the short
        // form.
        v.view->fillRowMenu(rowMenu, "bbbbbbbbbb");
        ASSERT_EQ(rowMenu.actions().size(), 6);  // open, two copies, divider, two picks
        rowMenu.actions()[1]->trigger();
        EXPECT_EQ(v.system.copied.back(), QStringLiteral("bbbbbbbbbb"));
    }
    // Without a hook the detail has no pick button at all, and the row menu loses its divider and
    // both picks: 6 - 3 = 3 entries.
    LogView bare(false);
    bare.view->detailView()->rebuild();
    EXPECT_EQ(bare.view->detailView()->pickMenuButton(), nullptr);
    QMenu rowMenu;
    bare.view->fillRowMenu(rowMenu, "bbbbbbbbbb");
    EXPECT_EQ(rowMenu.actions().size(), 3);
}

// Nothing is clicked in the list first, so this also shows that the newest commit is selected once
// the log has loaded.
TEST(LogCardView, OpeningAFileOfTheDetailPassesItsPath) {
    LogView v;
    v.view->detailView()->rebuild();
    QPushButton* file = nullptr;
    // The button's text has a state letter before the path, so only its end is compared.
    for (auto* button : v.view->detailView()->findChildren<QPushButton*>())
        if (button->text().endsWith(QStringLiteral("src/a.c"))) file = button;
    ASSERT_NE(file, nullptr);
    file->click();
    ASSERT_EQ(v.opened.size(), 1u);
    EXPECT_EQ(v.opened[0].hash, "aaaaaaaaaa");
    EXPECT_EQ(v.opened[0].path, "src/a.c");
}

TEST(LogCardView, TheHeaderSwitchesTheGraphAndIgnoresTheSameRef) {
    LogView v;
    EXPECT_EQ(v.view->graphButton()->toolTip(), QStringLiteral("Hide the graph"));
    v.view->toggleGraph();
    v.settle();
    EXPECT_EQ(v.view->graphColumns(), 0);
    EXPECT_EQ(v.view->graphButton()->toolTip(), QStringLiteral("Show the graph"));
    // The count is taken after the graph was switched, so only reads caused by the ref field can
    // change it.
    const std::size_t loads = v.card.client->callCount("log");
    // Spaces and tabs around a ref are dropped, so "  main\t" equals the ref already shown and
    // starts no read. An empty field starts none either.
    v.view->refField()->setText(QStringLiteral("  main\t"));
    v.view->commitRef();
    v.view->refField()->setText(QString());
    v.view->commitRef();
    v.settle();
    EXPECT_EQ(v.card.client->callCount("log"), loads);
    // A different ref is trimmed, stored in the filters and read exactly once.
    v.view->refField()->setText(QStringLiteral(" topic "));
    v.view->commitRef();
    v.settle();
    EXPECT_EQ(v.log->filters().ref(), "topic");
    EXPECT_EQ(v.card.client->callCount("log"), loads + 1);

    v.card.client->fail("log", tolvan::testing::FakeFailure::NotFound);
    auto failing = v.log->load();
    v.settle();
    EXPECT_EQ(v.view->bodyPage(), 0);
}
TEST(LogCardView, TheRefFieldShowsALongHashFromItsStart) {
    LogView v;
    const QString hash = QStringLiteral("1a816c0820acfa72ec228b6700a481c11c3d7c89");
    // The ref is set on the filters and not typed, so the field has to pick it up when the card is
    // shown again.
    v.log->filters().setRef(hash.toStdString());
    v.view->hide();
    v.view->show();
    v.settle();
    QLineEdit* field = v.view->refField();
    ASSERT_EQ(field->text(), hash);
    // In a field wide enough for the whole hash, the cursor's place would not decide which part is
    // visible, so the test requires a narrow one.
    ASSERT_LT(field->width(), field->fontMetrics().horizontalAdvance(hash)) << "the hash must not fit";
    EXPECT_EQ(field->cursorPosition(), 0);

    // Typed, then left for the search field.
    QApplication::setActiveWindow(v.view.get());
    field->setFocus();
    field->selectAll();
    // Typing leaves the cursor after the last character, which scrolls the start out of sight.
    // Losing the focus must bring it back to 0.
    QTest::keyClicks(field, hash);
    ASSERT_EQ(field->cursorPosition(), hash.size());
    v.view->searchField()->setFocus();
    ASSERT_TRUE(v.view->searchField()->hasFocus());
    EXPECT_EQ(field->cursorPosition(), 0);
}

TEST(LogCardView, EndOnTheListLoadsEveryPageAndSelectsTheOldestCommit) {
    LogView v;
    // The three pages follow one another: 500 from 0, 500 from 500 and 200 from 1000, together the
    // 1200 commits of the whole log.
    v.card.client->answer("log", logPage(logLine(0, 500, 1200)));
    v.card.client->answer("log", logPage(logLine(500, 500, 1200)));
    v.card.client->answer("log", logPage(logLine(1000, 200, 1200)));
    auto loading = v.log->load();
    v.settle();
    ASSERT_EQ(v.log->commits().size(), 500u);
    ASSERT_TRUE(v.log->moreToLoad());
    v.view->list()->setFocus();
    QTest::keyClick(v.view->list(), Qt::Key_End);
    // One key press has to fetch the two remaining pages in turn, so the work is given two rounds
    // to finish.
    v.settle();
    v.settle();
    EXPECT_EQ(v.log->commits().size(), 1200u);
    EXPECT_EQ(v.log->selection().selected(), v.log->commits().back().hash);
}

// End on a long log, then the scroll bar's thumb dragged to 40 % one small
// move at a time while every read outlasts many moves: the rows on screen
// where the drag ends arrive, with nothing more to do.
TEST(LogCardView, TheRowsWhereADragOfTheScrollBarEndsArrive) {
    LogView v;
    const int total = 99'000;
    answerFromHistory(*v.card.client, total, {400});
    auto loading = v.log->load();
    // The answers take time on the fake clock, so it must move on before the first page can
    // arrive.
    v.card.clock.advance(std::chrono::seconds(5));
    v.settle();
    QListView* list = v.view->list();
    // The model has a row for every commit from the start, loaded or not. A row that is not loaded
    // yet has an empty hash, which the last loop looks for.
    ASSERT_EQ(list->model()->rowCount(), total);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QScrollBar* bar = list->verticalScrollBar();
    const int from = bar->maximum();
    const int to = from * 40 / 100;
    const int steps = 60;
    for (int step = 1; step <= steps; ++step) {
        // Multiplying before dividing keeps the steps even and ends exactly on the target: from
        // 1000 to 400, step 1 gives 990 and step 60 gives 400.
        bar->setValue(from - (from - to) * step / steps);
        // Sixty moves of 16 ms make a drag of 960 ms, with the card working between the moves as
        // it would under a real hand.
        v.card.clock.advance(std::chrono::milliseconds(16));
        v.settle();
    }
    v.card.clock.advance(std::chrono::seconds(10));
    v.settle();
    // Rows that arrive must not move the scroll bar, or the rows checked below would not be those
    // where the drag ended.
    ASSERT_EQ(bar->value(), to);
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    const QModelIndex bottom = list->indexAt(QPoint(1, list->viewport()->height() - 2));
    ASSERT_TRUE(top.isValid() && bottom.isValid());
    // 40 % of 99'000 is about row 39'600, so this bound shows that the view is far from both the
    // first page and the end.
    EXPECT_GT(top.row(), 30'000);
    for (int row = top.row(); row <= bottom.row(); ++row)
        EXPECT_FALSE(list->model()->index(row, 0).data(LogListModel::HashRole).toString().isEmpty()) << row;
}

TEST(LogCardView, TheDetailFollowsALookChosenAfterTheCardWasMade) {
    // The palette belongs to the whole application, so the test sets its starting look itself and
    // does not rely on what an earlier test left.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
    LogView v;
    QTest::mouseClick(v.view->list()->viewport(), Qt::LeftButton, {}, v.rowCentre(1));
    v.settle();
    QApplication::setPalette(ThemeController::palette(Appearance::Dark));
    v.settle();
    CommitDetailView* detail = v.view->detailView();
    EXPECT_TRUE(Palette::isDark(detail));
    ASSERT_EQ(detail->shows(), CommitDetailView::Shows::Detail);
    // The texts were built again in the dark look's colours.
    const QColor ink = Palette::color(PaletteRole::Ink, true);
    const auto labels = detail->findChildren<QLabel*>();
    // Both the text and the colour must match: a label that kept its light colour after the change
    // would have the right subject but fail here.
    const bool darkSubject = std::any_of(labels.begin(), labels.end(), [&](const QLabel* l) {
        return l->text() == QStringLiteral("Subject of bbbbbbbbbb") && l->palette().color(QPalette::WindowText) == ink;
    });
    EXPECT_TRUE(darkSubject);
    // Nothing in the detail but its 1-pixel rules covers the panel with a
    // colour of its own.
    for (const QWidget* w : detail->findChildren<QWidget*>()) {
        if (qobject_cast<const QAbstractButton*>(w) || w->maximumHeight() == 1) continue;
        SCOPED_TRACE(w->metaObject()->className());
        // isVisibleTo leaves out widgets hidden inside the detail, whose background could not
        // cover the panel.
        EXPECT_FALSE(w->autoFillBackground() && w->isVisibleTo(detail));
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

// A history with a branch merged back, its graph and a commit's detail, in
// both looks, for a person to look at.
TEST(LogCardViewScreenshots, GraphAndDetail) {
    // The macro must expand to a string literal, since QStringLiteral accepts nothing else. The
    // folder is created if it does not exist.
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // The look is set before the card is made, as the program does.
        QApplication::setPalette(ThemeController::palette(look));
        LogView v;
        // These commits replace the three from the constructor, so the log is loaded again. Both
        // sides of the merge lead back to c0c0c0c0c0, one through a single commit and the other
        // through two.
        v.card.client->answerAlways(
            "log", logPage({logCommit("m0m0m0m0m0", Parents{"a1a1a1a1a1", "b1b1b1b1b1"}, "Merge branch 'totals'"),
                            logCommit("a1a1a1a1a1", Parents{"c0c0c0c0c0"}, "Round the order totals"),
                            logCommit("b1b1b1b1b1", Parents{"b0b0b0b0b0"}, "Show totals in the cart"),
                            logCommit("b0b0b0b0b0", Parents{"c0c0c0c0c0"}, "Add a totals column"),
                            logCommit("c0c0c0c0c0", Parents{"r0r0r0r0r0"}, "Customers by city"),
                            logCommit("r0r0r0r0r0", Parents{}, "First commit")}));
        auto loading = v.log->load();
        v.settle();
        // Row 2 is b1b1b1b1b1, on the side that was merged in, so the picture has its selection on
        // the branch.
        QTest::mouseClick(v.view->list()->viewport(), Qt::LeftButton, {}, v.rowCentre(2));
        v.settle();
        v.view->detailView()->rebuild();
        v.view->resize(1000, 420);
        // The new size is laid out before grab() draws the card; the picture is then saved under
        // the look's name, such as log-card-dark.png.
        QApplication::processEvents();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(v.view->grab().save(QStringLiteral("%1/log-card-%2.png").arg(folder, theme)));
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
