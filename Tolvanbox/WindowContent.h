#pragma once
// Fills a new project window with the views of its model: the window's frame
// state and its root view in the body and the strip. The window owns all of
// it. GUI thread only.

namespace tolvan::ui {

class AppModel;
class ClientCalls;
class Clock;
class Prefs;
class ProjectWindow;
class RootView;
class SystemActions;
struct WindowActions;

class WindowContent {
public:
    // `calls` reaches the same box as the model; `actions` open other
    // windows and Settings for the window's project menu.
    static RootView* install(ProjectWindow& window, AppModel& model, const ClientCalls& calls, Prefs& prefs,
                             Clock& clock, SystemActions& system, const WindowActions& actions);
};

}  // namespace tolvan::ui
