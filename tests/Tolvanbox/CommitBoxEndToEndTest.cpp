// Committing from a real window's changes card over the program's
// in-process box on a real repository: a file staged from the card and
// committed with the message typed in the commit box, then the same commit
// amended with the last message the box filled in and a word more.

#include "TolvanUI/views/diff/CommitBox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/views/diff/DiffCardView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/GitSandbox.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

// Each outcome is checked twice, by running git on the repository and by reading the card's model
// or the box, so neither a stale view nor a commit that never reached the disk can pass.
TEST(CommitBoxEndToEnd, StagesAndCommitsFromTheBoxThenAmendsThatCommit) {
    tolvan::testing::GitSandbox sandbox;
    const auto repo = sandbox.makeRepo("shop");
    // This first commit gives the later counts their base of 1. The second write then leaves a.txt
    // tracked, changed and unstaged, which is the single entry the card's status must list.
    tolvan::testing::GitSandbox::write(repo, "a.txt", "one\n");
    sandbox.git(repo, {"add", "a.txt"});
    sandbox.git(repo, {"commit", "-q", "-m", "Add a"});
    tolvan::testing::GitSandbox::write(repo, "a.txt", "one\ntwo\n");

    ShellWindow run(sandbox.root() / "data");
    ProjectWindow* window = run.window;
    // Declared after the shell window and the sandbox, so it runs before either is destroyed, also
    // when a failed ASSERT returns early. Sending the deferred deletes at once keeps objects
    // released with deleteLater from outliving what they use.
    auto closeWindow = qScopeGuard([&] {
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    auto adding = model.folderAdding().addFolder(repo.string(), std::nullopt, AddOrigin::Window);
    // The repository's id is read from the list's first entry, so the list must be filled before
    // front() is called.
    ASSERT_TRUE(eventually([&] { return !model.projectList().repos().empty(); }));
    const std::string id = model.projectList().repos().front().id;

    const auto card = model.gitSteps().runner().openChanges(id);
    ASSERT_NE(card, nullptr);
    auto* diff = dynamic_cast<DiffCardModel*>(&card->model());
    ASSERT_NE(diff, nullptr);
    DiffCardView* view = nullptr;
    // Finding the view is not enough: the wait also needs its file list showing and a status
    // loaded, since the steps below rely on both.
    ASSERT_TRUE(eventually([&] {
        view = window->findChild<DiffCardView*>();
        return view && view->shows() == DiffCardView::Shows::Files && diff->status();
    }));
    CommitBox* box = view->commitBox();
    ASSERT_TRUE(box->isVisible());
    // Nothing is staged and no message is typed yet.
    EXPECT_FALSE(box->commitButton()->isEnabled());

    // Stage the file from the card, type the message, commit.
    diff->staging().toggleStage("a.txt");
    // The entry turning staged does not end the wait by itself; the runner must also have no git
    // work left before the commit starts.
    ASSERT_TRUE(eventually([&] {
        const auto status = diff->status();
        return status && status->entries.size() == 1 && status->entries.front().staged &&
               model.gitSteps().runner().gitBusy().empty();
    }));
    QTest::keyClicks(box->field(), QStringLiteral("Count to two"));
    ASSERT_TRUE(box->commitButton()->isEnabled());
    QTest::mouseClick(box->commitButton(), Qt::LeftButton, {}, QPoint(8, box->commitButton()->height() / 2));
    // The log line keeps git's trailing newline, hence the "\n". The banner's sentence is put
    // together only when the wait fails, to show why.
    ASSERT_TRUE(eventually([&] {
        return sandbox.git(repo, {"log", "-1", "--format=%s"}) == "Count to two\n" &&
               diff->commitBox().message().isEmpty();
    })) << (model.banners().errorBanner() ? model.banners().errorBanner()->sentence : std::string());
    EXPECT_EQ(sandbox.git(repo, {"rev-list", "--count", "HEAD"}), "2\n");
    EXPECT_TRUE(sandbox.git(repo, {"status", "--porcelain"}).empty());
    // The card's status may follow the repository with a delay, so it is waited for, not read
    // once.
    ASSERT_TRUE(eventually([&] { return diff->status() && diff->status()->entries.empty(); }));

    // Amend: the box fills in the last message; a word more, and the same
    // commit is replaced.
    box->amendBox()->click();
    // The message arrives after the click, and typing sooner could mix with it. Only the start is
    // compared, which allows for text after the subject.
    ASSERT_TRUE(eventually([&] { return box->field()->toPlainText().startsWith(QStringLiteral("Count to two")); }));
    EXPECT_EQ(box->commitButton()->text().section(QLatin1Char(' '), 0, 0), QStringLiteral("Amend"));
    // Start, then EndOfLine, puts the cursor at the end of the first line, so the typed words
    // extend the subject that %s prints, even with more lines below.
    box->field()->moveCursor(QTextCursor::Start);
    box->field()->moveCursor(QTextCursor::EndOfLine);
    QTest::keyClicks(box->field(), QStringLiteral(", then stop"));
    ASSERT_TRUE(box->commitButton()->isEnabled());
    QTest::mouseClick(box->commitButton(), Qt::LeftButton, {}, QPoint(8, box->commitButton()->height() / 2));
    ASSERT_TRUE(eventually([&] {
        return sandbox.git(repo, {"log", "-1", "--format=%s"}) == "Count to two, then stop\n" &&
               !diff->commitBox().amend();
    })) << (model.banners().errorBanner() ? model.banners().errorBanner()->sentence : std::string());
    // Still 2: the amended commit took the place of "Count to two", where an ordinary commit would
    // have made 3.
    EXPECT_EQ(sandbox.git(repo, {"rev-list", "--count", "HEAD"}), "2\n");
    EXPECT_TRUE(box->field()->toPlainText().isEmpty());
    EXPECT_FALSE(model.banners().errorBanner());
}

}  // namespace
}  // namespace tolvan::ui
