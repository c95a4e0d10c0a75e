/*
 * Tests that git questions and their dialogs stay in step in both directions. Setting a record on
 * GitQuestions and settling must bring up its dialog; answering must clear the record and pass on
 * exactly what was presented, either to the fixture's lists (picks, removals, trusts) or as a call
 * on the steps. Cancel, Escape and clearing the record from outside must close the dialog without
 * an answer. The view only follows a change after settle(), so the tests call it between setting a
 * record and looking for its dialog.
 */
#include "TolvanUI/views/git/GitDialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "TolvanUI/models/git/questions/GitAlert.h"
#include "TolvanUI/models/git/questions/GitDialogTexts.h"
#include "TolvanUI/views/git/NewBranchSheet.h"
#include "tests/TolvanUI/views/git/GitDialogsViewFixture.h"

namespace tolvan::ui::testing {
namespace {

using Dialog = GitDialogs::Dialog;

// Everything follows from the name: "cart" gives the id "shop--cart", the path "/home/you/cart"
// and the branch "cart".
GitWorktree gitDialogsTree(const std::string& name) {
    GitWorktree tree;
    tree.id = "shop--" + name;
    tree.name = name;
    tree.path = "/home/you/" + name;
    tree.branch = name;
    return tree;
}

PendingPick gitDialogsPick(const std::string& hash) {
    PendingPick pick;
    pick.checkout = "shop";
    pick.commit.hash = hash;
    // "1234567890" becomes "1234567", the form the alert's title shows. substr gives the whole
    // string when the hash is shorter than seven.
    pick.commit.shortHash = hash.substr(0, 7);
    pick.commit.subject = "Round the totals";
    pick.branch = "main";
    return pick;
}

// trustedBefore decides whether the alert offers Stop Trusting: tests that press that button need
// true, and with false it must not be there.
TrustQuestion gitDialogsTrust(bool trustedBefore) {
    TrustQuestion question;
    question.repo = GitRepo{"shop", "Shop", "/home/you/shop", trustedBefore};
    // The command holds markup and a right-to-left override, for the test on escaping. The literal
    // is split after \xAE because a hex escape takes every hex digit that follows, and the "e" of
    // "evil" is one.
    question.drivers.drivers = {{"local", "filter.x.smudge",
                                 "<b>run</b> \xE2\x80\xAE"
                                 "evil"}};
    question.drivers.fingerprint = "f1";
    return question;
}

// Each question's alert, raised by its record, to run through the same steps.
struct AlertCase {
    const char* name;
    Dialog dialog;
    std::function<void(GitQuestions&)> ask;
    // Tells whether the record is still held, so one test can check the clearing for every kind of
    // question.
    std::function<bool(const GitQuestions&)> asked;
    QString title;
    bool destructive;  // Cancel is the default
};

// The titles come from the records' values: the 2 in PendingSwitch gives "2 uncommitted files",
// the 1 in PendingLeave the singular "1 commit is on no branch". The records are captured by
// value, since the functions outlive this one's locals.
std::vector<AlertCase> gitDialogsCases() {
    GitConflict conflict;
    conflict.path = "img/logo.png";
    conflict.binary = true;
    PendingDiscard discard;
    discard.checkout = "shop";
    // With a single path the title names the file without its folder: "src/a.cpp" gives "Rollback
    // a.cpp?".
    discard.request.paths = {"src/a.cpp"};
    return {
        {"switch", Dialog::Switch,
         [](GitQuestions& q) {
             q.setPendingSwitch(PendingSwitch{"shop", "cart", 2});
         },
         [](const GitQuestions& q) { return q.pendingSwitch().has_value(); }, "2 uncommitted files", false},
        {"leave", Dialog::Leave,
         [](GitQuestions& q) {
             q.setPendingLeave(PendingLeave{"shop", "main", 1, "0a1b2c3d"});
         },
         [](const GitQuestions& q) { return q.pendingLeave().has_value(); }, "1 commit is on no branch", true},
        {"rollback", Dialog::Rollback, [discard](GitQuestions& q) { q.setPendingDiscard(discard); },
         [](const GitQuestions& q) { return q.pendingDiscard().has_value(); }, "Rollback a.cpp?", true},
        {"pick", Dialog::Pick, [](GitQuestions& q) { q.setPendingPick(gitDialogsPick("1234567890")); },
         [](const GitQuestions& q) { return q.pendingPick().has_value(); },
         "Cherry-pick 1234567 \u201CRound the totals\u201D onto main?", false},
        {"trust", Dialog::Trust, [](GitQuestions& q) { q.setTrustQuestion(gitDialogsTrust(true)); },
         [](const GitQuestions& q) { return q.trustQuestion().has_value(); }, "Trust Shop's own filters?", true},
        {"conflict side", Dialog::ConflictPick,
         [conflict](GitQuestions& q) {
             q.setConflictPick(ConflictPick{"shop", conflict});
         },
         [](const GitQuestions& q) { return q.conflictPick().has_value(); }, "Take a side in logo.png", false},
        {"removal", Dialog::Removal,
         [](GitQuestions& q) {
             q.setPendingRemoval(PendingRemoval{gitDialogsTree("cart"), false, std::nullopt});
         },
         [](const GitQuestions& q) { return q.pendingRemoval().has_value(); }, "Remove the worktree cart?", true},
    };
}

// Runs each case twice on a new view, once clicking Cancel and once pressing Escape, and expects
// the same end: record cleared, alert gone, no answer and no write.
TEST(GitDialogs, EachQuestionShowsItsAlertAndCancelOrEscapeOnlyClears) {
    for (const AlertCase& c : gitDialogsCases()) {
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (escape ? " escape" : " cancel"));
            GitDialogsView v;
            c.ask(v.questions());
            v.settle();
            QMessageBox* box = v.alert(c.dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->text(), c.title);
            // Window modal blocks only the window the question belongs to, not the whole
            // application.
            EXPECT_EQ(box->windowModality(), Qt::WindowModal);
            QAbstractButton* cancel = GitAlertBox::button(box, QString::fromLatin1(GitAlert::kCancel));
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(box->escapeButton(), cancel);
            // Compares two truths, so it fails both ways: a destructive alert must default to
            // Cancel, and any other must not.
            EXPECT_EQ(box->defaultButton() == cancel, c.destructive);
            if (escape) QTest::keyClick(box, Qt::Key_Escape);
            else QTest::mouseClick(cancel, Qt::LeftButton);
            v.settle();
            // An empty record alone would not prove a cancel, as answering clears it too. The
            // answer count and the writes below tell the two apart.
            EXPECT_FALSE(c.asked(v.questions()));
            EXPECT_EQ(v.dialogs->shown(c.dialog), nullptr);
            EXPECT_EQ(v.answers(), 0u);
            EXPECT_TRUE(v.writes().empty());
        }
    }
}

