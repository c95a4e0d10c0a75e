/*
 * Builds the Git menu from a snapshot of one checkout and starts the step a chosen entry stands
 * for. inputs() gathers the snapshot, items() turns it into menu data without changing any state,
 * and choose() looks the picked id up among the catalogue rows, so a row's id is what ties the
 * drawn entry to the step it runs.
 */
#include "TolvanUI/models/git/steps/GitActionsMenu.h"

#include <chrono>

#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitActionCatalogue.h"
#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan::ui {
namespace {

// A missing count or one below 1 leaves the title alone: "Stashes" with 3 becomes "Stashes (3)",
// with 0 it stays "Stashes".
QString withCount(QString title, std::optional<std::int64_t> count) {
    if (count && *count >= 1) title += QStringLiteral(" (%1)").arg(*count);
    return title;
}

MenuItemData textLine(QString text) { return MenuItemData::action({}, std::move(text), false); }

Timestamp gitActionsMenuNow(const Clock& clock) { return clock.wallStamp(); }

}  // namespace

std::vector<MenuItemData> GitActionsMenu::items(const Inputs& in) {
    const GitCheckoutFacts facts{in.status, in.remotes};
    std::vector<MenuItemData> items;
    std::optional<GitActionGroup> group;
    for (const GitActionRow& row : gitActionRows()) {
        // Only a step into or out of the Remote group gets a separator; other neighbouring groups
        // run on without one. The line about the remote is added on leaving the group, so it
        // depends on a row of another group following the remote rows.
        if (group && *group != row.group && (*group == GitActionGroup::Remote || row.group == GitActionGroup::Remote)) {
            if (*group == GitActionGroup::Remote) {
                if (facts.noRemote()) items.push_back(textLine(QStringLiteral("No remote, nothing to pull or push")));
                else if (in.fetched && !in.fetched->isEmpty()) items.push_back(textLine(*in.fetched));
            }
            items.push_back(MenuItemData::separator());
        }
        group = row.group;
        const QString title = QString::fromUtf8(row.lookFor(facts).title);
        const std::optional<std::int64_t> count = row.count ? row.count(facts) : std::nullopt;
        items.push_back(MenuItemData::action(QString::fromLatin1(row.id), withCount(title, count), row.enabled(facts)));
    }

    MenuItemData stashes;
    stashes.kind = MenuItemData::Kind::Submenu;
    stashes.id = kStashes;
    stashes.title = withCount(QStringLiteral("Stashes"), static_cast<std::int64_t>(in.stashes.size()));
    if (in.stashes.empty()) stashes.items.push_back(textLine(QStringLiteral("None")));
    for (const GitStash& stash : in.stashes) {
        MenuItemData one;
        one.kind = MenuItemData::Kind::Submenu;
        // Index 2 gives "git.stash.2".
        one.id = QString::fromLatin1(kStashPrefix) + QString::number(stash.index);
        one.title = QString::fromStdString(stash.message());
        stashes.items.push_back(std::move(one));
    }
    items.push_back(std::move(stashes));
    return items;
}

GitActionsMenu::Inputs GitActionsMenu::inputs(const GitReads& git, const Clock& clock, const std::string& checkout) {
    Inputs in;
    in.status = git.repoStatus(checkout);
    in.remotes = git.remotes(checkout);
    in.fetched = git.fetchedText(checkout, gitActionsMenuNow(clock));
    // A checkout without an entry keeps the empty list, which items() shows as "None".
    if (const auto found = git.stashes().find(checkout); found != git.stashes().end()) in.stashes = found->second;
    return in;
}

QCoro::Task<> GitActionsMenu::choose(GitStepAreas& steps, std::string checkout, QString id) {
    if (const GitActionRow* row = gitActionRowById(id)) co_await row->run(steps, std::move(checkout));
}

}  // namespace tolvan::ui
