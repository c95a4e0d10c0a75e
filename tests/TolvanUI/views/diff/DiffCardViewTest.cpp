/*
 * Checks the diff card's view as a whole: when it loads, which content it shows, what it permits
 * and what it hands to the window. Most tests script the box's answers, call show() on the
 * fixture, act on the header, the list or the model, and compare the view's state with the
 * fixture's records. Answers must be scripted before show(), as showing starts the load. The two
 * screenshot tests at the end read the drawn text back from the pictures, so they also cover
 * layout and number formatting.
 */
#include "TolvanUI/views/diff/DiffCardView.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "TolvanUI/models/changes/FileList.h"
#include "TolvanUI/models/diff/DiffPartActions.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/changes/FileListRowModel.h"
#include "TolvanUI/views/changes/FileListRows.h"
#include "TolvanUI/views/changes/FileListView.h"
#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/design/progress/HeaderRule.h"
#include "TolvanUI/views/diff/FileDiffPane.h"
#include "TolvanUI/views/theme/IconButton.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"
#include "tests/TolvanUI/views/diff/DiffCardViewFixture.h"

namespace tolvan::ui::testing {
namespace {

// Matches the exact text among the menu's own entries and doesn't enter submenus. Returns null
// when none matches.
QAction* diffCardViewAction(QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions())
        if (action->text() == title) return action;
    return nullptr;
}

// Follows the load count through the card's life: 1 after the first show, still 1 after showing
// again during the load and after it, and 2 once the model is marked as not loaded.
TEST(DiffCardView, ShowsLoadingThenItsFilesAndLoadsOnceWhenShown) {
    DiffView v;
    v.refsKnown = false;
    v.card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"a.c", "src/b.c"});
    // Holds back the next answer until release(), which keeps the card in its loading state long
    // enough to look at it. It has to come before show(), or the load would finish inside it.
    v.card.client->deferNext("diffFiles");
    v.show();
    // The refs come first, then one load; the content waits for it.
    EXPECT_TRUE(v.card.model->wasLoaded());
    // Stops the test here if nothing was logged, because front() on an empty vector is undefined.
    ASSERT_FALSE(v.log.empty());
    EXPECT_EQ(v.log.front(), "loadRefs api");
    EXPECT_EQ(v.fileLoads(), 1u);
    EXPECT_EQ(v.view->shows(), DiffCardView::Shows::Progress);
    EXPECT_FALSE(v.view->headerRule()->isLoading()) << "the first load shows progress, not the rule";

    // Showing it again while it loads starts nothing more.
    v.view->hide();
    // Hiding and showing again gives the widget a new show event, the point where the view decides
    // whether to load.
    v.view->show();
    v.settle();
    EXPECT_EQ(v.fileLoads(), 1u);

    ASSERT_TRUE(v.card.client->release("diffFiles"));
    v.settle();
    ASSERT_EQ(v.view->shows(), DiffCardView::Shows::Files);
    const auto entries = v.view->fileList()->list().entries();
    std::vector<std::string> files;
    // The list can hold folder entries too, such as one for "src", so only the file entries are
    // compared.
    for (const auto& entry : entries)
        if (!entry.isFolder()) files.push_back(entry.path);
    EXPECT_EQ(files, (std::vector<std::string>{"a.c", "src/b.c"}));
    // The first file is selected and its patch shows in the pane.
    EXPECT_EQ(v.view->filePane()->shows(), FileDiffPane::Shows::Patch);
    EXPECT_EQ(v.view->filePane()->patchWidget()->objectName(), QStringLiteral("patchStandIn"));

    // A loaded card is not loaded again when shown; a stale one is.
    v.view->hide();
    v.view->show();
    v.settle();
    EXPECT_EQ(v.fileLoads(), 1u);
    // Clearing the flag alone starts no load; the next show does.
    v.card.model->setWasLoaded(false);
    v.view->hide();
    v.view->show();
    v.settle();
    EXPECT_EQ(v.fileLoads(), 2u);
}

