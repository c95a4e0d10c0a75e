#include "TolvanUI/models/shell/GitMenu.h"

#include <chrono>

#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/GitStatus.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitActionsMenu.h"
#include "TolvanUI/models/git/steps/StashActions.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/shell/CommandTargets.h"

namespace tolvan::ui {
namespace {

constexpr char kGitMenuSeparator = '|';

MenuItemData gitMenuText(const QString& text) { return MenuItemData::action({}, text, false); }

bool gitMenuSameNameUpstream(const GitStatus& status) {
    return status.branch && status.upstream && status.upstream->ends_with("/" + *status.branch);
}

QString gitMenuCount(const std::optional<GitStatus>& status, std::optional<std::int64_t> count) {
    if (!status || !count || *count < 1) return {};
    if (status->branch && status->upstream && !gitMenuSameNameUpstream(*status)) return {};
    return QStringLiteral(" (%1)").arg(*count);
}

// One checkout's entries; `keys`: the keymap's keys (the target's entries only).
std::vector<MenuItemData> gitMenuCheckout(const GitMenu::Window& window, const CheckoutRef& ref, bool keys) {
    const GitState& git = window.targets.git;
    const QString name = QString::fromStdString(ref.name);
    const auto status = git.repoStatus(ref.id);
    const auto remotes = git.remotes(ref.id);
    const bool allowed = window.gitWritesAllowed;
    const bool noRemote = remotes && remotes->remotes.empty();
    const bool unpublished = status && status->branch && !gitMenuSameNameUpstream(*status);
    const auto item = [&](const char* action, QString title, bool enabled, const char* command) {
        return MenuItemData::action(GitMenu::idOf(action, ref.id), std::move(title), enabled,
                                    keys && command ? KeyText::command(command) : QString());
    };

    std::vector<MenuItemData> items;
    items.push_back(item(GitActionsMenu::kCommit, QStringLiteral("Changes of %1").arg(name), allowed, "git.changes"));
    items.push_back(MenuItemData::separator());
    items.push_back(item(GitActionsMenu::kPull, QStringLiteral("Pull %1%2").arg(name, gitMenuCount(status, status ? status->behind : std::nullopt)),
                         allowed && !noRemote && !unpublished, "git.pull"));
    if (unpublished) {
        items.push_back(item(GitActionsMenu::kPush,
                             QStringLiteral("Publish %1 of %2").arg(QString::fromStdString(*status->branch), name),
                             allowed && !noRemote, nullptr));
    } else {
        items.push_back(item(GitActionsMenu::kPush, QStringLiteral("Push %1%2").arg(name, gitMenuCount(status, status ? status->ahead : std::nullopt)),
                             allowed && !noRemote && status && status->branch, "git.push"));
    }
    items.push_back(item(GitActionsMenu::kFetch, QStringLiteral("Fetch %1").arg(name), allowed && !noRemote, "git.fetch"));
    if (!allowed) {
        items.push_back(gitMenuText(QStringLiteral("Git writes run on the computer that has the repo.")));
    } else if (noRemote) {
        items.push_back(gitMenuText(QStringLiteral("%1 has no remote. There is nothing to pull, push or fetch.").arg(name)));
    } else if (unpublished) {
        items.push_back(gitMenuText(QStringLiteral("%1 is not on the remote yet. Publish pushes and tracks it.")
                                        .arg(QString::fromStdString(*status->branch))));
    } else if (!status || !status->branch) {
        items.push_back(gitMenuText(QStringLiteral("HEAD is detached. Switch to a branch to push.")));
    } else {
        const auto wall = window.clock.wallNow().time_since_epoch();
        const Timestamp now = Timestamp::fromMillis(std::chrono::duration_cast<std::chrono::milliseconds>(wall).count());
        if (const auto fetched = git.fetchedText(ref.id, now)) items.push_back(gitMenuText(*fetched));
    }
    items.push_back(MenuItemData::separator());
    items.push_back(item(GitMenu::kSwitchBranch, QStringLiteral("Switch Branch of %1…").arg(name), allowed, nullptr));
    items.push_back(item(GitActionsMenu::kNewBranch, QStringLiteral("New Branch in %1…").arg(name), allowed, nullptr));
    // A status not loaded yet leaves it on: the box has the last word.
    const bool stashable = !status || (!status->entries.empty() && !status->operation);
    items.push_back(item(GitActionsMenu::kStash, QStringLiteral("Stash Changes in %1…").arg(name), allowed && stashable, nullptr));

    std::vector<GitStash> stashes;
    if (const auto found = git.stashes().find(ref.id); found != git.stashes().end()) stashes = found->second;
    MenuItemData submenu;
    submenu.kind = MenuItemData::Kind::Submenu;
    submenu.id = GitMenu::idOf(GitActionsMenu::kStashes, ref.id);
    submenu.title = QStringLiteral("Stashes of %1").arg(name);
    if (!stashes.empty()) submenu.title += QStringLiteral(" (%1)").arg(stashes.size());
    submenu.enabled = allowed;
    if (stashes.empty()) submenu.items.push_back(gitMenuText(QStringLiteral("None")));
    for (const GitStash& stash : stashes) {
        MenuItemData one;
        one.kind = MenuItemData::Kind::Submenu;
        one.title = QString::fromStdString(stash.message());
        one.enabled = allowed;
        one.items = StashActions::items(stash, window.targets.scope.ownBox());
        for (MenuItemData& action : one.items)
            if (action.kind != MenuItemData::Kind::Separator) action.id = GitMenu::stashIdOf(action.id, ref.id, stash);
        submenu.items.push_back(std::move(one));
    }
    items.push_back(std::move(submenu));
    return items;
}

}  // namespace

QString GitMenu::idOf(const char* action, const std::string& checkout) {
    return QString::fromLatin1(action) + QLatin1Char(kGitMenuSeparator) + QString::fromStdString(checkout);
}

std::optional<GitMenu::Choice> GitMenu::parse(const QString& id) {
    const qsizetype at = id.indexOf(QLatin1Char(kGitMenuSeparator));
    if (at <= 0 || !id.startsWith(QLatin1String("git."))) return std::nullopt;
    return Choice{id.left(at), id.mid(at + 1).toStdString()};
}

QString GitMenu::stashIdOf(const QString& action, const std::string& checkout, const GitStash& stash) {
    const QChar bar(kGitMenuSeparator);
    return action + bar + QString::fromStdString(checkout) + bar + QString::number(stash.index) + bar +
           QString::fromStdString(stash.hash.value_or(std::string()));
}

std::optional<GitMenu::StashChoice> GitMenu::parseStash(const QString& id) {
    if (!id.startsWith(QLatin1String("stash."))) return std::nullopt;
    const QStringList parts = id.split(QLatin1Char(kGitMenuSeparator));
    bool number = false;
    const qlonglong index = parts.size() == 4 ? parts[2].toLongLong(&number) : 0;
    if (!number || parts[1].isEmpty()) return std::nullopt;
    StashChoice choice{parts[0], parts[1].toStdString(), index, std::nullopt};
    if (!parts[3].isEmpty()) choice.hash = parts[3].toStdString();
    return choice;
}

std::vector<MenuItemData> GitMenu::items(const Window* window) {
    const MenuItemData changes = MenuItemData::action({}, QStringLiteral("Changes"), false, KeyText::command("git.changes"));
    if (window) {
        if (const auto& environment = window->targets.git.availability().environment();
            environment && environment->missing.value_or(false)) {
            return {
                changes,
                gitMenuText(window->targets.scope.ownBox() ? QStringLiteral("Git is not installed on this computer.")
                                                           : QStringLiteral("Git is not installed on the computer.")),
                MenuItemData::action(QString::fromLatin1(kCheckAgain), QStringLiteral("Check Again"))};
        }
        if (const auto target = CommandTargets::gitTarget(window->targets)) {
            std::vector<MenuItemData> items = gitMenuCheckout(*window, *target, true);
            const auto others = CommandTargets::otherCheckouts(window->targets);
            if (!others.empty()) items.push_back(MenuItemData::separator());
            for (const CheckoutRef& other : others) {
                MenuItemData submenu;
                submenu.kind = MenuItemData::Kind::Submenu;
                submenu.id = idOf("git.checkout", other.id);
                submenu.title = QString::fromStdString(other.name);
                submenu.items = gitMenuCheckout(*window, other, false);
                items.push_back(std::move(submenu));
            }
            return items;
        }
    }
    return {changes, gitMenuText(QStringLiteral("No repo in this project."))};
}

}  // namespace tolvan::ui
