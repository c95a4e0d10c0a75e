#pragma once
// The Git actions menu of a checkout (the status bar's branch menu, and the
// menus of the repository section): the menu data as menu entries, each
// starting its action on the window model. Opening it loads the checkout's
// stashes (within their age), and the Stashes submenu follows them while the
// menu lives. GUI thread only.

#include <functional>
#include <string>

class QMenu;
class QObject;

namespace tolvan {
struct GitStash;
}

namespace tolvan::ui {

struct GitAreas;

class GitActionsMenuView {
public:
    // Fills the submenu of one stash (its own actions); none leaves it empty.
    using StashMenu =
        std::function<void(QMenu& menu, const GitAreas& areas, const std::string& checkout, const GitStash& stash)>;

    // Replaces the entries of `menu` with those of `checkout` (a caller adds
    // its own entries after them); `context` ends the menu's connections when
    // it goes. The actions hold the model weakly.
    static void fill(QMenu& menu, const GitAreas& areas, const std::string& checkout, QObject* context,
                     StashMenu stashMenu = {});
};

}  // namespace tolvan::ui
