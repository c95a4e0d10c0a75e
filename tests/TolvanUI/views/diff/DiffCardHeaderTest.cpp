/*
 * Checks the header of the diff card: the two range fields, swap and merge base, the counts,
 * rollback and the more menu. DiffView supplies a card with faked answers; tests set those answers
 * and any replaced parts before show, because showing starts the first load. Actions then go
 * through real widgets and are checked on the card's model, while fileLoads counts the loads, so
 * that a change which loads twice or not at all is caught. The rules for the commit count are also
 * tested directly, without a widget.
 */
#include "TolvanUI/views/diff/DiffCardHeader.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/diff/DiffCardHeaderTexts.h"
#include "TolvanUI/views/diff/DiffCardViewParts.h"
#include "TolvanUI/views/diff/RefField.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "tests/TolvanUI/views/diff/DiffCardViewFixture.h"

namespace tolvan::ui::testing {
namespace {

// Looks at the menu's own entries, not inside submenus, and compares the whole text, ellipsis
// included. Returns null when nothing matches, which some tests use to prove that an entry is
// absent.
QAction* diffCardHeaderAction(QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions())
        if (action->text() == title) return action;
    return nullptr;
}

// Selecting all makes the first key replace the old text. The cursor ends up after the last typed
// character, which the test of long hashes depends on.
void diffCardHeaderType(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
}

TEST(DiffCardHeader, TheRangeFieldsConfirmANormalisedRange) {
    DiffView v("main", "topic");
    v.card.filesAnswer = diffSummary("m1", "t1", {"a.c"});
    v.show();
    DiffCardHeader* header = v.view->header();
    EXPECT_FALSE(header->titleLabel()->isVisible());
    EXPECT_EQ(header->headField()->text(), QStringLiteral("topic"));
    EXPECT_EQ(header->baseField()->text(), QStringLiteral("main"));
    ASSERT_EQ(v.fileLoads(), 1u);

    // Return on an unchanged range loads nothing.
    QTest::keyClick(header->headField(), Qt::Key_Return);
    v.settle();
    EXPECT_EQ(v.fileLoads(), 1u);

    // Both ends are typed before one Return, which must confirm them together: the load count goes
    // from 1 to 2, not to 3. The blanks are trimmed and the word "staged" becomes the end "INDEX".
    diffCardHeaderType(header->headField(), QStringLiteral(" staged "));
    diffCardHeaderType(header->baseField(), QStringLiteral("HEAD"));
    QTest::keyClick(header->baseField(), Qt::Key_Return);
    v.settle();
    EXPECT_EQ(v.card.model->range().from(), "HEAD");
    EXPECT_EQ(v.card.model->range().to(), "INDEX");
    EXPECT_EQ(v.fileLoads(), 2u);
    EXPECT_EQ(header->headField()->text(), QStringLiteral(" staged ")) << "the fields keep what was typed";

    // A blank end is ignored.
    diffCardHeaderType(header->headField(), QStringLiteral("  "));
    QTest::keyClick(header->headField(), Qt::Key_Return);
    v.settle();
    // Blanks trim to nothing, so the range keeps its last valid end and no load starts.
    EXPECT_EQ(v.card.model->range().to(), "INDEX");
    EXPECT_EQ(v.fileLoads(), 2u);

    // Coming on screen puts the card's range back into the fields.
    v.view->hide();
    v.view->show();
    // The field is written from the model, which holds "INDEX"; it shows the word "staged", now
    // without the blanks that were typed.
    EXPECT_EQ(header->headField()->text(), QStringLiteral("staged"));
    EXPECT_EQ(header->baseField()->text(), QStringLiteral("HEAD"));
}

// The card's own ref fields, each end changed by Return and by a pick from
// its menu: each change loads the range once.
TEST(DiffCardHeader, TheRefFieldsChangeEitherEndByReturnAndByTheirMenu) {
    DiffView v("v1.0", "v2.0");
    auto prefs = Prefs::inMemory();
    // Replaces the fixture's field with the one the card normally uses, before show builds the
    // header. The cast to RefField further down relies on it.
    v.parts.refField = DiffCardViewParts::standard(*prefs, v.system, v.card.clock).refField;
    for (const char* tag : {"v1.0", "v2.0", "v3.0"}) {
        GitRef ref;
        ref.name = tag;
        ref.kind = GitRef::Kind::Tag;
        v.refs.push_back(ref);
    }
    v.card.filesAnswer = diffSummary("t1", "t2", {"a.c"});
    v.show();
    DiffCardHeader* header = v.view->header();
    ASSERT_EQ(v.fileLoads(), 1u);
    // Picks an entry as a user would from the field's menu. A failed ASSERT in here leaves the
    // lambda and not the test, so the checks after it still run.
    auto pick = [&](QLineEdit* field, const QString& title) {
        auto* ref = qobject_cast<RefField*>(field->parentWidget());
        ASSERT_TRUE(ref);
        // The entries are made by this call, so it has to come before the search for the title.
        ref->fillMenu();
        QAction* entry = diffCardHeaderAction(*ref->menu(), title);
        ASSERT_TRUE(entry);
        entry->trigger();
    };
    // The cases build on each other and must stay in order: each changes one end and expects the
    // other as the case before left it. From v1.0..v2.0 the range goes to v1.0..v3.0, v2.0..v3.0,
    // v2.0..v1.0 and v3.0..v1.0.
    const struct Case {
        const char* name;
        std::function<void()> change;
        const char* from;
        const char* to;
    } cases[] = {
        {"Return in the head field",
         [&] {
             diffCardHeaderType(header->headField(), QStringLiteral("v3.0"));
             QTest::keyClick(header->headField(), Qt::Key_Return);
         },
         "v1.0", "v3.0"},
        {"Return in the base field",
         [&] {
             diffCardHeaderType(header->baseField(), QStringLiteral("v2.0"));
             QTest::keyClick(header->baseField(), Qt::Key_Return);
         },
         "v2.0", "v3.0"},
        {"a pick in the head field", [&] { pick(header->headField(), QStringLiteral("v1.0")); }, "v2.0", "v1.0"},
        {"a pick in the base field", [&] { pick(header->baseField(), QStringLiteral("v3.0")); }, "v3.0", "v1.0"},
    };
    std::size_t loads = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        v.settle();
        EXPECT_EQ(v.card.model->range().from(), c.from);
        EXPECT_EQ(v.card.model->range().to(), c.to);
        // Raised by one in every case, so a change that loaded twice would fail here and in the
        // cases after it.
        EXPECT_EQ(v.fileLoads(), ++loads);
    }
}

