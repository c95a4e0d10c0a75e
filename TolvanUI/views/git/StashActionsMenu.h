#pragma once
// The menu of one stash of a checkout: its entries as the stash actions
// give them, each starting its action on the window model. Show Changes
// opens the stash commit's card; Drop… only raises the removal question.
// GUI thread only.

#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanUI/models/runtime/MenuItemData.h"

class QMenu;
class QObject;

namespace tolvan::ui {

struct GitAreas;

class StashActionsMenu {
public:
    // Apply or pop the stash as listed, then reload the stashes.
    using RunStashAction = std::function<void(std::string checkout, GitStash stash, GitStashAction action)>;

    // The entries of `stash`'s menu, on the window's own box or another.
    static std::vector<MenuItemData> items(const GitStash& stash, bool ownBox);
    // Adds the entries to `menu`; `context` ends their connections when it
    // goes. The actions hold the model weakly.
    static void fill(QMenu& menu, const GitAreas& areas, const std::string& checkout, const GitStash& stash,
                     RunStashAction run, QObject* context);
    // What choosing the entry `id` does: show the stash, apply or pop it
    // through `run`, or ask to drop it.
    static void choose(const GitAreas& areas, const std::string& checkout, const GitStash& stash, const QString& id,
                       const RunStashAction& run);
};

}  // namespace tolvan::ui