// The counterpart of the first load: with files already on screen, a reload leaves them there and
// moves the header's rule instead of switching to Progress.
TEST(DiffCardView, AReloadOfAShownRangeSweepsTheRule) {
    DiffView v;
    v.card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"a.c"});
    v.show();
    // Set after show(), so the first load is answered at once and only the reload is held.
    v.card.client->deferNext("diffFiles");
    v.view->header()->reload();
    v.settle();
    EXPECT_TRUE(v.view->headerRule()->isLoading());
    EXPECT_EQ(v.view->shows(), DiffCardView::Shows::Files);
    ASSERT_TRUE(v.card.client->release("diffFiles"));
    v.settle();
    EXPECT_FALSE(v.view->headerRule()->isLoading());
}

// The scripted failure is used up by the first load. Reload then asks again and gets
// `filesAnswer`, which is why no step clears the error.
TEST(DiffCardView, AFailedLoadShowsItsErrorAndReloadRetries) {
    DiffView v("main", "topic");
    v.card.client->fail("diffFiles", APIError("bad_ref", "unknown revision topic"));
    v.show();
    ASSERT_EQ(v.view->shows(), DiffCardView::Shows::Error);
    ASSERT_NE(v.view->errorBox(), nullptr);
    // The first letter is left out so the check holds whether or not the error box capitalises the
    // message.
    EXPECT_TRUE(v.view->errorBox()->lines().join(QLatin1Char('\n')).contains(QStringLiteral("nknown revision")));
    // The header stays: its Reload is the retry.
    EXPECT_TRUE(v.view->header()->isVisible());
    v.card.filesAnswer = diffSummary("m1", "t1", {"a.c"});
    QMenu menu;
    v.view->header()->fillMoreMenu(menu);
    QAction* reload = diffCardViewAction(menu, QStringLiteral("Reload"));
    ASSERT_NE(reload, nullptr);
    reload->trigger();
    v.settle();
    EXPECT_EQ(v.view->shows(), DiffCardView::Shows::Files);
    EXPECT_FALSE(v.card.model->result().error());
}

// Staging needs a working-tree range and permission to write; discarding and resolving need the
// own box as well. The note row shows only for a working tree that may not be written. So the
// second case can stage but not discard, and has no note, while the staged card permits nothing
// despite own box and writes, because its range ends at INDEX.
TEST(DiffCardView, PermissionsFollowTheWindowAndTheRange) {
    const struct Case {
        const char* name;
        const char* from;
        const char* to;
        bool own;
        bool mayWrite;
        bool canStage, canDiscard, canResolve, noteRow;
    } cases[] = {
        {"own box", "HEAD", "WORKTREE", true, true, true, true, true, false},
        {"other box with remote Git writes", "HEAD", "WORKTREE", false, true, true, false, false, false},
        {"other box without", "HEAD", "WORKTREE", false, false, false, false, false, true},
        {"staged card", "HEAD", "INDEX", true, true, false, false, false, false},
        {"branches", "main", "topic", true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiffView v(c.from, c.to);
        // Both flags are set before show(), since this part of the test never announces a change.
        v.own = c.own;
        v.mayWrite = c.mayWrite;
        v.card.filesAnswer = diffSummary("b", "h", {"a.c"});
        v.show();
        EXPECT_EQ(v.card.model->staging().canStage(), c.canStage);
        EXPECT_EQ(v.card.model->staging().canDiscard(), c.canDiscard);
        EXPECT_EQ(v.card.model->staging().canResolve(), c.canResolve);
        EXPECT_EQ(v.view->noteRow()->isVisible(), c.noteRow);
    }

    // The window's writes are turned on later: the flags follow.
    DiffView v;
    v.mayWrite = false;
    v.own = false;
    v.card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"a.c"});
    v.show();
    EXPECT_FALSE(v.card.model->staging().canStage());
    v.mayWrite = true;
    ASSERT_TRUE(v.watched);
    // Changing `mayWrite` is not seen by itself. The view reads the window's permissions again
    // when the registered callback runs, and the assert before it keeps an empty function from
    // being called, which would throw.
    v.watched();
    EXPECT_TRUE(v.card.model->staging().canStage());
    EXPECT_FALSE(v.view->noteRow()->isVisible());
}