// A commit's hash is read from its start: a field too narrow for it shows
// its first digits, however the text came in. Its parent, the hash with "^",
// is read from its end, or both ends of a commit's card would read alike.
TEST(DiffCardHeader, TheRefFieldsShowALongHashFromItsStart) {
    const QString hash = QStringLiteral("1a816c0820acfa72ec228b6700a481c11c3d7c89");
    // The base is the parent, the hash with "^", and the head is the commit itself, the range of a
    // single commit's card. The texts differ in their last character alone.
    DiffView v((hash + QLatin1Char('^')).toStdString(), hash.toStdString());
    auto prefs = Prefs::inMemory();
    v.parts.refField = DiffCardViewParts::standard(*prefs, v.system, v.card.clock).refField;
    v.card.filesAnswer = diffSummary("p1", "c1", {"a.c"});
    v.show();
    DiffCardHeader* header = v.view->header();
    QLineEdit* head = header->headField();
    QLineEdit* base = header->baseField();
    // Without this the whole text would be in view wherever the cursor stood, and the checks on
    // the visible part would prove nothing.
    ASSERT_LT(head->width(), head->fontMetrics().horizontalAdvance(hash)) << "the hash must not fit";
    const struct Case {
        const char* name;
        std::function<void()> step;
    } cases[] = {
        {"first shown", [] {}},
        {"shown again",
         [&] {
             v.view->hide();
             v.view->show();
         }},
        {"swapped", [&] { QTest::mouseClick(header->swapButton(), Qt::LeftButton); }},
    };
    // The steps run on the same view, one after another. The last one swaps the ends, so the
    // parent moves from the base field to the head field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.step();
        v.settle();
        EXPECT_TRUE(head->text().startsWith(hash.left(7)) || base->text().startsWith(hash.left(7)));
        // Found by its mark and not by its place, so the same checks hold before and after the
        // swap.
        QLineEdit* parent = head->text().endsWith(QLatin1Char('^')) ? head : base;
        QLineEdit* commit = parent == head ? base : head;
        // A line edit scrolls to keep its cursor in view, so the cursor's place decides which end
        // of a long text can be seen: 0 for the commit, the end for the parent.
        EXPECT_EQ(commit->cursorPosition(), 0);
        EXPECT_EQ(parent->cursorPosition(), parent->text().size());
        // The mark is in view at the field's right end.
        EXPECT_EQ(parent->cursorPositionAt(QPoint(parent->width() - 1, parent->height() / 2)), parent->text().size());
        // The position under the left edge is 0, so the first digit is in view and not merely
        // where the cursor is.
        EXPECT_EQ(commit->cursorPositionAt(QPoint(1, commit->height() / 2)), 0);
    }

    // What a person types stays where they typed it while they are in the
    // field, a popup of its own included, and shows from its start once
    // they leave it.
    QApplication::setActiveWindow(v.view.get());
    head->setFocus();
    ASSERT_TRUE(head->hasFocus());
    diffCardHeaderType(head, hash);
    QTest::keyClick(head, Qt::Key_Return);
    v.settle();
    // Return loads the range, and that update must not move the cursor back to 0 while the field
    // has the focus.
    EXPECT_EQ(head->cursorPosition(), hash.size());
    // Sent by hand with the popup reason, as when a menu opens over the field. The reason is what
    // must tell it from really leaving, which the move to the base field then does.
    QFocusEvent toPopup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(head, &toPopup);
    EXPECT_EQ(head->cursorPosition(), hash.size());
    base->setFocus();
    ASSERT_TRUE(base->hasFocus());
    EXPECT_EQ(head->cursorPosition(), 0);
}

