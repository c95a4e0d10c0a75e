#pragma once
// Fills a new project window over the program's own box: the window's model
// on a client of its own, its frame state and its root view in the body and
// the strip. The window owns all of it, so closing it ends the model's work.
// GUI thread only.

#include <memory>

namespace tolvan::ui {

class ClientExecutor;
class Clock;
class DesktopBox;
class Prefs;
class ProjectWindow;
class RootView;
class SystemActions;

class WindowContent {
public:
    // The box is this computer's own: the model's box name is "this computer".
    static RootView* install(ProjectWindow& window, const DesktopBox& box, Prefs& prefs, Clock& clock,
                             SystemActions& system, std::shared_ptr<ClientExecutor> executor);
};

}  // namespace tolvan::ui