// A conflicted file's row carries its conflict mark beside the status
// letter, as staged and unstaged rows carry theirs.
TEST(DiffCardView, EveryRowOfTheWorkingTreeCarriesItsStageOrConflictMark) {
    DiffView v;
    GitStatus status;
    // a.c has an unstaged change as well as a conflict, and the conflict wins. b.c has only its
    // first status set and counts as staged, c.c only its second and counts as unstaged.
    status.entries = {diffEntry("a.c", std::nullopt, GitFileChange::Status::Modified, false, true),
                      diffEntry("b.c", GitFileChange::Status::Modified, std::nullopt),
                      diffEntry("c.c", std::nullopt, GitFileChange::Status::Modified)};
    v.card.client->answerAlways("status", status);
    v.card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"a.c", "b.c", "c.c"});
    v.show();
    // A map by path makes the check independent of row order. Folder entries give a null file()
    // and are left out.
    std::map<std::string, std::optional<StageState>> marks;
    for (const auto& entry : v.view->fileList()->list().entries())
        if (const FileRow* row = entry.file()) marks[entry.path] = row->stage;
    EXPECT_EQ(marks, (std::map<std::string, std::optional<StageState>>{
                         {"a.c", StageState::Conflicted}, {"b.c", StageState::Staged}, {"c.c", StageState::Unstaged}}));
}

// Drives each hook from the place where it starts: a click in the list, the header's button, a
// link, and the conflict callback. The checkout "api" must arrive with every logged request, as
// the window serves more than one card.
TEST(DiffCardView, AWorkingTreeCardHandsStagingAndRollbackToTheWindow) {
    DiffView v;
    GitStatus status;
    status.entries = {diffEntry("a.c", std::nullopt, GitFileChange::Status::Modified)};
    v.card.client->answerAlways("status", status);
    v.card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"a.c"});
    v.show();

    // The list's stage mark, then the header's rollback button.
    v.view->fileList()->list().clickStageMark("a.c");
    // The size is asserted before indexing, here and below, so a hook that was not called ends the
    // test instead of reading past the end.
    ASSERT_EQ(v.staged.size(), 1u);
    // The mark sends Stage because a.c has only an unstaged change.
    EXPECT_EQ(v.staged[0].first.command, GitStageCommand::Stage);
    EXPECT_EQ(v.staged[0].first.paths, std::vector<std::string>{"a.c"});
    EXPECT_EQ(v.log.back(), "stage api");
    QTest::mouseClick(v.view->header()->rollbackButton(), Qt::LeftButton);
    ASSERT_EQ(v.rollbacks.size(), 1u);
    EXPECT_EQ(v.rollbacks[0].request.paths, std::vector<std::string>{"a.c"});

    // Links open with the card's checkout and head, from this card.
    v.view->header()->openLog();
    ASSERT_EQ(v.links.size(), 1u);
    EXPECT_EQ(v.links[0], GitLink::log());
    EXPECT_EQ(v.log.back(), "open api WORKTREE from card");

    // The conflict side goes to the window with the card's checkout.
    ASSERT_TRUE(v.card.model->staging().onTake());
    v.card.model->staging().onTake()("a.c", GitConflictSide::Ours);
    EXPECT_EQ(v.log.back(), "take api a.c");
}

// "Resolve in the Merge Window…" of a conflicted file reaches the window.
TEST(DiffCardView, AConflictedFileOpensTheWindowsMergeWindow) {
    DiffView v;
    GitStatus status;
    // Neither status is set here; the conflict flag alone is enough for the request to go through.
    status.entries = {diffEntry("a.c", std::nullopt, std::nullopt, false, true)};
    v.card.client->answerAlways("status", status);
    v.card.filesAnswer = diffSummary("HEAD", "WORKTREE", {"a.c"});
    v.show();
    // Calls the action directly instead of going through a menu, so the test covers the path from
    // the model's hook to the window.
    DiffPartActions::resolveInMergeWindow(*v.card.model, "a.c");
    EXPECT_EQ(v.log.back(), "resolve api a.c");
}

