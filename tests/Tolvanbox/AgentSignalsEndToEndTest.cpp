// An agent's notice, sent as `tolvand notify` sends it over the program's
// agent socket, reaching the worktree rows of the sidebar's Agents group in
// a real window over the in-process box, and a review clearing it.

#include <filesystem>
#include <future>
#include <sstream>

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/cli/NotifyCommand.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/sidebar/SidebarTabs.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/repos/AgentsGroupView.h"
#include "TolvanUI/views/repos/WorktreeRowView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/GitSandbox.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::GitSandbox;
using tolvan::testing::ShellWindow;

// The row of `checkout` in the window's Agents group, if it shows one.
WorktreeRowView* agentSignalsRow(ProjectWindow& window, const std::string& checkout) {
    for (AgentsGroupView* group : window.findChildren<AgentsGroupView*>())
        for (WorktreeRowView* row : group->rows())
            if (row->worktree().id == checkout) return row;
    return nullptr;
}

TEST(AgentSignalsEndToEnd, AnAgentsNoticeMarksItsRowDoneAndUnseenUntilReviewed) {
    GitSandbox sandbox;
    const auto repo = sandbox.makeRepo("shop");
    GitSandbox::write(repo, "a.txt", "one\n");
    sandbox.git(repo, {"add", "a.txt"});
    sandbox.git(repo, {"commit", "-q", "-m", "First"});
    const auto data = sandbox.root() / "data";
    ShellWindow run(data);
    // The agent socket is the program's local server's.
    run.prefs->setBool(QStringLiteral("server.startOnLaunch"), true);
    run.shell.launchServer();
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(data / "sock" / "agent.sock"); }));
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    auto adding = model.folderAdding().addFolder(repo.string(), std::nullopt, AddOrigin::Window);
    ASSERT_TRUE(eventually([&] { return !model.projectList().repos().empty(); }));
    const std::string repoId = model.projectList().repos().front().id;

    // The project's agents make their worktrees in a folder beside the
    // repository.
    auto client = run.box.newClient();
    bool placed = false;
    for (Project project : client->projects()) {
        if (std::find(project.repos.begin(), project.repos.end(), repoId) == project.repos.end()) continue;
        project.agentWorktrees = std::vector<std::string>{"../agents/"};
        client->saveProject(project);
        placed = true;
    }
    ASSERT_TRUE(placed);
    const auto folder = sandbox.root() / "agents" / "fix-login";
    sandbox.git(repo, {"worktree", "add", "-q", "-b", "fix-login", folder.string()});
    GitSandbox::write(folder, "a.txt", "one\ntwo\n");

    model.preferences().setSidebarTab(SidebarTab::Git);
    auto loading = model.git().loadWorktrees(repoId, true);
    std::optional<GitWorktree> agent;
    ASSERT_TRUE(eventually([&] {
        for (const GitWorktree& wt : model.git().repoWorktrees(repoId))
            if (wt.isAgent) agent = wt;
        return agent.has_value();
    }));
    EXPECT_FALSE(agent->signal);

    // The agent's Stop hook, from a folder inside its worktree.
    NotifyOptions notice;
    notice.worktree = (folder / ".").string();
    notice.state = "done";
    notice.text = "Login fixed";
    notice.data = data.string();
    std::ostringstream said, failed;
    auto sent = std::async(std::launch::async, [&] {
        return NotifyCommand::run(
            notice, [&](const std::string& text) { said << text; }, failed,
            [](const std::string&) { return std::optional<std::string>(); }, folder);
    });
    ASSERT_TRUE(eventually([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    ASSERT_EQ(sent.get(), 0) << failed.str();
    EXPECT_EQ(said.str(), agent->name + ": done\n");

    // The change feed brings the signal; the folded or open group shows the
    // row with its unseen dot.
    WorktreeRowView* row = nullptr;
    ASSERT_TRUE(eventually([&] {
        row = agentSignalsRow(*run.window, agent->id);
        return row && row->worktree().signal && row->look().symbol == WorktreeRowLook::Symbol::Unseen;
    }));
    EXPECT_EQ(row->worktree().signal->state, AgentSignal::State::Done);
    EXPECT_TRUE(row->toolTip().contains(QStringLiteral("Said done")));
    EXPECT_TRUE(row->toolTip().contains(QStringLiteral(": Login fixed")));
    EXPECT_FALSE(row->toolTip().contains(QStringLiteral("(reviewed since)")));

    // A click reviews what the agent changed; the dot goes.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, 10));
    ASSERT_TRUE(eventually([&] {
        WorktreeRowView* now = agentSignalsRow(*run.window, agent->id);
        return now && now->look().symbol == WorktreeRowLook::Symbol::Agent;
    }));
    row = agentSignalsRow(*run.window, agent->id);
    EXPECT_TRUE(row->toolTip().contains(QStringLiteral("(reviewed since)")));
    bool review = false;
    for (const auto& card : model.workspace().cards())
        if (auto* diff = dynamic_cast<DiffCardModel*>(&card->model()))
            review = review || (diff->repoID() == agent->id && diff->range().to() == "WORKTREE" &&
                                diff->range().from() != "HEAD");
    EXPECT_TRUE(review);

    delete run.window;
    run.window = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tolvan::ui
