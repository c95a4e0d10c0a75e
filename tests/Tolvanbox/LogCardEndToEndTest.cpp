// A log card in a real window over the program's in-process box on a git
// repository: the window opens the card, the history comes from git with
// its graph, and the selected commit's detail lists the files it changed.

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitCardLinks.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/views/log/CommitDetailView.h"
#include "TolvanUI/views/log/LogCardView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/GitSandbox.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

TEST(LogCardEndToEnd, OpensTheHistoryWithItsGraphAndACommitsDetail) {
    tolvan::testing::GitSandbox sandbox;
    const auto repo = sandbox.makeRepo("shop");
    tolvan::testing::GitSandbox::write(repo, "a.txt", "one\n");
    sandbox.git(repo, {"add", "a.txt"});
    sandbox.git(repo, {"commit", "-q", "-m", "Add a"});
    tolvan::testing::GitSandbox::write(repo, "a.txt", "one\ntwo\n");
    sandbox.git(repo, {"commit", "-q", "-am", "Grow a"});

    ShellWindow run(sandbox.root() / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    auto adding = model.folderAdding().addFolder(repo.string(), std::nullopt, AddOrigin::Window);
    ASSERT_TRUE(eventually([&] { return !model.projectList().repos().empty(); }));
    const std::string id = model.projectList().repos().front().id;

    const auto card = model.git().links().openLogCard(id, "HEAD", std::nullopt, std::nullopt, std::nullopt);
    auto* log = dynamic_cast<LogCardModel*>(&card->model());
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(eventually([&] { return !log->loading() && !log->commits().empty(); }));
    ASSERT_FALSE(log->error()) << log->error()->message;
    ASSERT_GE(log->commits().size(), 2u);
    EXPECT_EQ(log->commits()[0].subject, "Grow a");
    EXPECT_TRUE(log->graph());
    ASSERT_EQ(log->selection().selected(), log->commits()[0].hash);
    const GitCommitDetail* detail = log->selection().detailOf(log->commits()[0].hash);
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->files.size(), 1u);
    EXPECT_EQ(detail->files[0].path, "a.txt");
    EXPECT_EQ(detail->additions(), 1);

    // The window shows the card with its list and the detail beside it.
    LogCardView* view = nullptr;
    ASSERT_TRUE(eventually([&] {
        view = window->findChild<LogCardView*>();
        return view && view->bodyPage() == 2;
    }));
    ASSERT_TRUE(eventually([&] { return view->detailView()->shows() == CommitDetailView::Shows::Detail; }));

    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tolvan::ui