TEST(DiffCardHeader, SwapAndTheMergeBaseSwitchChangeTheModel) {
    DiffView v("main", "topic");
    v.card.filesAnswer = diffSummary("m1", "t1", {"a.c"});
    v.show();
    DiffCardHeader* header = v.view->header();
    QTest::mouseClick(header->swapButton(), Qt::LeftButton);
    v.settle();
    EXPECT_EQ(v.card.model->range().from(), "topic");
    EXPECT_EQ(v.card.model->range().to(), "main");
    QTest::mouseClick(header->swapButton(), Qt::LeftButton);
    v.settle();
    EXPECT_EQ(v.card.model->range().from(), "main");
    EXPECT_EQ(v.card.model->range().to(), "topic");
    // The first load and one for each of the two swaps.
    EXPECT_EQ(v.fileLoads(), 3u);

    // The range starts out compared from the merge base, shown by an arrow; switching that off
    // changes the text to "vs" and loads again.
    ASSERT_TRUE(v.card.model->range().mergeBase());
    EXPECT_EQ(header->mergeBaseButton()->text(), QStringLiteral("\u2192"));
    QTest::mouseClick(header->mergeBaseButton(), Qt::LeftButton);
    v.settle();
    EXPECT_FALSE(v.card.model->range().mergeBase());
    EXPECT_EQ(header->mergeBaseButton()->text(), QStringLiteral("vs"));
    EXPECT_TRUE(header->mergeBaseButton()->toolTip().startsWith(QStringLiteral("A plain two-dot diff")));
    EXPECT_EQ(v.fileLoads(), 4u);
    // Argument 3 of a "diffFiles" call is the merge base flag, so this proves that the switch
    // reached the request and not just the button.
    EXPECT_EQ(v.card.client->calls("diffFiles").back().args.at(3), false);
}

