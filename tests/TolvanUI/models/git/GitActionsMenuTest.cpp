/*
 * Checks the titles and enabled states of a Git menu built from a checkout's status and its
 * remotes, where either may not be loaded yet. `branchStatus` makes a status, `shown` flattens the
 * items to strings, and the table compares whole menus, so a changed order or an extra item fails
 * as well.
 */
#include "TolvanUI/models/git/GitActionsMenu.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// `behind` comes before `ahead`: the arguments 2, 3 give "Pull (2)" and "Push (3)".
GitStatus branchStatus(std::optional<std::string> branch, std::optional<std::string> upstream,
                       std::optional<std::int64_t> behind = std::nullopt,
                       std::optional<std::int64_t> ahead = std::nullopt) {
    GitStatus s;
    s.branch = std::move(branch);
    s.upstream = std::move(upstream);
    s.behind = behind;
    s.ahead = ahead;
    s.head = "0123456789abcdef";
    return s;
}

// "title" or "title [off]" per item, so a table row reads like the menu.
QStringList shown(const std::vector<MenuItemData>& items) {
    QStringList lines;
    for (const MenuItemData& item : items) lines << item.title + (item.enabled ? QString() : QStringLiteral(" [off]"));
    return lines;
}

TEST(GitActionsMenu, LabelsAndStatesFollowTheStatusAndTheRemotes) {
    const GitRemoteInfo origin{{"origin"}, std::nullopt};
    const GitRemoteInfo none{{}, std::nullopt};
    struct Case {
        const char* what;
        std::optional<GitStatus> status;
        std::optional<GitRemoteInfo> remotes;
        QStringList expected;
    };
    // Pull needs an upstream with the branch's own name. With none, or one of another name, Push
    // turns into Publish Branch and counts are not shown. A detached head has no branch to
    // publish, so Push stays but is off. Fetch looks at the remotes alone: it is on without a
    // status, and off when the list of remotes is loaded and empty. Remotes that aren't loaded
    // switch nothing off. Zero counts are left out.
    const Case cases[] = {
        {"status not loaded", std::nullopt, origin,
         {"Pull [off]", "Pull with Rebase [off]", "Push [off]", "Fetch"}},
        {"remotes not loaded count as a remote", branchStatus("feature", "origin/feature"), std::nullopt,
         {"Pull", "Pull with Rebase", "Push", "Fetch"}},
        {"no remote at all", branchStatus("feature", std::nullopt), none,
         {"Pull [off]", "Pull with Rebase [off]", "Publish Branch [off]", "Fetch [off]",
          "No remote, nothing to pull or push [off]"}},
        {"same-name upstream with counts", branchStatus("feature", "origin/feature", 2, 3), origin,
         {"Pull (2)", "Pull with Rebase", "Push (3)", "Fetch"}},
        {"zero counts show nothing", branchStatus("feature", "origin/feature", 0, 0), origin,
         {"Pull", "Pull with Rebase", "Push", "Fetch"}},
        {"upstream of another name", branchStatus("feature", "origin/main", 2, 3), origin,
         {"Pull [off]", "Pull with Rebase [off]", "Publish Branch", "Fetch"}},
        {"no upstream", branchStatus("feature", std::nullopt), origin,
         {"Pull [off]", "Pull with Rebase [off]", "Publish Branch", "Fetch"}},
        {"detached head", branchStatus(std::nullopt, std::nullopt), origin,
         {"Pull [off]", "Pull with Rebase [off]", "Push [off]", "Fetch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown(GitActionsMenu::items(c.status, c.remotes)), c.expected);
    }
}

}  // namespace
}  // namespace tolvan::ui
