/*
 * Exercises the commit box on its own, with the diff card's model behind it and recorded callbacks
 * in place of the real window. Text and the amend mark live in the model's commit box state, and
 * the tests change them from either side, by typing and clicking or by setting the model, then
 * check that the other side follows. A commit goes from the box to the window's callback, which
 * notes the message and the push flag and may clear the state. The screenshot test at the end
 * saves the box in both looks.
 */
#include "TolvanUI/views/diff/CommitBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "TolvanUI/models/diff/CommitBoxState.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/views/diff/DiffCardViewFixture.h"

namespace tolvan::ui::testing {
namespace {

using Status = GitFileChange::Status;

// A commit box over the views' diff card fixture, whose window records the
// commits and last-message reads it is asked for.
struct CommitBoxRig {
    // Declared before the box, which holds a reference to this card's model and must be destroyed
    // first.
    DiffView v;
    // Empty means nothing is running. A text means a step is running, and the status line shows
    // it.
    std::optional<QString> busy;
    bool panel = false;
    std::vector<std::pair<std::string, bool>> commits;  // message, push
    // False plays a commit that did not go through: the call is still recorded, but message and
    // amend stay as they are.
    bool commitRuns = true;
    int fills = 0;
    std::unique_ptr<CommitBox> box;

    // Without a status of its own the rig has a.c changed in the index and b.c changed in the
    // working tree, which the status line reports as "1 staged · 1 not staged".
    explicit CommitBoxRig(std::optional<GitStatus> status = std::nullopt) {
        GitStatus s;
        s.branch = "main";
        s.entries = {diffEntry("a.c", Status::Modified, std::nullopt),
                     diffEntry("b.c", std::nullopt, Status::Modified)};
        v.card.model->setStatus(status ? *status : s);
        DiffCardViewWindow w = v.window();
        // The callbacks capture the rig and read its members when they are called, so a test can
        // change busy or panel later. It then has to call refresh(), because a plain member sends
        // no signal. The captured pointer also means the rig must stay where it was built.
        w.gitBusy = [this](const std::string&) { return busy; };
        w.panelOpen = [this](const QWidget*) { return panel; };
        w.commit = [this](QPointer<DiffCardModel> diff, bool push) -> QCoro::Task<bool> {
            // Recorded before the message is cleared below, or the list would hold an empty text.
            commits.emplace_back(diff->commitBox().message().toStdString(), push);
            if (commitRuns) {
                diff->commitBox().setMessage(QString());
                diff->commitBox().setAmend(false);
            }
            co_return commitRuns;
        };
        w.fillLastMessage = [this](QPointer<DiffCardModel> diff) -> QCoro::Task<> {
            // Counts each request, even one that changes nothing. The text is filled in just when
            // amend is on and the message is blank, so written text survives.
            ++fills;
            if (diff->commitBox().amend() && CommitBoxState::isBlank(diff->commitBox().message()))
                diff->commitBox().setMessage(QStringLiteral("Last message"));
            co_return;
        };
        box = std::make_unique<CommitBox>(*v.card.model, std::move(w));
        // A fixed width keeps line wrapping the same for the tests that compare heights, and the
        // events processed after show() let the layout settle before anything is measured.
        box->resize(700, 80);
        box->show();
        QCoreApplication::processEvents();
    }
    // The card's own pending work goes first, then the widget events it may have posted.
    void settle() {
        v.card.drain();
        QCoreApplication::processEvents();
    }
};

TEST(CommitBox, TypingAndClickingCommitsThroughTheWindow) {
    CommitBoxRig rig;
    // A file is staged, so it is the missing message that holds the button back.
    EXPECT_FALSE(rig.box->commitButton()->isEnabled());
    EXPECT_EQ(rig.box->statusLine()->text(), QStringLiteral("1 staged \u00b7 1 not staged"));
    QTest::keyClicks(rig.box->field(), QStringLiteral("Fix the login"));
    EXPECT_EQ(rig.v.card.model->commitBox().message(), QStringLiteral("Fix the login"));
    ASSERT_TRUE(rig.box->commitButton()->isEnabled());
    EXPECT_EQ(rig.box->commitButton()->text(), QStringLiteral("Commit Ctrl+Enter"));
    QTest::mouseClick(rig.box->commitButton(), Qt::LeftButton, {}, QPoint(8, rig.box->commitButton()->height() / 2));
    rig.settle();
    ASSERT_EQ(rig.commits.size(), 1u);
    EXPECT_EQ(rig.commits.front(), std::make_pair(std::string("Fix the login"), false));
    // The card emptied the message, and the field follows.
    EXPECT_TRUE(rig.box->field()->toPlainText().isEmpty());
}

TEST(CommitBox, AMessageFromTheCardReachesTheFieldWholeAndTheFieldGrows) {
    CommitBoxRig rig;
    const int oneLine = rig.box->field()->height();
    const QString message = QStringLiteral("Round the totals\n\nThe cart showed cents.\n");
    rig.v.card.model->commitBox().setMessage(message);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.box->field()->toPlainText(), message);
    // Taking the card's text is no edit: the card keeps it as it was.
    EXPECT_EQ(rig.v.card.model->commitBox().message(), message);
    // The message makes four lines, counting the blank one and the empty one after the last
    // newline. Twice the one-line height is a loose bound that leaves room for the field's
    // margins.
    EXPECT_GT(rig.box->field()->height(), 2 * oneLine);
    // Never more than six lines; the rest scrolls.
    rig.v.card.model->commitBox().setMessage(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
    QCoreApplication::processEvents();
    // Nine lines are given, so a field without the limit would go past this bound.
    EXPECT_LT(rig.box->field()->height(), 7 * oneLine);
}

TEST(CommitBox, AmendFillsABlankMessageAndPushesThroughItsMenuItem) {
    CommitBoxRig rig;
    // The click is aimed at the check mark near the left edge, since the middle of a wide check
    // box can lie beyond its label, where a click does nothing.
    QTest::mouseClick(rig.box->amendBox(), Qt::LeftButton, {}, QPoint(4, rig.box->amendBox()->height() / 2));
    rig.settle();
    EXPECT_TRUE(rig.v.card.model->commitBox().amend());
    EXPECT_EQ(rig.fills, 1);
    EXPECT_EQ(rig.box->field()->toPlainText(), QStringLiteral("Last message"));
    EXPECT_EQ(rig.box->commitButton()->text(), QStringLiteral("Amend Ctrl+Enter"));
    EXPECT_EQ(rig.box->pushAction()->text(), QStringLiteral("Amend and Push"));
    ASSERT_TRUE(rig.box->pushAction()->isEnabled());
    rig.box->pushAction()->trigger();
    rig.settle();
    ASSERT_EQ(rig.commits.size(), 1u);
    EXPECT_EQ(rig.commits.front(), std::make_pair(std::string("Last message"), true));
    // The commit callback cleared amend in the model, and the check box has to follow.
    EXPECT_FALSE(rig.box->amendBox()->isChecked());

    // Off and on again over written text keeps the text.
    rig.box->field()->setPlainText(QStringLiteral("Mine"));
    // Amend is off after the commit, so three clicks turn it on, off and on. That makes two more
    // requests on top of the first one, hence the three fills below.
    rig.box->amendBox()->click();
    rig.box->amendBox()->click();
    rig.box->amendBox()->click();
    rig.settle();
    EXPECT_EQ(rig.fills, 3);  // each turn on asks; only a blank message takes the answer
    EXPECT_EQ(rig.v.card.model->commitBox().message(), QStringLiteral("Mine"));
}

TEST(CommitBox, APushedLastCommitWarnsAndHoldsAmendAndPush) {
    GitStatus pushed;
    pushed.branch = "main";
    pushed.upstream = "origin/main";
    // An upstream with nothing ahead of it means the last commit is already there.
    pushed.ahead = 0;
    pushed.entries = {diffEntry("a.c", Status::Modified, std::nullopt)};
    CommitBoxRig rig(pushed);
    rig.v.card.model->commitBox().setMessage(QStringLiteral("Fix"));
    EXPECT_FALSE(rig.box->warning()->isVisible());
    rig.v.card.model->commitBox().setAmend(true);
    rig.settle();
    EXPECT_TRUE(rig.box->warning()->isVisible());
    // Amending locally stays allowed; just the combination with a push is held.
    EXPECT_TRUE(rig.box->commitButton()->isEnabled());
    EXPECT_FALSE(rig.box->pushAction()->isEnabled());
    EXPECT_EQ(rig.box->amendBox()->toolTip(),
              QStringLiteral("The last commit is already pushed, so amending it needs a force push."));
}

TEST(CommitBox, TheKeyActsOnlyWhileTheCardIsCurrentAndNothingIsBusy) {
    CommitBoxRig rig;
    rig.v.card.model->commitBox().setMessage(QStringLiteral("Fix"));
    rig.box->refresh();
    EXPECT_FALSE(rig.box->keyAction()->shortcuts().isEmpty());
    // The key, pressed in the message field, reaches the box.
    QApplication::setActiveWindow(rig.box.get());
    rig.box->field()->setFocus();
    QTest::keyClick(rig.box->field(), Qt::Key_Return, Qt::ControlModifier);
    rig.settle();
    ASSERT_EQ(rig.commits.size(), 1u);

    // From here the callback leaves the message in place. The successful commit above emptied it,
    // so it is set again, and the button's state in the cases then depends on the case and not on
    // a missing message.
    rig.commitRuns = false;
    rig.v.card.model->commitBox().setMessage(QStringLiteral("Fix"));
    struct Case {
        const char* what;
        bool active;
        bool panel;
        std::optional<QString> busy;
        // Whether the key action should have a shortcut. The button's title names the key in the
        // same cases.
        bool keys;
        QString title;
        bool enabled;
    };
    // The first two cases take the key away but leave the button usable. A running step does the
    // reverse: the shortcut stays and the button is disabled.
    const Case cases[] = {
        {"another card is current", false, false, std::nullopt, false, "Commit", true},
        {"the palette is open", true, true, std::nullopt, false, "Commit", true},
        {"a step runs", true, false, QStringLiteral("Pulling\u2026"), true, "Commit Ctrl+Enter", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.v.active = c.active;
        rig.panel = c.panel;
        rig.busy = c.busy;
        rig.box->refresh();
        EXPECT_EQ(!rig.box->keyAction()->shortcuts().isEmpty(), c.keys);
        EXPECT_EQ(rig.box->commitButton()->text(), c.title);
        EXPECT_EQ(rig.box->commitButton()->isEnabled(), c.enabled);
        // Triggering the action directly goes past the shortcut, so this shows that even then no
        // commit is made in these cases.
        rig.box->keyAction()->trigger();
        rig.settle();
        EXPECT_EQ(rig.commits.size(), 1u);  // none of them commits
    }
    // The busy text of the last case is still set after the loop.
    EXPECT_EQ(rig.box->statusLine()->text(), QStringLiteral("Pulling\u2026"));
}

TEST(CommitBox, AFailedCommitKeepsMessageAndAmend) {
    CommitBoxRig rig;
    rig.commitRuns = false;
    rig.v.card.model->commitBox().setMessage(QStringLiteral("Fix\n"));
    rig.v.card.model->commitBox().setAmend(true);
    rig.settle();
    // Calls the commit directly, without push. The trailing newline in the message must come
    // through unchanged, both in the recorded commit and in the field.
    rig.box->commit(false);
    rig.settle();
    ASSERT_EQ(rig.commits.size(), 1u);
    EXPECT_EQ(rig.commits.front().first, "Fix\n");
    EXPECT_EQ(rig.box->field()->toPlainText(), QStringLiteral("Fix\n"));
    EXPECT_TRUE(rig.box->amendBox()->isChecked());
}

// The box with a message, and amending a pushed commit, in both looks.
TEST(CommitBoxScreenshots, MessageAndPushedAmend) {
    const QString folder = QStringLiteral(TOLVAN_SCREENSHOTS);
    QDir().mkpath(folder);
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        // The palette is set before the rig is built, so the box is created in the look being
        // pictured.
        QApplication::setPalette(ThemeController::palette(look));
        const QString theme = look == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        {
            CommitBoxRig rig;
            rig.v.card.model->commitBox().setMessage(
                QStringLiteral("Round the order totals\n\nThe cart showed cents."));
            rig.box->refresh();
            QCoreApplication::processEvents();
            EXPECT_TRUE(rig.box->grab().save(QStringLiteral("%1/commit-box-message-%2.png").arg(folder, theme)));
        }
        {
            GitStatus pushed;
            pushed.branch = "main";
            pushed.upstream = "origin/main";
            pushed.ahead = 0;
            CommitBoxRig rig(pushed);
            rig.v.card.model->commitBox().setMessage(QStringLiteral("Round the order totals"));
            rig.v.card.model->commitBox().setAmend(true);
            rig.settle();
            // The warning shown for a pushed commit changes the height the box needs, so the size
            // hint is read after settling and the box resized to it before the picture is taken.
            rig.box->resize(700, rig.box->sizeHint().height());
            QCoreApplication::processEvents();
            EXPECT_TRUE(rig.box->grab().save(QStringLiteral("%1/commit-box-amend-%2.png").arg(folder, theme)));
        }
    }
    // The palette belongs to the whole application and would otherwise stay dark for the tests
    // that run after this one.
    QApplication::setPalette(ThemeController::palette(Appearance::Light));
}

}  // namespace
}  // namespace tolvan::ui::testing