// A range that ends at INDEX still opens links but gets no stage, rollback or conflict hooks. Both
// staging calls are made directly on the model, past any disabled button, and must do nothing.
TEST(DiffCardView, OtherCardsGetNoStageOrConflictHooks) {
    DiffView v("HEAD", "INDEX");
    v.card.filesAnswer = diffSummary("HEAD", "INDEX", {"a.c"});
    v.show();
    EXPECT_TRUE(v.card.model->open());
    EXPECT_FALSE(v.card.model->staging().onTake());
    v.card.model->staging().toggleStage("a.c");
    v.card.model->staging().rollback({"a.c"}, std::nullopt);
    EXPECT_TRUE(v.staged.empty());
    EXPECT_TRUE(v.rollbacks.empty());
}

TEST(DiffCardView, TheCommitsTabShowsItsSlot) {
    DiffView v("main", "topic");
    // Filled before show(), which passes the parts to the view. The default fixture leaves this
    // slot empty.
    v.parts.commitList = [](DiffCardModel&, QWidget* parent) -> QWidget* {
        auto* list = new QLabel(QStringLiteral("commits"), parent);
        list->setObjectName(QStringLiteral("commitsStandIn"));
        return list;
    };
    v.card.filesAnswer = diffSummary("m1", "t1", {"a.c"});
    v.show();
    EXPECT_EQ(v.view->shows(), DiffCardView::Shows::Files);
    // The tab switch takes effect at once: the next line checks the content without a settle().
    v.view->header()->setTab(DiffCardView::Tab::Commits);
    EXPECT_EQ(v.view->shows(), DiffCardView::Shows::Commits);
    EXPECT_EQ(v.view->commitList()->objectName(), QStringLiteral("commitsStandIn"));
    // The layout choice rests while the commits show.
    QMenu menu;
    v.view->header()->fillMoreMenu(menu);
    EXPECT_FALSE(diffCardViewAction(menu, QStringLiteral("Unified"))->isEnabled());
}

