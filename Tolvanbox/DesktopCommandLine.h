#pragma once
// The few words the desktop program answers on its own, before it needs a
// display: --version and --help print and end; every other argument is left
// to Qt and the window.

#include <cstdio>
#include <optional>
#include <string>

namespace tolvan::ui {

class DesktopCommandLine {
public:
    // The version line, the same text `tolvand --version` prints.
    static std::string versionText();
    static std::string helpText();
    // The exit status when the arguments asked for the version or the help,
    // after printing it to `out`; none when the program is to start.
    static std::optional<int> answer(int argc, const char* const* argv, std::FILE* out);
};

}  // namespace tolvan::ui
