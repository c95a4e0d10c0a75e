/*
 * Saves a picture of each listed git dialog and sheet in the light and the dark look.
 * gitDialogsShots() describes every picture as a pair of functions: one puts a question record
 * into the view, the other finds the widget that came up for it. The test runs each pair on a new
 * GitDialogsView, settling in between so the widget exists before it is looked up, and then grabs
 * it to a PNG. Beyond the widget being there and the file being saved, nothing about the content
 * is checked.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>

#include "TolvanCore/text/TextMerge.h"
#include "TolvanUI/models/git/steps/ConflictMerges.h"
#include "TolvanUI/models/merge/FileMergeSession.h"
#include "TolvanUI/views/git/ConflictMergeWindow.h"
#include "TolvanUI/views/git/NewBranchSheet.h"
#include "TolvanUI/views/merge/FileMergeView.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/views/git/GitDialogsViewFixture.h"

namespace tolvan::ui::testing {
namespace {

using Dialog = GitDialogs::Dialog;

// state goes into the file name, so it must be unique or a later shot overwrites an earlier one.
// shown may return null when nothing came up, and the test checks for that.
struct GitDialogsShot {
    const char* state;
    std::function<void(GitDialogsView&)> ask;
    std::function<QWidget*(GitDialogsView&)> shown;
};

// The records built here are captured by value, because the functions run after this one has
// returned and its locals are gone.
std::vector<GitDialogsShot> gitDialogsShots() {
    // Returns a function, not a widget: the lookup has to wait until the question has been asked
    // and the view has settled.
    const auto alert = [](Dialog which) {
        return [which](GitDialogsView& v) -> QWidget* { return v.dialogs->shown(which); };
    };
    GitWorktree tree;
    tree.id = "shop--cart";
    tree.name = "cart";
    tree.path = "/home/you/src/shop-cart";
    tree.branch = "feature/cart";
    PendingPick pick;
    pick.checkout = "shop";
    pick.commit.hash = "3f9c2a1b0d";
    // The first seven characters of the hash, written out by hand; nothing here derives one from
    // the other.
    pick.commit.shortHash = "3f9c2a1";
    pick.commit.subject = "Round the order totals";
    pick.branch = "main";
    PendingDiscard discard;
    discard.checkout = "shop";
    discard.request.command = GitStageCommand::Discard;
    discard.request.paths = {"src/cart.cpp", "src/cart.h", "notes.md"};
    discard.newFiles = 1;
    TrustQuestion trust;
    trust.repo = GitRepo{"shop", "Shop", "/home/you/src/shop", true};
    // Two drivers from different scopes, one with a tab in its command, so the shot covers a list
    // and a control character.
    trust.drivers.drivers = {{"local", "filter.lfs.smudge", "git-lfs smudge -- %f"},
                             {"worktree", "diff.sqlite.textconv", "sqlite3 $1 .dump\t# tab"}};
    trust.drivers.fingerprint = "f1";
    GitConflict conflict;
    conflict.path = "assets/logo.png";
    conflict.binary = true;
    conflict.oursLabel = "main (3f9c2a1)";
    conflict.theirsLabel = "feature/cart (0a1b2c3)";
    CopyIgnoredDraft copy;
    copy.worktree = tree;
    copy.offer.from = "shop";
    copy.offer.more = 3;
    // The paths run from very short to one long enough to strain the layout, the numbers from 412
    // to 1'250'000, and the last flag takes both values.
    copy.offer.files = {{".env", 412, true},
                        {"config/settings.local.json", 2310, true},
                        {"very/deep/folder/structure/with/a/long/name/that/goes/"
                         "on/service.local.yaml",
                         1'250'000, false}};
    return {
        {"switch",
         [](GitDialogsView& v) {
             v.questions().setPendingSwitch(PendingSwitch{"shop", "feature/cart", 3});
         },
         alert(Dialog::Switch)},
        {"leave",
         [](GitDialogsView& v) {
             v.questions().setPendingLeave(PendingLeave{"shop", "main", 2, "0a1b2c3d"});
         },
         alert(Dialog::Leave)},
        {"rollback", [discard](GitDialogsView& v) { v.questions().setPendingDiscard(discard); },
         alert(Dialog::Rollback)},
        {"pick", [pick](GitDialogsView& v) { v.questions().setPendingPick(pick); }, alert(Dialog::Pick)},
        {"trust", [trust](GitDialogsView& v) { v.questions().setTrustQuestion(trust); }, alert(Dialog::Trust)},
        {"conflict-side",
         [conflict](GitDialogsView& v) {
             v.questions().setConflictPick(ConflictPick{"shop", conflict});
         },
         alert(Dialog::ConflictPick)},
        {"removal",
         [tree](GitDialogsView& v) {
             // The plain question about a worktree, with no reason given; the next shot is the
             // forced one, about a branch and with a reason text.
             v.questions().setPendingRemoval(PendingRemoval{tree, false, std::nullopt});
         },
         alert(Dialog::Removal)},
        {"removal-forced",
         [](GitDialogsView& v) {
             v.questions().setPendingRemoval(
                 PendingRemoval{PendingRemoval::Branch{"shop", "old"}, true,
                                std::string("old is not merged. Its commits are only in it.")});
         },
         alert(Dialog::Removal)},
        {"new-branch",
         [](GitDialogsView& v) {
             v.questions().setNewBranchDraft(NewBranchDraft{"shop", std::string("main"), false});
             // The sheet only exists once the record has been handled, so the view settles here,
             // before the typing; the test settles again afterwards.
             v.settle();
             auto* sheet = qobject_cast<NewBranchSheet*>(v.dialogs->shown(Dialog::NewBranch));
             // Typing a name shows the sheet as it looks in use. If no sheet came up this is
             // skipped, and the test's own null check reports it.
             if (sheet) QTest::keyClicks(sheet->nameField(), QStringLiteral("feature/totals"));
         },
         alert(Dialog::NewBranch)},
        {"stash",
         [](GitDialogsView& v) {
             // This sheet and the copy-ignored one are looked up through sheets(), not through the
             // Dialog values the alerts use.
             v.questions().setStashDraft(StashDraft{"shop", "wip on main"});
         },
         [](GitDialogsView& v) -> QWidget* { return v.dialogs->sheets().shown(GitSheets::Sheet::Stash); }},
        {"copy-ignored", [copy](GitDialogsView& v) { v.questions().setCopyIgnored(copy); },
         [](GitDialogsView& v) -> QWidget* { return v.dialogs->sheets().shown(GitSheets::Sheet::CopyIgnored); }},
        {"conflict-merge",
         [](GitDialogsView& v) {
             FileMergeSession::Labels labels{"Ours", "main", "Ours", "Theirs", "feature/cart", "Theirs"};
             // The arguments are the common text, ours and theirs. Both sides change the first
             // line in different ways and leave the other two alone, which gives one conflict with
             // agreed lines under it.
             auto session = std::make_shared<FileMergeSession>(
                 std::nullopt, labels,
                 TextMerge::merge("total = a + b\nround(total)\nprint(total)\n",
                                  "total = a + b + tax\nround(total)\nprint(total)\n",
                                  "total = sum(items)\nround(total)\nprint(total)\n"));
             ConflictMerge merge;
             merge.checkout = "shop";
             merge.path = "src/cart.py";
             merge.session = session;
             // Taken from the session itself, so the text as opened equals the present result and
             // nothing counts as edited yet.
             merge.opened = session->resultText().toStdString();
             // The error, the changed-on-disk flag and the disk note are all set together, so one
             // picture holds every message the window has to find room for.
             merge.error =
                 "cart.py changed on disk since the window opened. "
                 "Reload it (merge again, and what you "
                 "did here is lost) or overwrite it with this result.";
             merge.changedOnDisk = true;
             merge.diskNote = ConflictMerges::noMarkersNote(merge.path);
             v.questions().setConflictMerge(merge);
         },
         alert(Dialog::ConflictMerge)},
        {"conflict-merge-drop",
         [](GitDialogsView& v) {
             FileMergeSession::Labels labels{"Ours", "main", "Ours", "Theirs", "feature/cart", "Theirs"};
             auto session = std::make_shared<FileMergeSession>(std::nullopt, labels,
                                                               TextMerge::merge("a\nb\n", "a\nours\n", "a\ntheirs\n"));
             ConflictMerge merge;
             merge.checkout = "shop";
             merge.path = "src/cart.py";
             merge.session = session;
             merge.opened = session->resultText().toStdString();
             // Set straight on the record, so the question about dropping the merge comes up
             // without any edit or click on Cancel.
             merge.askCancel = true;
             v.questions().setConflictMerge(merge);
         },
         [](GitDialogsView& v) -> QWidget* {
             // The picture is of the question, not of the merge window it belongs to. Without a
             // window the result is null and the test's check fails.
             ConflictMergeWindow* window = v.dialogs->conflictMergeWindow();
             return window ? static_cast<QWidget*>(window->dropQuestion()) : nullptr;
         }},
    };
}

TEST(GitDialogsScreenshots, EveryDialogAndSheet) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // The look is set before the dialogs are made, as the program does.
        QApplication::setPalette(ThemeController::palette(look));
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const GitDialogsShot& shot : gitDialogsShots()) {
            // Names the shot in every failure below, which the loop would otherwise not tell.
            SCOPED_TRACE(shot.state);
            // A new view for each shot, so no question or typed text is carried over from the one
            // before.
            GitDialogsView v;
            shot.ask(v);
            v.settle();
            QWidget* shown = shot.shown(v);
            // An assertion that ends the test, since the lines below use the pointer.
            ASSERT_NE(shown, nullptr);
            // The new size has to be laid out before the grab, hence the second settle.
            shown->adjustSize();
            v.settle();
            // For example git-dialog-new-branch-dark.png. save() returns false when the file
            // cannot be written.
            EXPECT_TRUE(shown->grab().save(QStringLiteral("%1/git-dialog-%2-%3.png").arg(folder, shot.state, theme)));
        }
    }
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
