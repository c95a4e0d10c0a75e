/*
 * Builds the Git menu's entries and turns chosen ids back into an action and a checkout. items()
 * checks for missing Git first, then for a target checkout, whose entries it lays out flat, with
 * the other repositories' checkouts below as submenus. gitMenuCheckout makes both kinds from the
 * same action catalogue. As the same actions recur for several checkouts, their ids carry the
 * checkout: idOf and stashIdOf write them, parse and parseStash read them.
 */
#include "TolvanUI/models/shell/GitMenu.h"

#include <chrono>

#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitActionCatalogue.h"
#include "TolvanUI/models/git/steps/GitActionsMenu.h"
#include "TolvanUI/models/git/steps/StashActions.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/shell/CommandTargets.h"

namespace tolvan::ui {
namespace {

constexpr char kGitMenuSeparator = '|';

// A line to read: disabled and without an id, so it cannot be chosen.
MenuItemData gitMenuText(const QString& text) { return MenuItemData::action({}, text, false); }

// An unknown count and anything below 1 add nothing to the title; 3 adds " (3)".
QString gitMenuCount(std::optional<std::int64_t> count) {
    if (!count || *count < 1) return {};
    return QStringLiteral(" (%1)").arg(*count);
}

// Why the remote actions above it cannot work, or when the checkout last fetched.
std::optional<QString> gitMenuRemoteLine(const GitMenu::Window& window, const CheckoutRef& ref,
                                         const GitCheckoutFacts& facts) {
    const std::optional<GitStatus>& status = facts.status;
    // The first reason that holds wins. Forbidden writes come first, since they rule out the
    // actions whatever the remote looks like.
    if (!facts.writesAllowed) return QStringLiteral("Git writes run on the computer that has the repo.");
    if (facts.noRemote())
        return QStringLiteral("%1 has no remote. There is nothing to pull, push or fetch.")
            .arg(QString::fromStdString(ref.name));
    // The branch is read without a check, so unpublished() may only hold when there is a status
    // with a branch.
    if (facts.unpublished())
        return QStringLiteral("%1 is not on the remote yet. Publish pushes and tracks it.")
            .arg(QString::fromStdString(*status->branch));
    if (!status || !status->branch) return QStringLiteral("HEAD is detached. Switch to a branch to push.");
    return window.targets.git.fetchedText(ref.id, window.clock.wallStamp());
}

// One checkout's entries; `keys`: the keymap's keys (the target's entries only).
std::vector<MenuItemData> gitMenuCheckout(const GitMenu::Window& window, const CheckoutRef& ref, bool keys) {
    const GitState& git = window.targets.git;
    const QString name = QString::fromStdString(ref.name);
    // Gathered once, so the titles, the enabled states and the remote line of a checkout rest on
    // the same facts.
    const GitCheckoutFacts facts{git.repoStatus(ref.id), git.remotes(ref.id), window.gitWritesAllowed};
    const bool allowed = window.gitWritesAllowed;
    const auto item = [&](const char* action, QString title, bool enabled, const char* command) {
        // Other checkouts show no keys, because a key press acts on the target only.
        return MenuItemData::action(GitMenu::idOf(action, ref.id), std::move(title), enabled,
                                    keys && command ? KeyText::command(command) : QString());
    };

    // The catalogue's actions that the menu bar names, the remote ones in a
    // section of their own with the line about the remote, and Switch Branch
    // ahead of the branch actions.
    std::vector<MenuItemData> items;
    // The group of the last row shown, none before the first. Rows without a menu name are skipped
    // and do not change it.
    std::optional<GitActionGroup> group;
    for (const GitActionRow& row : gitActionRows()) {
        const GitActionLook& look = row.lookFor(facts);
        if (!look.named) continue;
        // Only entering or leaving the remote group draws a divider; other groups run on. The
        // remote line is written on leaving, so it shows only if a named row of another group
        // follows. The catalogue must keep the remote rows together, or the section would split.
        if (group && *group != row.group && (*group == GitActionGroup::Remote || row.group == GitActionGroup::Remote)) {
            if (*group == GitActionGroup::Remote)
                if (const auto line = gitMenuRemoteLine(window, ref, facts)) items.push_back(gitMenuText(*line));
            items.push_back(MenuItemData::separator());
        }
        // Runs once, ahead of the first named branch row, because group still holds the previous
        // row's group here. Setting group any earlier would lose the entry.
        if (row.group == GitActionGroup::Branch && group != GitActionGroup::Branch) {
            const QString title = QStringLiteral("Switch Branch of %1…").arg(name);
            items.push_back(item(GitMenu::kSwitchBranch, title, allowed, nullptr));
        }
        group = row.group;
        QString title = QString::fromUtf8(look.named);
        // arg() with two values fills both places in one pass, so a checkout named "a%2" keeps its
        // name. Two chained calls would put the branch into it.
        title = title.contains(QLatin1String("%2")) && facts.status && facts.status->branch
                    ? title.arg(name, QString::fromStdString(*facts.status->branch))
                    : title.arg(name);
        if (row.remote() && row.count) title += gitMenuCount(row.count(facts));
        items.push_back(item(row.id, std::move(title), row.enabled(facts), look.command));
    }

    std::vector<GitStash> stashes;
    // A checkout without an entry leaves the list empty, which shows as "None" below and no count
    // in the title.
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
        // The same actions recur under each stash, so their plain ids are widened to name the
        // checkout and the stash. Separators have nothing to choose and stay as they are.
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

// Cuts at the first bar, so later ones stay in the checkout: "git.x|/a|b" gives "git.x" and
// "/a|b". An id with no bar, or with nothing before it, gives none, and the prefix keeps stash ids
// out.
std::optional<GitMenu::Choice> GitMenu::parse(const QString& id) {
    const qsizetype at = id.indexOf(QLatin1Char(kGitMenuSeparator));
    if (at <= 0 || !id.startsWith(QLatin1String("git."))) return std::nullopt;
    return Choice{id.left(at), id.mid(at + 1).toStdString()};
}

// A stash without a hash still gets the last bar, as in "stash.x|/src|2|", so that parseStash
// finds its four parts.
QString GitMenu::stashIdOf(const QString& action, const std::string& checkout, const GitStash& stash) {
    const QChar bar(kGitMenuSeparator);
    return action + bar + QString::fromStdString(checkout) + bar + QString::number(stash.index) + bar +
           QString::fromStdString(stash.hash.value_or(std::string()));
}

std::optional<GitMenu::StashChoice> GitMenu::parseStash(const QString& id) {
    if (!id.startsWith(QLatin1String("stash."))) return std::nullopt;
    const QStringList parts = id.split(QLatin1Char(kGitMenuSeparator));
    bool number = false;
    // The size is tested before the parts are read. With any other number of parts, number stays
    // false and the id is refused, just as when the index is not a number.
    const qlonglong index = parts.size() == 4 ? parts[2].toLongLong(&number) : 0;
    if (!number || parts[1].isEmpty()) return std::nullopt;
    StashChoice choice{parts[0], parts[1].toStdString(), index, std::nullopt};
    if (!parts[3].isEmpty()) choice.hash = parts[3].toStdString();
    return choice;
}

std::vector<MenuItemData> GitMenu::items(const Window* window) {
    const QString keys = KeyText::command(gitActionRow(GitAction::Commit).look.command);
    // Stands first in the menu when there are no checkout entries to show, with the key of the
    // Commit action's command.
    const MenuItemData changes = MenuItemData::action({}, QStringLiteral("Changes"), false, keys);
    if (window) {
        // Git counts as missing only when GitState says so; while that is unknown, the usual
        // entries are shown.
        if (const auto& environment = window->targets.git.gitEnvironment();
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
    // Reached without a window as well as with a window whose project has no repositories.
    return {changes, gitMenuText(QStringLiteral("No repo in this project."))};
}

}  // namespace tolvan::ui
