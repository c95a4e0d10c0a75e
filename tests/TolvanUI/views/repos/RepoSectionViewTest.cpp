/*
 * Uses the repository section's view as a person would, over fake git reads, and checks the rows
 * it shows. RepoView fills the fakes, builds the section with its view, and finds rows by a string
 * key. After a click that folds or unfolds something, a test calls settle before looking rows up
 * again, because rows come and go with the folds. The hover and menu tests send Qt events straight
 * to a row, and the last test saves pictures of the section in both looks.
 */
#include "TolvanUI/views/repos/RepoSectionView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/repos/RepoBranchRows.h"
#include "TolvanUI/models/repos/RepoRowActions.h"
#include "TolvanUI/models/repos/RepoSection.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/repos/RepoRowView.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/support/RepoTestAreas.h"

namespace tolvan::ui::testing {
namespace {

// Counts that are not given stay unset, which differs from zero: "release" is 1 ahead and 0
// behind, while "main" has no counts.
GitRef repoViewBranch(std::string name, bool head = false, std::optional<std::int64_t> ahead = std::nullopt,
                      std::optional<std::int64_t> behind = std::nullopt) {
    GitRef r;
    r.name = std::move(name);
    r.isHead = head;
    r.ahead = ahead;
    r.behind = behind;
    r.subject = "Tip of " + r.name;
    r.date = "2026-12-10T10:00:00Z";
    return r;
}

GitStatusEntry repoViewEntry(std::string path, bool staged, bool untracked) {
    GitStatusEntry e;
    e.path = std::move(path);
    // An entry that is neither staged nor untracked counts as an unstaged change. The untracked
    // new.txt gets neither status, only the flag.
    if (staged) e.staged = GitFileChange::Status::Modified;
    else if (!untracked) e.unstaged = GitFileChange::Status::Modified;
    e.untracked = untracked;
    return e;
}

// The own box's project with the repositories shop (its main checkout on
// "feature", four branches, changes and two stashes) and api (folded).
struct RepoView {
    // Declared first and so destroyed last, because the section and its view are built on these
    // fakes.
    RepoTestAreas areas;
    // Not owned through this pointer: the constructor makes the view its parent, and the view
    // deletes it.
    RepoSection* section = nullptr;
    std::unique_ptr<RepoSectionView> view;
    std::map<std::string, std::vector<std::string>> stars{{"shop", {"main", "release"}}};

