#include "TolvanUI/models/shell/GitMenu.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStatus.h"
#include "TolvanCore/git/GitWorktree.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/GitState.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

GitRepo gitMenuRepo(const std::string& id) {
    GitRepo repo;
    repo.id = id;
    repo.name = id;
    return repo;
}

QStringList gitMenuTitles(const std::vector<MenuItemData>& items) {
    QStringList titles;
    for (const MenuItemData& item : items)
        if (item.kind != MenuItemData::Kind::Separator) titles << item.title + (item.enabled ? "" : " (off)");
    return titles;
}

struct GitMenuWindow {
    WindowHarness h;
    std::unique_ptr<AppModel> model = h.makeWindow(std::nullopt);
    GitMenuWindow() {
        model->setOwnBox(true);
        model->setAllRepos({gitMenuRepo("api"), gitMenuRepo("web")});
    }
    void status(const std::string& checkout, std::optional<std::string> branch, std::optional<std::string> upstream,
                std::int64_t ahead, std::int64_t behind) {
        GitStatus s;
        s.branch = std::move(branch);
        s.upstream = std::move(upstream);
        s.ahead = ahead;
        s.behind = behind;
        model->git().setRepoStatus(checkout, s);
    }
};

TEST(GitMenu, TheTargetsItemsWithCountsKeysAndOtherRepositoriesBelow) {
    GitMenuWindow w;
    w.status("api", "main", "origin/main", 2, 3);
    const auto items = GitMenu::items(w.model.get());
    EXPECT_EQ(gitMenuTitles(items).mid(0, 5),
              (QStringList{"Changes of api", "Pull api (3)", "Push api (2)", "Fetch api", "Switch Branch of api…"}));
    EXPECT_EQ(items.front().id, GitMenu::idOf("git.commit", "api"));
    EXPECT_EQ(items.front().keyText, "Ctrl+0");
    const MenuItemData& web = items.back();
    EXPECT_EQ(web.kind, MenuItemData::Kind::Submenu);
    EXPECT_EQ(web.title, "web");
    for (const MenuItemData& item : web.items) EXPECT_TRUE(item.keyText.isEmpty()) << item.title.toStdString();
    EXPECT_EQ(GitMenu::parse(items.front().id), (GitMenu::Choice{"git.commit", "api"}));
    EXPECT_EQ(GitMenu::parse(QStringLiteral("card.flag")), std::nullopt);
}

TEST(GitMenu, SaysWhyAnActionCannotWork) {
    const struct Case {
        const char* name;
        std::function<void(GitMenuWindow&)> setUp;
        const char* push;  // the fourth item, with " (off)" when disabled
        const char* line;
    } cases[] = {
        {"unpublished", [](GitMenuWindow& w) { w.status("api", "fix", std::nullopt, 0, 0); }, "Publish fix of api",
         "fix is not on the remote yet. Publish pushes and tracks it. (off)"},
        {"another upstream name", [](GitMenuWindow& w) { w.status("api", "fix", "origin/main", 1, 1); },
         "Publish fix of api", "fix is not on the remote yet. Publish pushes and tracks it. (off)"},
        {"detached", [](GitMenuWindow& w) { w.status("api", std::nullopt, std::nullopt, 0, 0); }, "Push api (off)",
         "HEAD is detached. Switch to a branch to push. (off)"},
        {"not loaded", [](GitMenuWindow&) {}, "Push api (off)", "HEAD is detached. Switch to a branch to push. (off)"},
        {"no remote",
         [](GitMenuWindow& w) {
             w.status("api", "main", "origin/main", 0, 0);
             w.h.client->answer("remotes", GitRemoteInfo{});
             w.h.run(w.model->git().loadRemotes("api"));
         },
         "Push api (off)", "api has no remote. There is nothing to pull, push or fetch. (off)"},
        {"another device's box",
         [](GitMenuWindow& w) {
             w.status("api", "main", "origin/main", 0, 0);
             w.model->setOwnBox(false);
         },
         "Push api (off)", "Git writes run on the computer that has the repo. (off)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GitMenuWindow w;
        c.setUp(w);
        const QStringList titles = gitMenuTitles(GitMenu::items(w.model.get()));
        ASSERT_GE(titles.size(), 5);
        EXPECT_EQ(titles[2].toStdString(), c.push);
        EXPECT_EQ(titles[4].toStdString(), c.line);
    }
}

TEST(GitMenu, WithoutRepositoriesOrGit) {
    EXPECT_EQ(gitMenuTitles(GitMenu::items(nullptr)), (QStringList{"Changes (off)", "No repo in this project. (off)"}));
    GitMenuWindow w;
    GitEnvironment missing;
    missing.missing = true;
    w.model->git().setEnvironment(missing);
    EXPECT_EQ(gitMenuTitles(GitMenu::items(w.model.get())),
              (QStringList{"Changes (off)", "Git is not installed on this computer. (off)", "Check Again"}));
}

}  // namespace
}  // namespace tolvan::ui::testing
