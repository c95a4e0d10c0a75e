#pragma once
// The branch menu of a checkout in the status bar: the Git actions menu data
// as menu entries, each starting its branch action on the window model.
// GUI thread only.

#include <string>

class QMenu;
class QObject;

namespace tolvan::ui {

class AppModel;

class GitActionsMenuView {
public:
    // Adds the entries of `checkout` to `menu`; `context` ends the entries'
    // connections when it goes. The actions hold the model weakly.
    static void fill(QMenu& menu, AppModel& model, const std::string& checkout, QObject* context);
};

}  // namespace tolvan::ui
