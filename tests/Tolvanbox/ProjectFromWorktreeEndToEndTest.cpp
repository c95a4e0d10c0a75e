// "New Project from Folder…" on a linked worktree, through the real window
// over the program's in-process box, in every state git can stop in or
// stand in (tests/support/GitCheckoutStates, each made in a linked worktree
// whose main checkout stands clean): the project the window moves to works
// in the folder that was picked, so its sidebar marks that worktree, and
// the status bar and the changes card read that worktree's state, not the
// main checkout's.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/repos/RepoSection.h"
#include "TolvanUI/models/sidebar/ProjectPickerMenu.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/diff/CommitBox.h"
#include "TolvanUI/views/diff/DiffCardView.h"
#include "TolvanUI/views/diff/OperationBar.h"
#include "TolvanUI/views/git/RepoBranch.h"
#include "TolvanUI/views/repos/RepoRowView.h"
#include "TolvanUI/views/repos/RepoSectionView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/sidebar/ProjectPicker.h"
#include "tests/TolvanUI/support/FileDialogAnswer.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/Tolvanbox/support/VisibleText.h"
#include "tests/support/GitCheckoutStates.h"
#include "tests/support/GitSandbox.h"

namespace tolvan::ui {
namespace {

namespace fs = std::filesystem;
using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;
using Strings = std::vector<std::string>;

std::string str(const QString& s) { return s.toStdString(); }

// The repository's worktree rows as they read: the marked one (the
// checkout in use) with "*", each with its branch or commit.
Strings worktreeLines(const RepoSectionView& view, const std::string& repoId) {
    // Lines keep the section's row order, and the comparison depends on it. A current row titled
    // "merge" with trailing "main" becomes "* merge | main".
    Strings out;
    for (const RepoRow& row : view.section().rows()) {
        if (row.repoId != repoId || row.kind != RepoRow::Kind::Worktree) continue;
        auto* rowView = view.rowView(row.key);
        // A row without a visible widget stays in the list with a suffix, so a failure tells a
        // hidden row from one the model never had.
        const bool shown = rowView && rowView->isVisible();
        out.push_back(std::string(row.current ? "* " : "  ") + str(row.title) + " | " + str(row.trailing) +
                      (shown ? "" : " (not shown)"));
    }
    return out;
}

// The repository's header row as it reads: its name and its branch line.
std::string headerLine(const RepoSectionView& view, const std::string& repoId) {
    for (const RepoRow& row : view.section().rows()) {
        if (row.repoId != repoId || row.kind != RepoRow::Kind::Header) continue;
        auto* rowView = qobject_cast<RepoRowView*>(view.rowView(row.key));
        if (!rowView || !rowView->isVisible()) return str(row.title) + " (not shown)";
        // The model's trailing text is only the fallback. When the row carries a RepoBranch, the
        // text comes from that widget: its label first, then a button with text, and last the sync
        // title with the badge appended directly.
        std::string trailing = str(row.trailing);
        if (auto* branch = qobject_cast<RepoBranch*>(rowView->trailingWidget())) {
            if (branch->label()) trailing = str(branch->label()->text());
            else if (branch->button() && !branch->button()->text().isEmpty()) trailing = str(branch->button()->text());
            else trailing = str(branch->state().syncTitle + branch->state().badge.value_or(QString()));
        }
        return str(row.title) + (trailing.empty() ? "" : " | " + trailing);
    }
    // No header row for this repository; the marker makes the comparison fail with readable text.
    return "(none)";
}

// Clicks the picker and, in the menu it opens, the entry `id` where it stands.
bool clickPickerEntry(ProjectPicker* picker, const QString& id) {
    // The callback writes this local by reference, so it has to run before the function returns.
    // The timer is therefore set before the click, and the callback works on the menu while that
    // click is still being handled.
    bool found = false;
    QTimer::singleShot(0, picker, [picker, id, &found] {
        QMenu* menu = picker->pickerMenu();
        QAction* action = menu->findChild<QAction*>(id);
        // A missing or disabled entry closes the menu and leaves found false, so the caller's
        // assertion fails instead of an open menu holding up the test.
        if (!action || !action->isEnabled()) {
            menu->hide();
            return;
        }
        found = true;
        // A mouse click at the entry's own rectangle, not action->trigger(), so the entry must
        // also be laid out where a user can hit it.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        if (menu->isVisible()) menu->hide();
    });
    QTest::mouseClick(picker, Qt::LeftButton);
    return found;
}

// Returns the first visible descendant of the type, or nullptr. Visibility is tested because a
// view can still exist as a child while hidden.
template <typename View>
View* shownView(const QWidget& window) {
    for (View* v : window.findChildren<View*>())
        if (v->isVisible()) return v;
    return nullptr;
}

// Everything read for one state, used for both the expected and the actual side. The table fills
// it by position, so reordering the fields would put its strings in the wrong places.
struct Seen {
    std::string checkout;  // the checkout in use, after the repository's id
    std::string header;    // the repository's row with its branch line
    Strings worktrees;
    std::string bar;    // the status bar's branch piece
    std::string strip;  // the changes card's operation bar, and whether the commit box shows
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Seen's namespace; without
// it a mismatch would print as raw bytes.
void PrintTo(const Seen& s, std::ostream* os) {
    *os << "\n  checkout: \"" << s.checkout << "\"\n  header: \"" << s.header << "\"\n  worktrees:";
    for (const std::string& l : s.worktrees) *os << "\n    \"" << l << "\"";
    *os << "\n  bar: \"" << s.bar << "\"\n  strip: \"" << s.strip << "\"";
}

// One window goes through all the states in turn, so each pass starts from the project the
// previous one left open and must close its own card before the next.
TEST(ProjectFromWorktree, TheWindowWorksInThePickedWorktreeInEveryState) {
    tolvan::testing::GitSandbox sandbox;
    const auto states = tolvan::testing::gitCheckoutStates();
    // Used both to create the checkouts and to pick them in the dialog, so the two agree on the
    // path for each index.
    auto folderOf = [&](std::size_t i) {
        return sandbox.root() / "states" / tolvan::testing::gitCheckoutStateFolder(states[i].name);
    };
    tolvan::testing::makeLinkedGitCheckoutStates(sandbox, folderOf);

    ShellWindow run(sandbox.root() / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    auto* picker = window->findChild<ProjectPicker*>();
    ASSERT_NE(picker, nullptr);
    auto* sidebar = window->findChild<RepoSectionView*>();
    ASSERT_NE(sidebar, nullptr);

    // clang-format off
    const struct {
        // Must equal the state's name at the same index; the loop asserts this, so a reordered
        // list stops the test instead of comparing against another state's row.
        const char* state;
        // The commit ids are literals, so the sandbox's commits must come out with the same
        // content, names and dates on every run. In the "rebase --apply" row the folder keeps
        // three dashes, "rebase---apply", while the checkout suffix is "--rebase-apply".
        Seen seen;
    } expected[] = {
        {"merge",
         {"--merge", "merge-main | Merge · 1 !", {"  merge-main | trunk", "* merge | main"}, "merge · main merge", "Merge stopped · 1 conflicted:"}},
        {"rebase",
         {"--rebase", "rebase-main | Rebase · 1 !", {"  rebase-main | trunk", "* rebase | c1209fb4"}, "rebase · c1209fb4 rebase", "Rebase stopped · 1 conflicted:"}},
        {"rebase --apply",
         {"--rebase-apply", "rebase---apply-main | Rebase · 1 !", {"  rebase---apply-main | trunk", "* rebase---apply | c1209fb4"}, "rebase---apply · c1209fb4 rebase", "Rebase stopped · 1 conflicted:"}},
        {"cherry-pick",
         {"--cherry-pick", "cherry-pick-main | Cherry-pick · 1 !", {"  cherry-pick-main | trunk", "* cherry-pick | main"}, "cherry-pick · main cherry-pick", "Cherry-pick stopped · 1 conflicted: | commit box"}},
        {"revert",
         {"--revert", "revert-main | Revert · 1 !", {"  revert-main | trunk", "* revert | main"}, "revert · main revert", "Revert stopped · 1 conflicted: | commit box"}},
        {"stash apply",
         {"--stash-apply", "stash-apply-main | Unmerged · 1 !", {"  stash-apply-main | trunk", "* stash-apply | main"}, "stash-apply · main unmerged", "commit box"}},
        {"deleted by one side",
         {"--deleted-by-one-side", "deleted-by-one-side-main | Merge · 1 !", {"  deleted-by-one-side-main | trunk", "* deleted-by-one-side | main"}, "deleted-by-one-side · main merge", "Merge stopped · 1 conflicted:"}},
        {"deleted by us",
         {"--deleted-by-us", "deleted-by-us-main | Merge · 1 !", {"  deleted-by-us-main | trunk", "* deleted-by-us | main"}, "deleted-by-us · main merge", "Merge stopped · 1 conflicted:"}},
        {"added by one side",
         {"--added-by-one-side", "added-by-one-side-main | Merge · 3 !", {"  added-by-one-side-main | trunk", "* added-by-one-side | main"}, "added-by-one-side · main merge", "Merge stopped · 3 conflicted:"}},
        {"renamed on both sides",
         {"--renamed-on-both-sides", "renamed-on-both-sides-main | Merge · 3 !", {"  renamed-on-both-sides-main | trunk", "* renamed-on-both-sides | main"}, "renamed-on-both-sides · main merge", "Merge stopped · 3 conflicted:"}},
        {"detached",
         {"--detached", "detached-main | No remote", {"  detached-main | trunk", "* detached | 6789ed21"}, "detached · 6789ed21", "commit box"}},
        {"detached at a tag",
         {"--detached-at-a-tag", "detached-at-a-tag-main | No remote", {"  detached-at-a-tag-main | trunk", "* detached-at-a-tag | 6789ed21"}, "detached-at-a-tag · HEAD detached at v3.0.0", "commit box"}},
        {"edit stop",
         {"--edit-stop", "edit-stop-main | Rebase", {"  edit-stop-main | trunk", "* edit-stop | c1209fb4"}, "edit-stop · c1209fb4 rebase", "Rebase stopped to edit c1209fb · Stage or stash 1 unstaged file, then continue | commit box"}},
        {"unborn",
         {"--unborn", "unborn-main | No remote", {"  unborn-main | trunk", "* unborn | main"}, "unborn · main", "commit box"}},
        {"shallow",
         {"--shallow", "shallow-main | Fetch", {"  shallow-main | trunk", "* shallow | main"}, "shallow · main", "commit box"}},
        {"sparse",
         {"--sparse", "sparse-main | No remote", {"  sparse-main | trunk", "* sparse | main"}, "sparse · main", "commit box"}},
        {"dirty submodule",
         {"--dirty-submodule", "dirty-submodule-main | No remote", {"  dirty-submodule-main | trunk", "* dirty-submodule | main"}, "dirty-submodule · main", "commit box"}},
        {"bisect",
         {"--bisect", "bisect-main | Bisect", {"  bisect-main | trunk", "* bisect | c1209fb4"}, "bisect · c1209fb4 bisecting", "commit box"}},
    };
    // clang-format on
    ASSERT_EQ(std::size(expected), states.size());

    for (std::size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(states[i].name);
        ASSERT_EQ(std::string(expected[i].state), states[i].name);
        const fs::path folder = folderOf(i);
        // Remembered because the project id changes only later, after the dialog is answered; the
        // wait below looks for any id other than this one.
        const std::optional<std::string> before = model.projectList().projectId();
        ASSERT_TRUE(clickPickerEntry(picker, QString::fromLatin1(ProjectPickerMenu::kNewFromFolder)));
        ASSERT_TRUE(eventually([] { return tolvan::testing::openFileDialog() != nullptr; }));
        ASSERT_TRUE(tolvan::testing::chooseInFileDialog(QString::fromStdString(folder.string())));
        ASSERT_TRUE(eventually([&] { return model.projectList().projectId() != before; }));

        // The project's one repository is the worktree's, registered by its
        // main checkout; the checkout in use is the picked folder.
        ASSERT_TRUE(eventually([&] { return model.projectList().repos().size() == 1; }));
        // A copy, so the id and path stay valid for the rest of the pass even if the project list
        // reloads.
        const GitRepo repo = model.projectList().repos().front();
        // The main checkout is the picked folder's sibling with "-main" added: picking
        // states/merge gives states/merge-main.
        EXPECT_EQ(repo.path, canonicalPath((folder.parent_path() / (folder.filename().string() + "-main")).string()));
        Seen seen;
        // The result is deliberately not asserted. If the window stays on the main checkout, the
        // suffix below is empty and the final comparison reports it along with the other pieces.
        eventually([&] { return model.git().activeCheckout(repo.id) != repo.id; }, 10'000);
        const std::string checkout = model.git().activeCheckout(repo.id);
        // The checkout id is the repository id plus a suffix, such as "--merge"; cutting the id
        // off leaves text that can stand in the table.
        seen.checkout = checkout.substr(repo.id.size());
        ASSERT_TRUE(eventually([&] { return model.git().repoStatus(checkout).has_value(); }));

        const auto card = model.gitSteps().runner().openChanges(checkout);
        DiffCardView* view = nullptr;
        // Looks the view up again on each poll and waits until it leaves its progress page, so the
        // bar and commit box are read from the loaded card.
        ASSERT_TRUE(eventually([&] {
            view = shownView<DiffCardView>(*window);
            return view && view->shows() != DiffCardView::Shows::Progress;
        }));
        QCoreApplication::processEvents();
        if (view->operationBar()->isVisible()) seen.strip = str(view->operationBar()->stateLabel()->text());
        // The separator appears only after bar text: a stopped cherry-pick gives "Cherry-pick
        // stopped · 1 conflicted: | commit box", a stash apply just "commit box", and a merge only
        // its bar text.
        if (view->commitBox()->isVisible()) seen.strip += (seen.strip.empty() ? "" : " | ") + std::string("commit box");
        if (auto* piece = window->findChild<QWidget*>(QStringLiteral("branchPiece")))
            seen.bar = tolvan::testing::visibleLabelsText(piece);
        model.workspace().close(card->id());
        // Without this wait the next pass could find this state's card through shownView and read
        // its strip.
        ASSERT_TRUE(eventually([&] { return !shownView<DiffCardView>(*window); }));

        const Seen& want = expected[i].seen;
        // Gives the sidebar up to two seconds to reach the expected text, again without asserting.
        // The rows are then read afresh, so a mismatch shows what they really say.
        eventually(
            [&] {
                return worktreeLines(*sidebar, repo.id) == want.worktrees &&
                       headerLine(*sidebar, repo.id) == want.header;
            },
            2'000);
        seen.worktrees = worktreeLines(*sidebar, repo.id);
        seen.header = headerLine(*sidebar, repo.id);
        // EXPECT lets the remaining states run after a mismatch, while the ASSERTs above end the
        // test where later steps could not go on.
        EXPECT_EQ(seen, want);
    }
}

}  // namespace
}  // namespace tolvan::ui
