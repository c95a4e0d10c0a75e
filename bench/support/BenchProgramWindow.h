#pragma once
// The program window the window benchmarks measure: a temporary folder, an
// in-memory Prefs that keeps the server off, the in-process box on the
// folder's data directory and a desktop shell on an unused loopback port,
// with the window it opens. The box can open first, so a bench can prepare
// it (packs, roots) before any window sees it.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tolvan {
enum class DBAccess;
}
namespace tolvan::testing {
class TempDir;
}
namespace tolvan::ui {
class AppModel;
class DesktopBox;
class DesktopShell;
class Prefs;
class ProjectWindow;
class WindowSession;
}  // namespace tolvan::ui

namespace tolvan::bench {

class BenchProgramWindow {
public:
    // How the bench waits: true once the condition holds, false when it
    // gave up first.
    using Wait = std::function<bool(const std::function<bool()>&)>;

    explicit BenchProgramWindow(Wait wait);
    ~BenchProgramWindow();
    BenchProgramWindow(const BenchProgramWindow&) = delete;
    BenchProgramWindow& operator=(const BenchProgramWindow&) = delete;

    const std::filesystem::path& dir() const;

    // The box on dir()/data; made on first call.
    ui::DesktopBox& box();
    // Installs language pack `id` through a client of the box and waits
    // until the box lists it installed; false when it never did.
    bool installPack(const std::string& id);
    // Opens the project window and waits until its session has loaded;
    // false when it never did.
    bool openWindow();
    // Registers `path` as a folder root of the window's project, then (with
    // `loadRoots`) loads the file roots. The member's id; empty when none
    // came back.
    std::string addFolderRoot(const std::filesystem::path& path, bool loadRoots = true);
    // Saves the SQLite file `file` as connection `id` ("Bench") of the
    // window's project, with `access`; false when the save never ended.
    bool addSQLiteConnection(const std::string& id, const std::filesystem::path& file, DBAccess access);
    void show(int width, int height);

    ui::ProjectWindow* window() const { return window_; }
    ui::WindowSession* session() const { return session_; }
    ui::AppModel& model() const;

private:
    Wait wait_;
    std::unique_ptr<testing::TempDir> dir_;
    std::unique_ptr<ui::DesktopBox> box_;
    std::unique_ptr<ui::Prefs> prefs_;
    std::unique_ptr<ui::DesktopShell> shell_;
    ui::ProjectWindow* window_ = nullptr;
    ui::WindowSession* session_ = nullptr;
};

}  // namespace tolvan::bench
