#pragma once
// A private X server for a test of the real desktop program: Xvfb on a
// display number it picks itself (-displayfd), one screen of the given size,
// ready once it has named that number. The programs a test starts reach it
// through the DISPLAY the object sets (and puts back when it ends); keys reach
// the program's window through the XTEST extension, as a keyboard's would.
// Killed when destroyed.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/ChildProgram.h"

namespace tolvan::testing {

class XvfbScreen {
public:
    XvfbScreen(const std::filesystem::path& logFile, int width, int height);
    ~XvfbScreen();
    XvfbScreen(const XvfbScreen&) = delete;
    XvfbScreen& operator=(const XvfbScreen&) = delete;

    // ":N".
    const std::string& display() const { return display_; }
    pid_t pid() const { return server_.pid(); }
    // Ends the server at once, as a crashed display server or a dropped
    // forwarding ends it: every client's connection breaks.
    void kill();

    // Runs xdotool on this display with `arguments` (a shell word list, such
    // as "key ctrl+shift+n" or "type --delay 20 'some words'") and answers
    // what it printed; throws when it fails.
    std::string xdotool(const std::string& arguments) const;
    // The id of the first mapped window of the class `windowClass`, once
    // there is one; throws when none comes within a minute.
    std::string waitForWindow(const std::string& windowClass) const;

private:
    ChildProgram server_;
    std::string display_;
    std::optional<std::string> previous_;
    bool killed_ = false;
};

}  // namespace tolvan::testing
