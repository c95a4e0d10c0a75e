#pragma once
// What a project window asks of the program around it: another project
// window on a given project, and the Settings window. The program fills
// them in; either may be empty (a window built without a program, as in
// tests), and then asking for it does nothing. GUI thread only.

#include <functional>
#include <string>

namespace tolvan::ui {

struct WindowActions {
    std::function<void(const std::string& projectId)> openWindow;
    std::function<void()> openSettings;
};

}  // namespace tolvan::ui