    RepoView() {
        FakeGitReads& git = areas.git.git;
        const std::vector<GitRepo> repos{GitRepo{"shop", "Shop", "/home/you/shop"},
                                         GitRepo{"api", "Api", "/home/you/api"}};
        // The project, its box and the git reads get the same two repositories, so the three
        // sources agree.
        areas.git.projects.projectRepos = areas.git.projects.boxRepos = git.repos = repos;
        areas.sidebar.setFold("api", false, SidebarFolds::List::Git);
        GitWorktree main;
        main.id = "shop";
        main.repo = "shop";
        main.name = "shop";
        main.path = "/home/you/shop";
        main.branch = "feature";
        main.isMain = true;
        git.setWorktrees("shop", {main});
        git.setRefs("shop", {repoViewBranch("main"), repoViewBranch("release", false, 1, 0),
                             repoViewBranch("feature", true, 2, 1), repoViewBranch("docs")});
        GitStatus status;
        status.branch = "feature";
        status.entries = {repoViewEntry("a.txt", false, false), repoViewEntry("b.txt", false, false),
                          repoViewEntry("new.txt", false, true), repoViewEntry("c.txt", true, false)};
        git.setStatus("shop", status);
        git.setStashes("shop", {GitStash{0, "On feature: try the cache", "2026-12-18T09:00:00Z", "abc"},
                                GitStash{1, "WIP on main: 1234567 fix", "2026-11-01T09:00:00Z", "def"}});
        auto* made = new RepoSection(areas.section());
        RepoSectionHooks hooks;
        // The hook reads stars through this object, so a RepoView must stay where it was
        // constructed. A repository without an entry, here api, has just "main" starred.
        hooks.starredBranches = [this](const std::string& repo) {
            const auto it = stars.find(repo);
            return it == stars.end() ? std::vector<std::string>{"main"} : it->second;
        };
        // The hooks are set before the view is made, so the first rows it builds can already use
        // them.
        made->setHooks(std::move(hooks));
        section = made;
        view = std::make_unique<RepoSectionView>(areas.areas(), *made, RepoSectionViews{});
        made->setParent(view.get());
        view->resize(300, 460);
        view->show();
        settle();
    }
    // Runs six rounds, since work finished in one round can start more that needs the next; each
    // also moves the manual clock on by a millisecond. The refresh follows once the reads have had
    // their turns, and the last pass lets the view take up the new rows.
    void settle() {
        for (int i = 0; i < 6; ++i) {
            ManualClock::drain();
            areas.git.clock.advance(std::chrono::milliseconds(1));
            QApplication::processEvents();
        }
        section->refresh();
        QApplication::processEvents();
    }
    // Gives null both when no row has the key and when the view found is of another type. The keys
    // used here are "r:" for a repository's header, "b:" for a branch, "st:" for the stashes
    // header and "sh:" with an index for one stash.
    RepoRowView* row(const char* key) const {
        return qobject_cast<RepoRowView*>(view->rowView(QString::fromUtf8(key)));
    }
};

TEST(RepoSectionView, AClickOnTheHeaderFoldsTheRepository) {
    RepoView v;
    RepoRowView* header = v.row("r:shop");
    ASSERT_NE(header, nullptr);
    ASSERT_NE(v.row("b:shopmain"), nullptr);
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(40, 11));
    v.settle();
    EXPECT_FALSE(v.areas.sidebar.folds().isOpen("shop", SidebarFolds::List::Git, true));
    EXPECT_EQ(v.row("b:shopmain"), nullptr);
    EXPECT_EQ(v.row("r:shop"), header);  // the header's view stays
}

TEST(RepoSectionView, TheStashesHeaderUnfoldsItsStashes) {
    RepoView v;
    ASSERT_NE(v.row("st:shop"), nullptr);
    // Stashes start folded: their header is there, but the rows below it are not made until it is
    // clicked.
    EXPECT_EQ(v.row("sh:shop:0"), nullptr);
    QTest::mouseClick(v.row("st:shop"), Qt::LeftButton, {}, QPoint(40, 11));
    v.settle();
    ASSERT_NE(v.row("sh:shop:0"), nullptr);
    // The stash message "On feature: try the cache" is taken apart: the text after the colon comes
    // first and the branch follows in parentheses.
    EXPECT_EQ(v.row("sh:shop:0")->row().title, "try the cache (feature)");
}

TEST(RepoSectionView, ABranchRowsMenuAndHoverButton) {
    RepoView v;
    RepoRowView* docs = v.row("b:shopdocs");
    ASSERT_NE(docs, nullptr);
    QStringList titles;
    // Queued before the event is sent, because a menu that runs its own event loop keeps sendEvent
    // from returning. The timer then fires inside that loop, reads the entries and closes the
    // menu. If no menu is found, titles stays empty and the checks below fail.
    QTimer::singleShot(0, [&] {
        if (auto* menu = docs->findChild<QMenu*>(QStringLiteral("repoRowMenu"))) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) titles << action->text();
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 11), docs->mapToGlobal(QPoint(40, 11)));
    QApplication::sendEvent(docs, &event);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(titles.contains(QStringLiteral("Switch shop to docs")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Star")));

    // Hover is set through the section's state here, with no pointer involved, so this checks that
    // the row follows the state.
    v.section->setHovered(QStringLiteral("b:shopdocs"), true);
    QApplication::processEvents();
    ASSERT_TRUE(v.row("b:shopdocs")->hoverButton()->isVisible());
    EXPECT_EQ(v.row("b:shopdocs")->hoverButton()->text(), "Switch");
    v.section->setHovered(QStringLiteral("b:shopdocs"), false);
    QApplication::processEvents();
    EXPECT_FALSE(v.row("b:shopdocs")->hoverButton()->isVisible());
}

// Takes the leave events of the rows, as X11 does while a menu holds the
// pointer: the crossings it reports then come as a grab's, which Qt drops.
class RepoRowLeavesDropped : public QObject {
public:
    // Returning true stops the event before the row sees it; events of other types pass through.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Leave; }
};

// While a row's menu is up it holds the pointer, and the row hears nothing of
// the pointer leaving it: a row the pointer is not over once the menu has
// gone is no longer hovered, and one it is still over stays hovered.
TEST(RepoSectionView, ARowsMenuThatClosesAwayFromTheRowLeavesItUnhovered) {
    RepoView v;
    // Both passes share one section, so the second also shows that a row left unhovered can be
    // hovered again.
    for (const bool pointerStays : {false, true}) {
        RepoRowView* docs = v.row("b:shopdocs");
        ASSERT_NE(docs, nullptr);
        RepoRowLeavesDropped dropped;
        docs->installEventFilter(&dropped);
        const QPoint inside(40, 11);
        // The cursor is really moved as well as the enter event sent: the event makes the row
        // hovered, and the cursor's position is what can still be asked for once the menu has
        // gone.
        QCursor::setPos(docs->mapToGlobal(inside));
        QEnterEvent enter(inside, inside, docs->mapToGlobal(inside));
        QApplication::sendEvent(docs, &enter);
        QApplication::processEvents();
        ASSERT_TRUE(docs->hoverButton()->isVisible());
        QTimer::singleShot(0, [&] {
            // The pointer moves before the menu closes, so its final place is known by the time
            // the row learns of the closing. The point is far below the row, which was entered at
            // a height of 11.
            if (!pointerStays) QCursor::setPos(docs->mapToGlobal(QPoint(40, 400)));
            if (auto* menu = docs->findChild<QMenu*>(QStringLiteral("repoRowMenu"))) menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, docs->mapToGlobal(inside));
        QApplication::sendEvent(docs, &event);
        // Several turns, so that the timer fires and work queued by the closing menu runs too.
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
        docs->removeEventFilter(&dropped);
        EXPECT_EQ(v.row("b:shopdocs")->hoverButton()->isVisible(), pointerStays) << pointerStays;
    }
}

TEST(RepoSectionView, AHeadersTrailingWidgetThatGrowsGetsItsNewWidth) {
    // The branch line shows a short text until the checkout's state loads,
    // then "Publish"; the row places it again at its new width.
    RepoView v;
    RepoRowView* header = v.row("r:shop");
    ASSERT_NE(header, nullptr);
    auto* trailing = new QLabel(QStringLiteral("…"));
    header->setTrailingWidget(trailing);
    // Places the label at its short width first, so that before is a laid-out value and not the
    // size of a new widget.
    QApplication::processEvents();
    const int before = trailing->width();
    trailing->setText(QStringLiteral("Publish the branch"));
    QApplication::processEvents();
    // Makes sure the new text really needs more room; otherwise the width check below could pass
    // without a new layout.
    EXPECT_GT(trailing->sizeHint().width(), before);
    EXPECT_EQ(trailing->width(), trailing->sizeHint().width());
    // QRect::right() is the last pixel inside, one less than left plus width. With a header 300
    // wide and a margin of 8, the label's last pixel is 300 - 8 - 1 = 291.
    EXPECT_EQ(trailing->geometry().right(), header->width() - 8 - 1);
}

TEST(RepoSectionViewScreenshots, RepositoriesBranchesChangesAndStashes) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // The palette is set before the view is made, so its widgets are built in the look being
        // pictured.
        QApplication::setPalette(ThemeController::palette(look));
        RepoView v;
        QTest::mouseClick(v.row("st:shop"), Qt::LeftButton, {}, QPoint(40, 11));
        v.settle();
        v.section->setHovered(QStringLiteral("b:shopdocs"), true);
        // The drag of main's star is started and moved over release but not dropped, so the
        // picture catches the section in the middle of a drag.
        v.section->branches().startStarDrag("shop", "main");
        v.section->branches().dropEntered("shop", "release");
        v.settle();
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Only the saving is checked; the picture is not compared with another one.
        EXPECT_TRUE(v.view->grab().save(QStringLiteral("%1/repo-section-%2.png").arg(folder, theme)));
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
