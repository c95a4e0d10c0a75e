// The real desktop program in a real window on a private X server, ended the
// ways a desktop ends a program: what was typed a tenth of a second before a
// hang-up or the display's end is found by the box started again, and a
// shell card's run, with what it started, ends when the window is killed.
// The window also opens inside a small screen and a scaled one.

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "Tolvanbox/DesktopBox.h"
#include "tests/Tolvanbox/support/XvfbScreen.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/OwnFolders.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using Steady = std::chrono::steady_clock;
// Only a hang reaches this: every wait below ends on an event of the program.
constexpr auto kHang = std::chrono::seconds(60);

// Waits for `done` on the steady clock, at most kHang.
bool waitFor(const std::function<bool()>& done) {
    const auto until = Steady::now() + kHang;
    while (!done()) {
        if (Steady::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Whether `pid` has ended: gone, or a zombie nobody collects (an orphan's
// reaper may be a container's init that never waits).
bool ended(pid_t pid) {
    const auto stat = readFileIfExists("/proc/" + std::to_string(pid) + "/stat", 4096);
    if (!stat) return true;
    const std::size_t close = stat->rfind(')');
    return close != std::string::npos && close + 2 < stat->size() && (*stat)[close + 2] == 'Z';
}

// Sets an environment variable for the programs started in the object's
// lifetime (none: takes it away), then puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* before = ::getenv(name)) before_ = before;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (before_) ::setenv(name_, before_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

// The program with a fresh home and data folder, once its first window is
// painted and its workspace stored: on `screen`'s X display, or with none on
// the Wayland compositor whose socket is `wayland` in the runtime folder.
class Window {
public:
    Window(const std::filesystem::path& dir, const tolvan::testing::XvfbScreen* screen, const std::string& scale = "",
           const std::string& wayland = "")
        : dir_(dir), own_(dir) {
        {
            const ScopedVariable platform("QT_QPA_PLATFORM", screen ? "xcb" : "wayland");
            const ScopedVariable display("WAYLAND_DISPLAY",
                                         screen ? std::nullopt : std::optional<std::string>(wayland));
            const ScopedVariable x("DISPLAY", screen ? std::optional<std::string>(screen->display()) : std::nullopt);
            const ScopedVariable paint("TOLVAN_REPORT_FIRST_PAINT", "1");
            const ScopedVariable factor("QT_SCALE_FACTOR",
                                        scale.empty() ? std::nullopt : std::optional<std::string>(scale));
#if defined(__SANITIZE_ADDRESS__)
            // Mesa's GL driver, which the web engine's start loads on an X
            // display, keeps a block of its setup for good and is unloaded
            // before the leak check, whose report then names no library to
            // pass over. These windows draw without GL.
            const ScopedVariable gl("QT_XCB_GL_INTEGRATION", "none");
#endif
            program_.emplace(TOLVANBOX_PROGRAM, std::vector<std::string>{}, dir / "tolvanbox.log");
        }
        // Keys before the window's workspace is loaded may open a card the
        // loaded workspace then replaces.
        const std::vector<std::string> lines = program_->linesThrough("tolvanbox: first loads ended");
        if (lines.empty() || lines.back() != "tolvanbox: first loads ended")
            throw std::runtime_error("the first loads never ended: " + log());
        if (screen) id_ = screen->waitForWindow("Tolvanbox");
    }

    std::filesystem::path data() const { return dir_ / "own-data" / "tolvanbox"; }
    std::string log() const { return readFileIfExists(dir_ / "tolvanbox.log", 1 << 20).value_or(""); }
    tolvan::testing::ChildProgram& program() { return *program_; }
    const std::string& id() const { return id_; }

private:
    std::filesystem::path dir_;
    tolvan::testing::OwnFolders own_;
    std::optional<tolvan::testing::ChildProgram> program_;
    std::string id_;
};

// Every note the box holds, read by a box started again on the data folder.
std::vector<std::string> storedNotes(const std::filesystem::path& data) {
    DesktopBox box(data);
    const auto client = box.newClient();
    std::vector<std::string> notes;
    for (const Project& project : client->projects())
        for (const InvestigationSummary& summary : client->investigations(project.id))
            for (const Card& card : client->investigation(summary.id).cards)
                if (const auto* note = card.body.as<CardBody::Note>()) notes.push_back(note->text);
    return notes;
}

bool holds(const std::vector<std::string>& notes, const std::string& text) {
    return std::find(notes.begin(), notes.end(), text) != notes.end();
}

// Whether a stored workspace file names `text`, read while the program runs
// (a second box on its data folder would run beside the program's own).
bool storedFilesName(const std::filesystem::path& data, const std::string& text) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(data / "investigations", ec))
        if (readFileIfExists(entry.path(), 1 << 20).value_or("").find(text) != std::string::npos) return true;
    return false;
}

// A hang-up (the terminal the window was started from closed, a logout) and
// the display's end (the X server killed) each come a tenth of a second
// after the last key: the note holds every word after a restart. The first
// words are waited for in the box, so the new note is known to have the keys.
TEST(DesktopEnds, WhatWasTypedATenthOfASecondBeforeTheEndIsSaved) {
    const struct {
        const char* name;
        bool displayGone;
        int status;
        const char* line;
    } cases[] = {
        {"a hang-up", false, 0, nullptr},
        {"the display gone", true, 1, "tolvanbox: the display is gone; the open cards were saved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tolvan::testing::TempDir dir;
        tolvan::testing::XvfbScreen screen(dir / "xvfb.log", 1920, 1200);
        Window window(dir.path(), &screen);
        screen.xdotool("windowfocus --sync " + window.id());
        screen.xdotool("key --clearmodifiers ctrl+shift+n");
        // The new card takes the keys once it is shown; it is stored by then.
        ASSERT_TRUE(waitFor([&] { return storedFilesName(window.data(), "\"note\""); })) << window.log();
        screen.xdotool("type --delay 5 'first words'");
        ASSERT_TRUE(waitFor([&] { return storedFilesName(window.data(), "first words"); })) << window.log();
        screen.xdotool("type --delay 5 ' and the last ones'");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (c.displayGone) screen.kill();
        else ASSERT_EQ(::kill(window.program().pid(), SIGHUP), 0);
        EXPECT_EQ(window.program().wait(), c.status) << window.log();
        EXPECT_TRUE(holds(storedNotes(window.data()), "first words and the last ones")) << window.log();
        if (c.line) EXPECT_NE(window.log().find(c.line), std::string::npos) << window.log();
        EXPECT_EQ(window.log().find("not saved"), std::string::npos) << window.log();
    }
}

// A window killed with SIGKILL says nothing to its shell runs: the run of a
// card typed and started in the window ends with it: the command, its child,
// and a process that left for a session of its own with its child, both
// ignoring SIGTERM.
TEST(DesktopEnds, AWindowKilledOutrightTakesItsShellRunsWithIt) {
    tolvan::testing::TempDir dir;
    const std::filesystem::path work = dir / "work";
    ensureDirectory(work, 0700);
    {
        // The project the window opens on, with the folder its shell runs in.
        const tolvan::testing::OwnFolders own(dir.path());
        DesktopBox box(dir / "own-data" / "tolvanbox");
        const auto client = box.newClient();
        client->saveFileRoot(FileRoot{"work", "Work", work.string()});
        client->saveProject(Project::make("work", "Work", {}, {"work"}, {}));
        for (const Project& project : client->projects())
            if (project.id != "work") client->deleteProject(project.id);
    }
    tolvan::testing::XvfbScreen screen(dir / "xvfb.log", 1920, 1200);
    Window window(dir.path(), &screen);
    screen.xdotool("windowfocus --sync " + window.id());
    screen.xdotool("key --clearmodifiers ctrl+grave");
    // The new card takes the keys once it is shown; it is stored by then.
    ASSERT_TRUE(waitFor([&] { return storedFilesName(window.data(), "\"shell\""); })) << window.log();
    screen.xdotool(
        "type --delay 2 'echo $$ > shell; sleep 300 & echo $! > child; "
        "setsid sh -c \"trap \\\"\\\" TERM; echo \\$\\$ > away; sleep 300 & echo \\$! > grand; "
        "while :; do sleep 0.05; done\" & wait'");
    screen.xdotool("key --clearmodifiers ctrl+r");
    std::vector<pid_t> run;
    for (const char* name : {"shell", "child", "away", "grand"}) {
        ASSERT_TRUE(waitFor([&] { return !readFileIfExists(work / name, 64).value_or("").empty(); }))
            << name << " never came: " << window.log();
        run.push_back(std::stoi(*readFileIfExists(work / name, 64)));
    }
    ASSERT_EQ(::kill(window.program().pid(), SIGKILL), 0);
    EXPECT_EQ(window.program().wait(), -1);
    // TERM at once, KILL three seconds later for what stays.
    EXPECT_TRUE(waitFor([&] { return std::all_of(run.begin(), run.end(), ended); }))
        << "pids " << run[0] << ", " << run[1] << ", " << run[2] << ", " << run[3];
    for (const pid_t pid : run) ::kill(pid, SIGKILL);
}

// The window's place and size in the X server's pixels, as xdotool's
// getwindowgeometry --shell prints them.
struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
};

Geometry geometryOf(const tolvan::testing::XvfbScreen& screen, const std::string& window) {
    std::istringstream lines(screen.xdotool("getwindowgeometry --shell " + window));
    Geometry g;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        const int value = std::stoi(line.substr(equals + 1));
        if (name == "X") g.x = value;
        else if (name == "Y") g.y = value;
        else if (name == "WIDTH") g.width = value;
        else if (name == "HEIGHT") g.height = value;
    }
    return g;
}

// The first window opens whole inside its screen: a laptop's small screen,
// and a larger one at twice the scale (whose free area is 800x500 in the
// window's own pixels); a large screen keeps the usual 1440x900.
TEST(DesktopEnds, TheFirstWindowFitsItsScreen) {
    const struct {
        int width, height;
        const char* scale;
        int widthAtMost, heightAtMost;
    } cases[] = {
        {1366, 768, "", 1366, 768},
        {1600, 1000, "2", 1600, 1000},
        {1920, 1200, "", 1440, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at scale " +
                     (*c.scale ? c.scale : "1"));
        tolvan::testing::TempDir dir;
        tolvan::testing::XvfbScreen screen(dir / "xvfb.log", c.width, c.height);
        Window window(dir.path(), &screen, c.scale);
        const Geometry g = geometryOf(screen, window.id());
        EXPECT_GE(g.x, 0);
        EXPECT_GE(g.y, 0);
        EXPECT_LE(g.x + g.width, c.width);
        EXPECT_LE(g.y + g.height, c.height);
        EXPECT_LE(g.width, c.widthAtMost);
        EXPECT_LE(g.height, c.heightAtMost);
        // Most of the screen, not a sliver of it.
        EXPECT_GE(g.width, std::min(c.widthAtMost, c.width * 8 / 10));
        EXPECT_GE(g.height, std::min(c.heightAtMost, c.height * 8 / 10));
        ASSERT_EQ(::kill(window.program().pid(), SIGTERM), 0);
        EXPECT_EQ(window.program().wait(), 0) << window.log();
    }
}

// The Wayland compositor killed under the window: the same end as the X
// server's, the cards saved and the line said, never Qt's own exit.
TEST(DesktopEnds, AWaylandCompositorGoneEndsTheWindowAfterItsSave) {
    tolvan::testing::TempDir dir;
    const tolvan::testing::OwnFolders own(dir.path());
    const std::string socket = "wayland-tolvan-test";
    tolvan::testing::ChildProgram compositor(
        "/usr/bin/weston",
        {"--backend=headless-backend.so", "--socket=" + socket, "--width=1280", "--height=800", "--idle-time=0"},
        dir / "weston.log");
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(dir / "runtime" / socket); }))
        << readFileIfExists(dir / "weston.log", 1 << 16).value_or("");
    Window window(dir.path(), nullptr, "", socket);
    ::kill(compositor.pid(), SIGKILL);
    compositor.wait();
    EXPECT_EQ(window.program().wait(), 1) << window.log();
    EXPECT_NE(window.log().find("tolvanbox: the display is gone; the open cards were saved"), std::string::npos)
        << window.log();
    // The box starts again on what the window left.
    EXPECT_NO_THROW(storedNotes(window.data()));
}

}  // namespace
}  // namespace tolvan::ui
