// An error banner about a checkout's state goes when the state does, in a
// real window over the program's in-process box on real repositories: git
// not knowing the author until a commit goes through once it does, a branch
// and its remote that both moved until a pull with rebase, a stash applied
// with conflicts until the file is resolved. An error that names no state
// stays through the same changes until it is dismissed.

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/status/GitConflictSide.h"
#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/views/banners/BannerColumn.h"
#include "TolvanUI/views/banners/ErrorBannerView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/GitSandbox.h"
#include "tests/support/OwnFolders.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::GitSandbox;
using tolvan::testing::ShellWindow;

// The sentences of the error banners the window shows.
QStringList bannerCauseShown(ProjectWindow* window) {
    QStringList shown;
    for (ErrorBannerView* view : window->findChildren<ErrorBannerView*>()) {
        if (!view->isVisible()) continue;
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) shown << label->text();
    }
    return shown;
}

struct BannerCauseWindow {
    GitSandbox sandbox;
    // The box's git reads this process's home: one without a configured
    // author, so only a repository's own settings name one.
    tolvan::testing::OwnFolders own{sandbox.root() / "own"};
    std::filesystem::path repo = sandbox.makeRepo("shop");
    std::unique_ptr<ShellWindow> run;
    std::string id;

    BannerCauseWindow() {
        GitSandbox::write(repo, "a.txt", "one\ntwo\nthree\n");
        sandbox.git(repo, {"add", "a.txt"});
        sandbox.git(repo, {"commit", "-q", "-m", "First"});
        // git must not make an author up from the host's name.
        sandbox.git(repo, {"config", "user.useConfigOnly", "true"});
        run = std::make_unique<ShellWindow>(sandbox.root() / "data");
    }
    ~BannerCauseWindow() {
        delete run->window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool open() {
        if (!run->session || !run->loaded()) return false;
        run->window->resize(1200, 800);
        run->window->show();
        if (!QTest::qWaitForWindowExposed(run->window)) return false;
        auto adding = model().folderAdding().addFolder(repo.string(), std::nullopt, AddOrigin::Window);
        if (!eventually([&] { return !model().projectList().repos().empty(); })) return false;
        id = model().projectList().repos().front().id;
        auto loading = model().git().loadStatus(id, true);
        return eventually([&] { return model().git().repoStatus(id).has_value(); });
    }
    void knowTheAuthor() {
        sandbox.git(repo, {"config", "user.name", "Ada Lovelace"});
        sandbox.git(repo, {"config", "user.email", "ada@example.org"});
    }
    AppModel& model() { return run->model(); }
    GitSteps& steps() { return model().gitSteps(); }
    bool idle() { return steps().runner().gitBusy().empty(); }
    bool shows(const QString& start) {
        for (const QString& sentence : bannerCauseShown(run->window))
            if (sentence.startsWith(start)) return true;
        return false;
    }
};

struct BannerCauseCase {
    const char* name;
    // Readies the repository; the act that fails; what the banner starts
    // with; what mends the cause in the window.
    std::function<void(BannerCauseWindow&)> ready;
    std::function<void(BannerCauseWindow&)> fail;
    QString sentence;
    std::function<void(BannerCauseWindow&)> mend;
};

void bannerCauseCommit(BannerCauseWindow& w, const char* file) {
    GitSandbox::write(w.repo, file, "new\n");
    w.sandbox.git(w.repo, {"add", file});
    auto committing = w.steps().commit(w.id, std::string("Add ") + file, false, false);
}

// A remote the branch tracks, moved on by another clone, and a commit of
// the branch's own: the branch and its remote both moved.
void bannerCauseDiverge(BannerCauseWindow& w) {
    w.knowTheAuthor();
    const auto remote = w.sandbox.root() / "remote.git";
    w.sandbox.git(w.sandbox.root(), {"init", "-q", "--bare", "-b", "main", remote.string()});
    w.sandbox.git(w.repo, {"remote", "add", "origin", remote.string()});
    w.sandbox.git(w.repo, {"push", "-q", "-u", "origin", "main"});
    const auto other = w.sandbox.root() / "other";
    w.sandbox.git(w.sandbox.root(), {"clone", "-q", remote.string(), other.string()});
    GitSandbox::write(other, "theirs.txt", "theirs\n");
    w.sandbox.git(other, {"add", "theirs.txt"});
    w.sandbox.git(other, {"commit", "-q", "-m", "Theirs"});
    w.sandbox.git(other, {"push", "-q", "origin", "main"});
    GitSandbox::write(w.repo, "ours.txt", "ours\n");
    w.sandbox.git(w.repo, {"add", "ours.txt"});
    w.sandbox.git(w.repo, {"commit", "-q", "-m", "Ours"});
}

// A stash of a change to a.txt, and a commit that changes the same line.
void bannerCauseStash(BannerCauseWindow& w) {
    w.knowTheAuthor();
    GitSandbox::write(w.repo, "a.txt", "one\nstashed\nthree\n");
    w.sandbox.git(w.repo, {"stash", "-q"});
    GitSandbox::write(w.repo, "a.txt", "one\ncommitted\nthree\n");
    w.sandbox.git(w.repo, {"commit", "-q", "-am", "Change two"});
}

void bannerCauseApplyStash(BannerCauseWindow& w) {
    auto loading = w.model().git().loadStashes(w.id, true);
    ASSERT_TRUE(eventually([&] {
        const auto& lists = w.model().git().stashes();
        const auto list = lists.find(w.id);
        return list != lists.end() && !list->second.empty();
    }));
    const GitStash stash = w.model().git().stashes().at(w.id).front();
    auto applying = w.steps().applyStash(w.id, stash, GitStashAction::Apply);
}

TEST(BannerCauseEndToEnd, ABannerAboutAStateGoesWhenTheStateDoes) {
    const BannerCauseCase cases[] = {
        {"git does not know the author", nullptr, [](BannerCauseWindow& w) { bannerCauseCommit(w, "b.txt"); },
         QStringLiteral("Git does not know who you are yet."),
         [](BannerCauseWindow& w) {
             w.knowTheAuthor();
             // The author named, the same commit again goes through.
             auto committing = w.steps().commit(w.id, "Add b.txt", false, false);
         }},
        {"the branch and its remote both moved", bannerCauseDiverge,
         [](BannerCauseWindow& w) { auto pulling = w.steps().pull(w.id, GitPullMode::FfOnly); },
         QStringLiteral("The branch and its remote both moved."),
         [](BannerCauseWindow& w) { auto pulling = w.steps().pull(w.id, GitPullMode::Rebase); }},
        {"a stash applied with conflicts", bannerCauseStash, bannerCauseApplyStash,
         QStringLiteral("The stash conflicts in a.txt"),
         [](BannerCauseWindow& w) {
             // As the merge window's "take this side" resolves it.
             auto taking = w.steps().takeConflictSide(w.id, "a.txt", GitConflictSide::Theirs);
         }},
    };
    for (const BannerCauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        BannerCauseWindow w;
        if (c.ready) c.ready(w);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(w.open());
        c.fail(w);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(eventually([&] { return w.idle() && w.shows(c.sentence); }))
            << bannerCauseShown(w.run->window).join(QStringLiteral(" | ")).toStdString();
        const std::string head = w.sandbox.git(w.repo, {"rev-parse", "HEAD"});

        c.mend(w);
        EXPECT_TRUE(eventually([&] { return w.idle() && !w.model().banners().errorBanner(); }))
            << w.model().banners().errorBanner()->sentence;
        QCoreApplication::processEvents();
        EXPECT_EQ(bannerCauseShown(w.run->window), QStringList());
        // The mend did what it says in git too.
        if (c.sentence.startsWith(QStringLiteral("Git does not know")))
            EXPECT_NE(w.sandbox.git(w.repo, {"rev-parse", "HEAD"}), head);
        if (c.sentence.startsWith(QStringLiteral("The stash conflicts")))
            EXPECT_EQ(w.sandbox.git(w.repo, {"diff", "--name-only", "--diff-filter=U"}), "");
    }
}

// A refusal that names no state of the checkout (a push with no remote)
// stays through a commit and a new status, as every error banner does.
TEST(BannerCauseEndToEnd, ABannerThatNamesNoStateStaysUntilItIsDismissed) {
    BannerCauseWindow w;
    w.knowTheAuthor();
    ASSERT_TRUE(w.open());
    auto pushing = w.steps().push(w.id, false);
    ASSERT_TRUE(eventually([&] { return w.idle() && !bannerCauseShown(w.run->window).isEmpty(); }));
    const QStringList shown = bannerCauseShown(w.run->window);
    bannerCauseCommit(w, "c.txt");
    ASSERT_TRUE(eventually([&] {
        return w.idle() && w.sandbox.git(w.repo, {"log", "-1", "--format=%s"}) == "Add c.txt\n";
    }));
    auto loading = w.model().git().loadStatus(w.id, true);
    ASSERT_TRUE(eventually([&] { return w.idle(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bannerCauseShown(w.run->window), shown);
}

}  // namespace
}  // namespace tolvan::ui