// Draws two cards, a working tree with staged and unstaged files and a branch range with commits,
// and compares the text found in each shot with the expected rows and header line.
TEST(DiffCardViewScreenshots, CardWithFiles) {
    DiffView v;
    GitDiffSummary summary = diffSummary("HEAD", "WORKTREE", {"src/main.c", "src/util/strings.c", "README.md"});
    summary.files[0].additions = 12;
    summary.files[0].deletions = 3;
    // Added to the end of the summary, yet expected as the first row below: the list has its own
    // order. Its row also shows the name first and the folder after it.
    GitFileChange renamed = diffChange("docs/guide.md", GitFileChange::Status::Renamed);
    renamed.oldPath = "docs/old-guide.md";
    summary.files.push_back(renamed);
    GitStatus status;
    status.entries = {diffEntry("src/main.c", GitFileChange::Status::Modified, std::nullopt),
                      diffEntry("src/util/strings.c", std::nullopt, GitFileChange::Status::Modified),
                      diffEntry("README.md", GitFileChange::Status::Modified, GitFileChange::Status::Modified),
                      diffEntry("docs/guide.md", GitFileChange::Status::Renamed, std::nullopt)};
    v.card.client->answerAlways("status", status);
    // The answer takes its path from the call's fifth argument, so every selected file gets a
    // patch under its own name. The last argument asks for three hunks.
    v.card.client->respondAlways("fileDiff", [](const tolvan::testing::FakeCall& call) {
        return diffOf(call.args.at(4).get<std::string>(), "new", 3);
    });
    v.card.filesAnswer = summary;
    v.show(1100, 520);
    // Marks README.md as viewed, and so its expected row has no status letter while the other rows
    // start with R or M.
    v.card.model->list().toggleViewed("README.md");
    v.card.model->blame().toggle();
    v.settle();
    // The list shows the range's files in its order, folders named beside.
    for (const Shot& shot : expectSoundShots(*v.view, QStringLiteral("diffcard"), QStringLiteral("files"),
                                             [&] { QCoreApplication::processEvents(); })) {
        QStringList shown;
        for (const QStringList& row : shownRowTexts(shot, *v.view->fileList()->rows(), *v.view))
            shown << row.join(QLatin1Char(' '));
        EXPECT_EQ(shown,
                  (QStringList{QStringLiteral("R guide.md docs +1 \u22121"), QStringLiteral("README.md +1 \u22121"),
                               QStringLiteral("M main.c src +12 \u22123"),
                               QStringLiteral("M strings.c src/util +1 \u22121")}));
        // The header sums all files: 12 + 1 + 1 + 1 = 15 added and 3 + 1 + 1 + 1 = 6 removed. The
        // sign is the real minus character U+2212, not a hyphen, so a hyphen here would not match.
        EXPECT_EQ(shot.lines(v.view.get(), v.view.get()).value(0),
                  QStringLiteral("HEAD \u2192 Working tree 4 files +15 \u22126"));
    }

    DiffView branches("main", "topic");
    branches.card.filesAnswer = diffSummary("m1", "t1", {"lib/a.py", "lib/b.py"});
    // The commits come from an answer separate from the files; its three entries become the "3
    // commits" in the header.
    branches.card.commitsAnswer = diffSummary("m1", "t1", {}, {"c1", "c2", "c3"});
    branches.show(1100, 360);
    for (const Shot& shot : expectSoundShots(*branches.view, QStringLiteral("diffcard"), QStringLiteral("range"),
                                             [&] { QCoreApplication::processEvents(); })) {
        QStringList shown;
        for (const QStringList& row : shownRowTexts(shot, *branches.view->fileList()->rows(), *branches.view))
            shown << row.join(QLatin1Char(' '));
        EXPECT_EQ(shown,
                  (QStringList{QStringLiteral("M a.py lib +1 \u22121"), QStringLiteral("M b.py lib +1 \u22121")}));
        // The branch header names the range as "topic → main", the reverse of the constructor's
        // order, and ends with the two tab titles. The working-tree header above has no tabs.
        EXPECT_EQ(shot.lines(branches.view.get(), branches.view.get()).value(0),
                  QStringLiteral("topic \u2192 main 2 files +2 \u22122 \u00b7 3 commits Files Commits"));
    }
}

