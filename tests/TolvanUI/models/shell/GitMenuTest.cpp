/*
 * Checks the Git menu, from the state of the repositories to titles, enabled flags and entry ids.
 * A fixture window holds the Git parts; tests set a status or load stashes and remotes through the
 * fake client, then build the menu afresh from that state. Entry ids are parsed back into the
 * action and checkout they stand for, which is how a chosen entry is tied to its target. The last
 * tests cover the sentences shown when an action, a repository or Git itself is not available.
 */
#include "TolvanUI/models/shell/GitMenu.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

GitRepo gitMenuRepo(const std::string& id) {
    GitRepo repo;
    repo.id = id;
    repo.name = id;
    return repo;
}

// Marks disabled entries with " (off)", so one list comparison checks titles and enabled flags
// together. Separators are dropped, so an index into the result counts only real entries.
QStringList gitMenuTitles(const std::vector<MenuItemData>& items) {
    QStringList titles;
    for (const MenuItemData& item : items)
        if (item.kind != MenuItemData::Kind::Separator) titles << item.title + (item.enabled ? "" : " (off)");
    return titles;
}

// The Git parts of a window without a project whose box lists "api" and "web".
struct GitMenuWindow {
    // Declared first because parts is constructed from it.
    BoxHarness h;
    GitParts parts{h, std::nullopt};
    GitMenuWindow() {
        // Own box is the normal setting here; the case that turns it off below loses push to a
        // sentence about where writes run.
        parts.projectList().setOwnBox(true);
        parts.projectList().setAllRepos({gitMenuRepo("api"), gitMenuRepo("web")});
    }
    // Stores a status for the checkout as if it had been read from Git. A branch of nullopt stands
    // for a detached HEAD, an upstream of nullopt for a branch that tracks nothing.
    void status(const std::string& checkout, std::optional<std::string> branch, std::optional<std::string> upstream,
                std::int64_t ahead, std::int64_t behind) {
        GitStatus s;
        s.branch = std::move(branch);
        s.upstream = std::move(upstream);
        s.ahead = ahead;
        s.behind = behind;
        parts.git().setRepoStatus(checkout, s);
    }
    // The menu as the window builds it now.
    std::vector<MenuItemData> items() const {
        // Built on each call, so the menu reflects whatever the test changed last. The pointer is
        // needed only during the call, and the items are returned by value.
        const GitMenu::Window window{
            {parts.scope(), parts.git(), parts.workspace()}, parts.clock(), parts.allowsGitWrites()};
        return GitMenu::items(&window);
    }
};

TEST(GitMenu, TheTargetsItemsWithCountsKeysAndOtherRepositoriesBelow) {
    GitMenuWindow w;
    // Ahead by 2 is shown on Push and behind by 3 on Pull.
    w.status("api", "main", "origin/main", 2, 3);
    const auto items = w.items();
    EXPECT_EQ(gitMenuTitles(items).mid(0, 5),
              (QStringList{"Changes of api", "Pull api (3)", "Push api (2)", "Fetch api", "Switch Branch of api…"}));
    EXPECT_EQ(items.front().id, GitMenu::idOf("git.commit", "api"));
    EXPECT_EQ(items.front().keyText, "Ctrl+0");
    const MenuItemData& web = items.back();
    EXPECT_EQ(web.kind, MenuItemData::Kind::Submenu);
    EXPECT_EQ(web.title, "web");
    // Only the target's entries carry keys. The same key on the entries of "web" would make the
    // shortcut ambiguous.
    for (const MenuItemData& item : web.items) EXPECT_TRUE(item.keyText.isEmpty()) << item.title.toStdString();
    // Parsing reverses idOf, giving back the command and the checkout. An id that belongs to
    // another menu, such as "card.flag", is refused.
    EXPECT_EQ(GitMenu::parse(items.front().id), (GitMenu::Choice{"git.commit", "api"}));
    EXPECT_EQ(GitMenu::parse(QStringLiteral("card.flag")), std::nullopt);
}