// Return presses a message box's default button, so this shows what the Cancel default is for: a
// hasty Return deletes nothing. The table above covers removing a worktree; this one asks about a
// branch.
TEST(GitDialogs, ReturnOnADestructiveQuestionIsCancel) {
    GitDialogsView v;
    v.questions().setPendingRemoval(PendingRemoval{PendingRemoval::Branch{"shop", "old"}, false, std::nullopt});
    v.settle();
    QMessageBox* box = v.alert(Dialog::Removal);
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
    v.settle();
    EXPECT_FALSE(v.questions().pendingRemoval());
    EXPECT_TRUE(v.removals.empty());
}

// Presses the answering button on several alerts and compares what reached the fixture with the
// record that was set, field for field. One view serves all of them in turn, so each part must
// leave its question cleared for the next.
TEST(GitDialogs, AnswersGetThePresentedRecord) {
    GitDialogsView v;
    const PendingPick pick = gitDialogsPick("1234567890");
    v.questions().setPendingPick(pick);
    v.settle();
    ASSERT_TRUE(v.press(Dialog::Pick, GitDialogTexts::kPick));
    ASSERT_EQ(v.picks.size(), 1u);
    EXPECT_EQ(v.picks[0], pick);
    EXPECT_FALSE(v.questions().pendingPick());

    // A forced removal with its reason: the title says what is in the way, the reason goes into
    // the smaller text, and the confirming button is renamed.
    const PendingRemoval forced{gitDialogsTree("cart"), true, std::string("cart has changes.")};
    v.questions().setPendingRemoval(forced);
    v.settle();
    QMessageBox* box = v.alert(Dialog::Removal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("cart has uncommitted changes"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("cart has changes."));
    // The lookup key is the same kRemove that an ordinary removal uses; what changes with force is
    // the label shown.
    EXPECT_EQ(GitAlertBox::button(box, GitDialogTexts::kRemove)->text(), QStringLiteral("Delete Anyway"));
    ASSERT_TRUE(v.press(Dialog::Removal, GitDialogTexts::kRemove));
    ASSERT_EQ(v.removals.size(), 1u);
    EXPECT_EQ(v.removals[0].first, forced);
    // The second value has to be true for a forced record.
    EXPECT_TRUE(v.removals[0].second);
    EXPECT_FALSE(v.questions().pendingRemoval());

    struct TrustCase {
        const char* button;
        // Trusting passes on the fingerprint that was shown, "f1", so the answer is tied to those
        // drivers. Stop Trusting passes none.
        std::optional<std::string> fingerprint;
        bool trust;
    };
    for (const TrustCase& c : {TrustCase{GitDialogTexts::kTrust, std::string("f1"), true},
                               TrustCase{GitDialogTexts::kStopTrusting, std::nullopt, false}}) {
        SCOPED_TRACE(c.button);
        // The view is kept between the rounds, so the list is emptied for the count of one below
        // to hold each time.
        v.trusts.clear();
        // Trusted before, as otherwise there is no Stop Trusting button for the second round.
        v.questions().setTrustQuestion(gitDialogsTrust(true));
        v.settle();
        ASSERT_TRUE(v.press(Dialog::Trust, c.button));
        ASSERT_EQ(v.trusts.size(), 1u);
        EXPECT_EQ(v.trusts[0], std::make_tuple(std::string("shop"), c.fingerprint, c.trust));
        EXPECT_FALSE(v.questions().trustQuestion());
    }
}

// Each answer is the steps' verb on the record the dialog presented; what
// the verb sends to the box is tested with the steps.
TEST(GitDialogs, ModelAnswersReachTheSteps) {
    // One button on one question, and the full line the steps must record for it.
    struct Case {
        const char* name;
        Dialog dialog;
        const char* button;
        std::function<void(GitQuestions&)> ask;
        std::string call;
    };
    GitConflict conflict;
    conflict.path = "img/logo.png";
    conflict.binary = true;
    PendingDiscard discard;
    discard.checkout = "shop";
    discard.request.command = GitStageCommand::Discard;
    discard.request.paths = {"src/a.cpp"};
    // The two switch cases set the same record and differ only in the button, which must show as
    // "stash" or "carry" at the end of the call. The rollback line is built from the record's own
    // id().
    const Case cases[] = {
        {"stash and switch", Dialog::Switch, GitDialogTexts::kStashAndSwitch,
         [](GitQuestions& q) {
             q.setPendingSwitch(PendingSwitch{"shop", "cart", 2});
         },
         "answerSwitch shop cart stash"},
        {"take them along", Dialog::Switch, GitDialogTexts::kTakeAlong,
         [](GitQuestions& q) {
             q.setPendingSwitch(PendingSwitch{"shop", "cart", 2});
         },
         "answerSwitch shop cart carry"},
        {"switch anyway", Dialog::Leave, GitDialogTexts::kSwitchAnyway,
         [](GitQuestions& q) {
             q.setPendingLeave(PendingLeave{"shop", "main", 3, "0a1b2c3d"});
         },
         "switchAnyway shop main leave"},
        {"rollback", Dialog::Rollback, GitDialogTexts::kRollback,
         [discard](GitQuestions& q) { q.setPendingDiscard(discard); }, "confirmDiscard " + discard.id()},
        {"theirs", Dialog::ConflictPick, GitDialogTexts::kTheirs,
         [conflict](GitQuestions& q) {
             q.setConflictPick(ConflictPick{"shop", conflict});
         },
         "takeConflictSide shop img/logo.png theirs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GitDialogsView v;
        c.ask(v.questions());
        v.settle();
        ASSERT_TRUE(v.press(c.dialog, c.button));
        // Compares the whole list, so a second call for the same answer fails as well.
        EXPECT_EQ(v.git.steps.calls, std::vector<std::string>{c.call});
        // The answer does not bring its question back.
        EXPECT_EQ(v.dialogs->shown(c.dialog), nullptr);
    }
}

// Sets a second removal while the first one's alert is still up. The danger is in the old alert:
// closing it looks like a cancel, and if that cleared the record it would take the newer question
// with it.
TEST(GitDialogs, ANewerRecordReplacesTheShowingAlert) {
    GitDialogsView v;
    const PendingRemoval first{PendingRemoval::Branch{"shop", "old"}, false, std::nullopt};
    const PendingRemoval second{PendingRemoval::Branch{"shop", "older"}, false, std::nullopt};
    v.questions().setPendingRemoval(first);
    v.settle();
    // The old box may be deleted or just hidden when it is replaced. QPointer turns null on
    // deletion, so the check below can accept both without touching a dead object.
    QPointer<QMessageBox> old = v.alert(Dialog::Removal);
    v.questions().setPendingRemoval(second);
    v.settle();
    EXPECT_TRUE(!old || !old->isVisible());
    ASSERT_NE(v.alert(Dialog::Removal), nullptr);
    EXPECT_EQ(v.alert(Dialog::Removal)->text(), QStringLiteral("Delete the branch older?"));
    // The old alert's closing cleared nothing.
    EXPECT_EQ(v.questions().pendingRemoval(), second);
    ASSERT_TRUE(v.press(Dialog::Removal, GitDialogTexts::kRemove));
    // One answer, and it carries the newer record, not the one whose alert was replaced.
    ASSERT_EQ(v.removals.size(), 1u);
    EXPECT_EQ(v.removals[0].first, second);

    // The same record set again shows afresh and is still answered once.
    v.questions().setPendingRemoval(first);
    v.settle();
    v.questions().setPendingRemoval(first);
    v.settle();
    ASSERT_TRUE(v.press(Dialog::Removal, GitDialogTexts::kRemove));
    // One removal from the press above and one from this press, though the record was set twice: 1
    // + 1 = 2.
    EXPECT_EQ(v.removals.size(), 2u);
    EXPECT_FALSE(v.questions().pendingRemoval());
}

// The question is withdrawn by the model, not by the user. The alert must close, and that closing
// must not count as a pick.
TEST(GitDialogs, ClearingTheRecordClosesItsAlert) {
    GitDialogsView v;
    v.questions().setPendingPick(gitDialogsPick("abcdef1234"));
    v.settle();
    QPointer<QMessageBox> box = v.alert(Dialog::Pick);
    ASSERT_TRUE(box);
    v.questions().setPendingPick(std::nullopt);
    v.settle();
    // Gone or hidden are both fine; QPointer is null once the box has been deleted.
    EXPECT_TRUE(!box || !box->isVisible());
    EXPECT_EQ(v.dialogs->shown(Dialog::Pick), nullptr);
    EXPECT_TRUE(v.picks.empty());
}

// Follows the handover from the leave alert to the sheet in both kinds of box. The steps here only
// record the call, so the test sets the draft itself, in their place, and then checks the sheet
// that follows from it.
TEST(GitDialogs, MakeABranchFirstHandsOverToTheNewBranchSheet) {
    for (const bool ownBox : {true, false}) {
        SCOPED_TRACE(ownBox ? "own box" : "other box");
        GitDialogsView v(ownBox);
        v.questions().setPendingLeave(PendingLeave{"shop", "main", 2, "0a1b2c3d"});
        v.settle();
        // Switch Anyway must be there in the own box and absent in another one, where making a
        // branch first is still offered.
        EXPECT_EQ(GitAlertBox::button(v.alert(Dialog::Leave), GitDialogTexts::kSwitchAnyway) != nullptr, ownBox);
        ASSERT_TRUE(v.press(Dialog::Leave, GitDialogTexts::kBranchFirst));
        EXPECT_FALSE(v.questions().pendingLeave());
        EXPECT_EQ(v.git.steps.calls, std::vector<std::string>{"makeBranchFirst shop main leave"});
        // The steps leave the sheet's draft on the checkout's HEAD (tested with them).
        v.questions().setNewBranchDraft(NewBranchDraft{"shop", std::nullopt, false});
        v.settle();
        auto* sheet = qobject_cast<NewBranchSheet*>(v.dialogs->shown(Dialog::NewBranch));
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        // The draft holds the id "shop", while the title shows the repo's display name, "Shop".
        EXPECT_EQ(sheet->shownTitle(), QStringLiteral("New Branch in Shop"));
        // Escape on the sheet acts like a cancel: the draft is cleared and nothing is written.
        QTest::keyClick(sheet, Qt::Key_Escape);
        v.settle();
        EXPECT_FALSE(v.questions().newBranchDraft());
        EXPECT_TRUE(v.writes().empty());
    }
}

// The commands come from a repo's own config and are shown as rich text for the monospace font, so
// markup in them has to appear as written and not be applied.
TEST(GitDialogs, TrustEntriesShowEscapedInMonospaceWithoutBidiOverrides) {
    GitDialogsView v;
    v.questions().setTrustQuestion(gitDialogsTrust(false));
    v.settle();
    QMessageBox* box = v.alert(Dialog::Trust);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GitAlertBox::button(box, GitDialogTexts::kStopTrusting), nullptr);
    // QMessageBox has no accessor for this label, so it is found by the object name Qt gives it.
    // The test depends on that name.
    QLabel* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::RichText);
    EXPECT_FALSE(informative->openExternalLinks());
    EXPECT_TRUE(informative->text().contains(QStringLiteral("monospace")));
    // The tags come out as entities, and the override character between "run</b> " and "evil" is
    // dropped, leaving just the space.
    EXPECT_TRUE(informative->text().contains(QStringLiteral("filter.x.smudge = &lt;b&gt;run&lt;/b&gt; evil")));
    EXPECT_FALSE(informative->text().contains(QChar(0x202E)));
}

// Here the record is set before GitDialogs exists, the reverse of the other tests. The constructor
// must therefore look at questions already waiting, not only react to later changes.
TEST(GitDialogs, QuestionsAskedBeforeTheHostShowAtOnce) {
    GitTestAreas git;
    const std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    git.steps.questions().setPendingPick(gitDialogsPick("abcdef1234"));
    // Declared after git and prefs, so it is destroyed before them.
    QWidget window;
    window.show();
    auto* dialogs = new GitDialogs(git.areas(), window, *prefs, {});
    // Checked straight after construction, with no event processing in between: that is the "at
    // once" in the name.
    EXPECT_NE(dialogs->shown(Dialog::Pick), nullptr);
}

}  // namespace
}  // namespace tolvan::ui::testing