// The card with its real parts: a C file's two hunks with word marks and
// syntax colours in the patch pane, for a person to look at in both looks.
TEST(DiffCardViewScreenshots, CardWithItsPatch) {
    DiffView v;
    auto prefs = Prefs::inMemory();
    v.parts = DiffCardViewParts::standard(*prefs, v.system, v.card.clock);
    using Line = GitDiffLine;
    // Derives a hunk's counts and header from its lines, so the three can't disagree. A context
    // line counts on both sides, a removed line only on the old and an added line only on the new.
    // The second hunk has 4 context, 1 removed and 2 added lines: 5 old, 6 new, and the header "@@
    // -20,5 +20,6 @@".
    auto hunk = [](std::int64_t oldStart, std::int64_t newStart, std::vector<Line> lines) {
        GitHunk h;
        std::int64_t olds = 0, news = 0;
        for (const Line& l : lines) {
            if (l.kind != Line::Kind::Added) ++olds;
            if (l.kind != Line::Kind::Removed) ++news;
        }
        h.oldStart = oldStart;
        h.newStart = newStart;
        h.oldCount = olds;
        h.newCount = news;
        h.header = "@@ -" + std::to_string(oldStart) + "," + std::to_string(olds) + " +" + std::to_string(newStart) +
                   "," + std::to_string(news) + " @@";
        // Moved only after the loop has counted the lines; moved earlier, the counts would be 0.
        h.lines = std::move(lines);
        return h;
    };
    GitFileDiff diff;
    diff.path = "src/cart.c";
    diff.hunks = {
        hunk(3, 3,
             {{Line::Kind::Context, "#include \"cart.h\"", 3, 3, false},
              {Line::Kind::Context, "", 4, 4, false},
              {Line::Kind::Removed, "static double tax_rate = 0.2;", 5, std::nullopt, false},
              {Line::Kind::Added, "static double tax_rate = 0.25;  /* from January */", std::nullopt, 5, false},
              {Line::Kind::Context, "", 6, 6, false}}),
        hunk(20, 20,
             {{Line::Kind::Context, "double cart_total(const struct cart *c) {", 20, 20, false},
              {Line::Kind::Context, "    double sum = 0;", 21, 21, false},
              {Line::Kind::Removed, "    for (int i = 0; i < c->count; i++) sum += c->items[i].price;", 22,
               std::nullopt, false},
              {Line::Kind::Added, "    for (size_t i = 0; i < c->count; i++)", std::nullopt, 22, false},
              {Line::Kind::Added, "        sum += c->items[i].price * c->items[i].quantity;", std::nullopt, 23, false},
              {Line::Kind::Context, "    return round_cents(sum * (1 + tax_rate));", 23, 24, false},
              {Line::Kind::Context, "}", 24, 25, false}}),
    };
    GitDiffSummary summary = diffSummary("HEAD", "WORKTREE", {"src/cart.c", "README.md"});
    // Matches the hunks above: 1 + 2 added lines and 1 + 1 removed. The summary is a separate
    // answer, so changing a hunk means changing these numbers by hand.
    summary.files[0].additions = 3;
    summary.files[0].deletions = 2;
    GitStatus status;
    status.entries = {diffEntry("src/cart.c", std::nullopt, GitFileChange::Status::Modified),
                      diffEntry("README.md", GitFileChange::Status::Modified, std::nullopt)};
    v.card.client->answerAlways("status", status);
    // Holds its own copy of the diff and changes only the path in each answer. README.md would
    // thus get the same hunks under its own name.
    v.card.client->respondAlways("fileDiff", [diff](const tolvan::testing::FakeCall& call) {
        GitFileDiff answer = diff;
        answer.path = call.args.at(4).get<std::string>();
        return answer;
    });
    v.card.filesAnswer = summary;
    v.show(1100, 420);
    // Chosen explicitly, because the card selects the list's first file by itself and that need
    // not be this one.
    v.card.model->fileLoads().selectFile("src/cart.c");
    // One settle() ends with a drain, and events queued by that drain wait for the next round. The
    // real pane needs several such steps before its patch is complete.
    for (int i = 0; i < 5; ++i) v.settle();
    // The patch's gutter numbers each line of both hunks, old then new, in order.
    for (const Shot& shot : expectSoundShots(*v.view, QStringLiteral("diffcard"), QStringLiteral("patch"), [&] {
             for (int i = 0; i < 3; ++i) v.settle();
         })) {
        // Reads only the text inside the file pane, so file rows and the header can't be mistaken
        // for gutter numbers.
        const QStringList lines = shot.lines(v.view->filePane(), v.view.get());
        // Five entries for the first hunk and seven for the second. A removed line has its old
        // number and a minus, an added line its new number and a plus. After one removed and two
        // added lines the sides are one apart, hence "23 24" and "24 25".
        const QStringList gutter{"3 3",   "4 4",       "5 \u2212", "5 +",  "6 6",   "20 20",
                                 "21 21", "22 \u2212", "22 +",     "23 +", "23 24", "24 25"};
        const auto first = lines.indexOf(gutter.front());
        // indexOf() gives -1 when the first entry is missing. Stopping here prints all the lines
        // found, which tells more than a comparison from a wrong start.
        ASSERT_GE(first, 0) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines.mid(first, gutter.size()), gutter);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