// Each stash has its own actions; their entries name the stash by index and
// hash, so a stash that moved since the menu showed it is not the one acted on.
TEST(GitMenu, EachStashHasItsActionsWhoseEntriesNameTheStash) {
    GitMenuWindow w;
    GitStash first;
    first.index = 0;
    first.subject = "On main: wip login";
    // Forty characters, the length of a full SHA-1 hash in hex. The second stash is left without a
    // hash on purpose.
    first.hash = std::string(40, 'a');
    GitStash old;
    old.index = 1;
    old.subject = "WIP on main: 1234567 First";
    // The answer has to be in place before loadStashes runs, and the menu reads only what was
    // loaded.
    w.h.client->answerAlways("stashes", std::vector<GitStash>{first, old});
    w.h.run(w.parts.git().loadStashes("api"));
    const auto items = w.items();
    // Searched by the start of the title, so the test does not depend on the submenu's position or
    // on the count in its title.
    const auto stashes = std::find_if(items.begin(), items.end(), [](const MenuItemData& item) {
        return item.title.startsWith(QStringLiteral("Stashes of api"));
    });
    ASSERT_NE(stashes, items.end());
    EXPECT_EQ(stashes->title, "Stashes of api (2)");
    ASSERT_EQ(stashes->items.size(), 2u);
    const MenuItemData& login = stashes->items[0];
    EXPECT_EQ(login.kind, MenuItemData::Kind::Submenu);
    // The branch moves from the front of the subject to the end: "On main: wip login" becomes "wip
    // login (main)".
    EXPECT_EQ(login.title, "wip login (main)");
    QStringList ids;
    for (const MenuItemData& action : login.items)
        if (action.kind != MenuItemData::Kind::Separator && action.enabled) ids << action.id;
    // Without this, a submenu with no enabled entry would skip the loop and pass unchecked.
    ASSERT_FALSE(ids.isEmpty());
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        const auto choice = GitMenu::parseStash(id);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->checkout, "api");
        EXPECT_EQ(choice->index, 0);
        EXPECT_EQ(choice->hash, first.hash);
        EXPECT_TRUE(choice->action.startsWith(QStringLiteral("stash.")));
    }
    // A stash listed without its hash can only be applied (its other entries
    // are off). Separators carry no id, so they are passed over.
    int enabled = 0;
    for (const MenuItemData& action : stashes->items[1].items)
        if (action.kind != MenuItemData::Kind::Separator && action.enabled) {
            SCOPED_TRACE(action.id.toStdString());
            ++enabled;
            const auto choice = GitMenu::parseStash(action.id);
            ASSERT_TRUE(choice);
            EXPECT_EQ(choice->index, 1);
            EXPECT_EQ(choice->hash, std::nullopt);
        }
    EXPECT_EQ(enabled, 1);
    // An ordinary entry id is not a stash choice, and neither is one with "x" where the index
    // number belongs.
    EXPECT_EQ(GitMenu::parseStash(GitMenu::idOf("git.pull", "api")), std::nullopt);
    EXPECT_EQ(GitMenu::parseStash(QStringLiteral("stash.apply|api|x|")), std::nullopt);
}

TEST(GitMenu, SaysWhyAnActionCannotWork) {
    // A branch tracking an upstream of another name counts as unpublished: "fix" on origin/main
    // offers Publish even with a commit ahead. A checkout with no loaded status reads the same as
    // a detached HEAD.
    const struct Case {
        const char* name;
        // Runs on a fresh window before its menu is built, so each case starts from the two
        // repositories with no status.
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
             // The empty remote info outweighs the status set just above, which still names an
             // upstream. The answer is queued first, because the load on the next line consumes
             // it.
             w.h.client->answer("remotes", GitRemoteInfo{});
             w.h.run(w.parts.git().loadRemotes("api"));
         },
         "Push api (off)", "api has no remote. There is nothing to pull, push or fetch. (off)"},
        {"another device's box",
         [](GitMenuWindow& w) {
             w.status("api", "main", "origin/main", 0, 0);
             w.parts.projectList().setOwnBox(false);
         },
         "Push api (off)", "Git writes run on the computer that has the repo. (off)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GitMenuWindow w;
        c.setUp(w);
        const QStringList titles = gitMenuTitles(w.items());
        // Makes sure that both indexes used below exist; the sentence sits at index 4, after the
        // separators are dropped.
        ASSERT_GE(titles.size(), 5);
        EXPECT_EQ(titles[2].toStdString(), c.push);
        EXPECT_EQ(titles[4].toStdString(), c.line);
    }
}

TEST(GitMenu, WithoutRepositoriesOrGit) {
    // A null window still gives a menu, with its entries disabled.
    EXPECT_EQ(gitMenuTitles(GitMenu::items(nullptr)), (QStringList{"Changes (off)", "No repo in this project. (off)"}));
    GitMenuWindow w;
    GitEnvironment missing;
    missing.missing = true;
    // Missing Git takes precedence over the repositories: "api" and "web" are listed in this
    // window, yet neither appears. Check Again is the one entry left enabled.
    w.parts.git().availability().setEnvironment(missing);
    EXPECT_EQ(gitMenuTitles(w.items()),
              (QStringList{"Changes (off)", "Git is not installed on this computer. (off)", "Check Again"}));
}

}  // namespace
}  // namespace tolvan::ui::testing