TEST(DiffCardHeader, CountsTheRange) {
    DiffView v("main", "topic");
    // The file counts come from this answer and the commit count from commitsAnswer, which lists
    // one commit, so each label is tied to its own source.
    GitDiffSummary summary = diffSummary("m1", "t1", {"a.c"});
    summary.files[0].additions = 1234;
    summary.files[0].deletions = 7;
    v.card.filesAnswer = summary;
    v.card.commitsAnswer = diffSummary("m1", "t1", {}, {"c1"});
    v.show();
    DiffCardHeader* header = v.view->header();
    EXPECT_EQ(header->filesLabel()->text(), QStringLiteral("1 file"));
    // Thousands are grouped, and the deletions carry a real minus sign, U+2212, not a hyphen.
    EXPECT_EQ(header->additionsLabel()->text(), QStringLiteral("+1,234"));
    EXPECT_EQ(header->deletionsLabel()->text(), QStringLiteral("\u22127"));
    ASSERT_TRUE(header->commitsLabel()->isVisible());
    EXPECT_EQ(header->commitsLabel()->text(), QStringLiteral("\u00b7 1 commit"));
    EXPECT_TRUE(header->tabs()->isVisible());
    EXPECT_FALSE(header->rollbackButton()->isVisible());
}

TEST(DiffCardHeaderTexts, CommitCounts) {
    const struct Case {
        std::int64_t count;
        const char* text;
    } cases[] = {
        {0, "\u00b7 0 commits"}, {1, "\u00b7 1 commit"}, {249, "\u00b7 249 commits"}, {250, "\u00b7 250+ commits"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(DiffCardHeaderTexts::commits(c.count), QString::fromUtf8(c.text));
    }
    // A count shows if the commits are loaded or an earlier count is kept; with neither, even 3
    // stays hidden. A count of zero is left out when the range ends in the working tree or the
    // index, but shown for a ref such as topic.
    const struct Shown {
        bool loaded, kept;
        const char* to;
        std::int64_t count;
        bool shows;
    } shown[] = {
        {true, false, "WORKTREE", 0, false}, {true, false, "WORKTREE", 2, true}, {true, false, "topic", 0, true},
        {false, true, "topic", 3, true},     {false, false, "topic", 3, false},  {true, false, "INDEX", 0, false},
    };
    for (const Shown& c : shown) {
        SCOPED_TRACE(std::string(c.to) + " " + std::to_string(c.count));
        EXPECT_EQ(DiffCardHeaderTexts::showsCommits(c.loaded, c.kept, c.to, c.count), c.shows);
    }
}

TEST(DiffCardHeader, TheRollbackButtonNamesTheSelectedFile) {
    // Without arguments the range is HEAD to the working tree, which is fixed: the header shows a
    // title in place of the tabs, and rollback is offered.
    DiffView v;
    GitStatus status;
    status.entries = {diffEntry("src/a.c", std::nullopt, GitFileChange::Status::Modified),
                      diffEntry("c.txt", std::nullopt, GitFileChange::Status::Modified, false, true)};
    v.card.client->answerAlways("status", status);
    v.card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"src/a.c", "c.txt"});
    v.show();
    // The list shows c.txt first, so that is selected after the load.
    v.card.model->fileLoads().selectFile("src/a.c");
    v.settle();
    DiffCardHeader* header = v.view->header();
    EXPECT_TRUE(header->titleLabel()->isVisible());
    EXPECT_EQ(header->titleLabel()->text(), QStringLiteral("HEAD \u2192 Working tree"));
    EXPECT_FALSE(header->tabs()->isVisible());
    ASSERT_TRUE(header->rollbackButton()->isVisible());
    EXPECT_TRUE(header->rollbackButton()->isEnabled());
    // The tooltip gives the file's name without its folder, so "src/a.c" reads "a.c".
    EXPECT_EQ(header->rollbackButton()->toolTip(),
              QStringLiteral("Rollback: Return a.c to HEAD, asks first (Ctrl+Alt+Z)."));
    EXPECT_EQ(header->rollbackKey()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Z")));

    v.card.model->fileLoads().selectFile("c.txt");
    v.settle();
    // The button stays in place but disabled, and its tooltip gives the reason instead of naming
    // the file.
    EXPECT_FALSE(header->rollbackButton()->isEnabled());
    EXPECT_EQ(header->rollbackButton()->toolTip(), QStringLiteral("Rollback: Pick a file first."));

    // Another card is active: the key rests.
    v.active = false;
    v.watched();
    // The shortcut is taken off altogether, which leaves Ctrl+Alt+Z free for the card that is now
    // active.
    EXPECT_TRUE(header->rollbackKey()->shortcuts().isEmpty());
}

