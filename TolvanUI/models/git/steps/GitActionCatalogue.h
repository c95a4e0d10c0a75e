#pragma once
// One row per Git action on a checkout: its id, its titles, the keymap
// command its keys come from, its symbol, its group (as the box groups its
// actions: fetch, pull and push are remote actions), the count its title
// carries, the rules that say whether it is offered and whether it can run
// now, and the step it runs. The branch
// pill's menu, the menu bar's Git menu, the palette, the sidebar's sync
// button and the keymap's commands read the rows instead of rules of their
// own. A new action is a new row. Rows and rules are pure; steps run on the
// GUI thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QStringView>

#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/status/GitStatus.h"

namespace tolvan::ui {

class GitStepAreas;

// What the rules read of one checkout at one moment.
struct GitCheckoutFacts {
    std::optional<GitStatus> status;       // none while not loaded
    std::optional<GitRemoteInfo> remotes;  // none while not loaded, which counts as having a remote
    bool writesAllowed = true;             // this window may write through Git

    bool noRemote() const;
    // The upstream ends with "/" and the branch.
    bool tracksOwnName() const;
    static bool tracksOwnName(const GitStatus& status);
    // On a branch without an upstream of its own name: pushing publishes it.
    bool unpublished() const;
    // The commits to pull or push, where they count against the branch's own
    // upstream; none for an upstream of another name.
    std::optional<std::int64_t> behind() const;
    std::optional<std::int64_t> ahead() const;
    // The changed files, once the status is loaded.
    std::optional<std::int64_t> changed() const;
};

enum class GitAction { Commit, Pull, PullRebase, Push, Fetch, NewBranch, Stash };

// The menus give the remote actions a section of their own, with the line
// about the remote under them.
enum class GitActionGroup { Commit, Remote, Branch, Stash };

// How an action is shown.
struct GitActionLook {
    const char* title;    // "Fetch"
    const char* named;    // the menu bar's title: %1 the checkout, %2 the branch; none: not in the menu bar
    const char* command;  // the keymap command whose keys it shows; none: no keys
    const char* symbol;
};

struct GitActionRow {
    GitAction action;
    const char* id;       // "git.fetch": the menus' entry
    const char* palette;  // the palette's entry "a.git.<palette>.<repo>"; none: not in the palette
    GitActionLook look;
    // The look on a branch that is not on the remote yet, if it differs.
    std::optional<GitActionLook> unpublished;
    GitActionGroup group;
    // The count the title carries ("Pull (2)"); none: no count.
    std::optional<std::int64_t> (*count)(const GitCheckoutFacts&);
    // Whether it may be asked for at all (the palette lists these; the box
    // and the action's sheet have the last word), and whether it would run
    // now (the menus enable these). A status not loaded yet leaves an action
    // that needs none on.
    bool (*offered)(const GitCheckoutFacts&);
    bool (*enabled)(const GitCheckoutFacts&);
    QCoro::Task<> (*run)(GitStepAreas& steps, std::string checkout);

    const GitActionLook& lookFor(const GitCheckoutFacts& facts) const;
    // Talks to a remote: none to talk to leaves it out.
    bool remote() const { return group == GitActionGroup::Remote; }
};

// In GitAction's order.
const std::array<GitActionRow, 7>& gitActionRows();
const GitActionRow& gitActionRow(GitAction action);
// The row of a menu entry's id; none for any other id.
const GitActionRow* gitActionRowById(QStringView id);

}  // namespace tolvan::ui
