// A log card in a real window over the program's in-process box on a git
// repository: the window opens the card, the history comes from git with
// its graph, and the selected commit's detail lists the files it changed;
// on a long history the scroll bar spans every commit from the first page.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QScrollBar>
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

// A window over the in-process box with the log card of one repository open.
struct LogWindow {
    explicit LogWindow(const std::filesystem::path& data) : run(data) {}

    // Adds `repo` as the window's button does and opens its log card at
    // HEAD; false when the window does not load or list it in time.
    bool open(const std::filesystem::path& repo) {
        if (!run.session || !run.loaded()) return false;
        AppModel& model = run.model();
        adding.emplace(model.folderAdding().addFolder(repo.string(), std::nullopt, AddOrigin::Window));
        if (!eventually([&] { return !model.projectList().repos().empty(); })) return false;
        const std::string id = model.projectList().repos().front().id;
        card = model.git().links().openLogCard(id, "HEAD", std::nullopt, std::nullopt, std::nullopt);
        log = dynamic_cast<LogCardModel*>(&card->model());
        return log != nullptr;
    }

    ShellWindow run;
    std::optional<QCoro::Task<>> adding;
    std::shared_ptr<WorkspaceCard> card;
    LogCardModel* log = nullptr;
};

TEST(LogCardEndToEnd, OpensTheHistoryWithItsGraphAndACommitsDetail) {
    tolvan::testing::GitSandbox sandbox;
    const auto repo = sandbox.makeRepo("shop");
    tolvan::testing::GitSandbox::write(repo, "a.txt", "one\n");
    sandbox.git(repo, {"add", "a.txt"});
    sandbox.git(repo, {"commit", "-q", "-m", "Add a"});
    tolvan::testing::GitSandbox::write(repo, "a.txt", "one\ntwo\n");
    sandbox.git(repo, {"commit", "-q", "-am", "Grow a"});

    LogWindow w(sandbox.root() / "data");
    ASSERT_TRUE(w.open(repo));
    ProjectWindow* window = w.run.window;
    LogCardModel* log = w.log;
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

// A long history: before End or any page after the first, the scroll bar
// spans every commit, and its thumb dragged to 95 % shows the commits that
// stand there, not the oldest of the first page.
TEST(LogCardEndToEnd, TheScrollBarSpansTheWholeHistoryFromTheFirstPage) {
    tolvan::testing::GitSandbox sandbox;
    const auto repo = sandbox.makeRepo("long");
    const int total = 3000;
    std::string stream;
    for (int n = 0; n < total; ++n) {
        const std::string subject = "change " + std::to_string(n);
        const std::string at = std::to_string(1'200'000'000 + n * 3600);
        stream += "commit refs/heads/main\nmark :" + std::to_string(n + 1) + "\ncommitter Ada <ada@example.invalid> " +
                  at + " +0000\ndata " + std::to_string(subject.size()) + "\n" + subject + "\n";
        if (n > 0) stream += "from :" + std::to_string(n) + "\n";
        stream += "M 100644 inline a.txt\ndata " + std::to_string(std::to_string(n).size() + 1) + "\n" +
                  std::to_string(n) + "\n\n";
    }
    sandbox.git(repo, {"fast-import", "--quiet"}, stream + "done\n");
    sandbox.git(repo, {"reset", "-q", "--hard", "main"});

    LogWindow w(sandbox.root() / "data");
    ASSERT_TRUE(w.open(repo));
    ProjectWindow* window = w.run.window;
    LogCardModel* log = w.log;
    LogCardView* view = nullptr;
    ASSERT_TRUE(eventually([&] {
        view = window->findChild<LogCardView*>();
        return view && view->bodyPage() == 2 && !log->loading();
    }));
    ASSERT_FALSE(log->error()) << log->error()->message;
    QListView* list = view->list();
    EXPECT_EQ(log->commits().size(), 500u);  // the first page alone
    EXPECT_EQ(list->model()->rowCount(), total);
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("3000 commits"));

    // The thumb held, moved to 95 % and let go, as a drag does.
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum() * 95 / 100);
    bar->setSliderDown(false);
    const auto shown = [&] {
        const QModelIndex top = list->indexAt(QPoint(1, 1));
        const QModelIndex bottom = list->indexAt(QPoint(1, list->viewport()->height() - 2));
        std::vector<std::pair<int, QString>> rows;
        for (int row = top.row(); top.isValid() && bottom.isValid() && row <= bottom.row(); ++row)
            rows.emplace_back(row, list->model()->index(row, 0).data(Qt::DisplayRole).toString());
        return rows;
    };
    ASSERT_TRUE(eventually([&] {
        const auto rows = shown();
        return !rows.empty() &&
               std::all_of(rows.begin(), rows.end(), [](const auto& r) { return !r.second.isEmpty(); });
    }));
    const auto rows = shown();
    EXPECT_GT(rows.front().first, total * 85 / 100);
    // Row r is the commit made r commits before the newest.
    for (const auto& [row, subject] : rows) EXPECT_EQ(subject, QStringLiteral("change %1").arg(total - 1 - row)) << row;

    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tolvan::ui