TEST(DiffCardHeader, TheMoreMenuOffersLayoutBlameHunksLogAndReload) {
    DiffView v;
    v.card.client->respondAlways("fileDiff", [](const tolvan::testing::FakeCall& call) {
        // Every file gets two hunks, which is why collapsing them all gives the set {0, 1} below.
        return diffOf(call.args.at(4).get<std::string>(), "new", 2);
    });
    // Adding this part does two things: the menu gets its last entry, and the button's tooltip
    // ends with "Rollback All".
    v.parts.rollbackAllItem = [](QMenu& menu, DiffCardModel&) { menu.addAction(QStringLiteral("Rollback All\u2026")); };
    v.card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"a.c"});
    v.show();
    DiffCardHeader* header = v.view->header();
    EXPECT_EQ(header->moreButton()->toolTip(), QStringLiteral("Layout, blame, log, reload and Rollback All."));
    QMenu menu;
    header->fillMoreMenu(menu);
    for (const char* title : {"Unified", "Split", "Blame", "Collapse or Expand All Hunks", "Log of working tree",
                              "Reload the Status and the Changes", "Rollback All\u2026"})
        EXPECT_NE(diffCardHeaderAction(menu, QString::fromUtf8(title)), nullptr) << title;

    diffCardHeaderAction(menu, QStringLiteral("Split"))->trigger();
    EXPECT_EQ(v.card.model->patch().layout(), PatchLayout::Split);
    diffCardHeaderAction(menu, QStringLiteral("Blame"))->trigger();
    EXPECT_TRUE(v.card.model->blame().on());
    // What Alt+click on a hunk header does, from the menu.
    diffCardHeaderAction(menu, QStringLiteral("Collapse or Expand All Hunks"))->trigger();
    EXPECT_EQ(v.card.model->files().states().at("a.c").collapsed, (std::set<int>{0, 1}));
    diffCardHeaderAction(menu, QStringLiteral("Log of working tree"))->trigger();
    ASSERT_FALSE(v.links.empty());
    // The working tree is no commit, so its log link is the general one, without a ref.
    EXPECT_EQ(v.links.back(), GitLink::log());

    // A card of the index: no blame, a plain Reload is not its title.
    DiffView staged("HEAD", "INDEX");
    staged.card.filesAnswer = diffSummary("HEAD", "INDEX", {"a.c"});
    staged.show();
    QMenu stagedMenu;
    staged.view->header()->fillMoreMenu(stagedMenu);
    ASSERT_NE(diffCardHeaderAction(stagedMenu, QStringLiteral("Blame")), nullptr);
    // Blame is kept in the menu but disabled, so the entries stay in the same places on every card
    // tested here.
    EXPECT_FALSE(diffCardHeaderAction(stagedMenu, QStringLiteral("Blame"))->isEnabled());
    EXPECT_NE(diffCardHeaderAction(stagedMenu, QStringLiteral("Log of staged")), nullptr);
    EXPECT_EQ(diffCardHeaderAction(stagedMenu, QStringLiteral("Rollback All\u2026")), nullptr);
    EXPECT_EQ(staged.view->header()->moreButton()->toolTip(), QStringLiteral("Layout, blame, log and reload."));
}

}  // namespace
}  // namespace tolvan::ui::testing
