#pragma once
// The box this program runs in its own process: its services over the data
// folder, and an in-process client for each window. Built once at launch on
// the GUI thread; clients may be used from any thread.

#include <filesystem>
#include <memory>

namespace tolvan {
class DaemonServices;
class TolvanClient;
}  // namespace tolvan

namespace tolvan::ui {

class DesktopBox {
public:
    // Throws the first store's error when the data folder cannot be used.
    explicit DesktopBox(const std::filesystem::path& dataFolder);
    // Ends the waits, and the shell runs still going with their processes.
    ~DesktopBox();
    DesktopBox(const DesktopBox&) = delete;
    DesktopBox& operator=(const DesktopBox&) = delete;

    // $XDG_DATA_HOME/tolvanbox, the folder tolvand uses too.
    static std::filesystem::path defaultDataFolder();

    const DaemonServices& services() const { return *services_; }
    // A new in-process client; every window gets its own.
    std::shared_ptr<TolvanClient> newClient() const;
    // Ends the long waits of the calls running now (a window's change feed
    // waits up to 20 s, a shell card's output poll up to 2 s), so whoever
    // waits for those calls, such as the quit, is not held up;
    // later calls wait as before. Any thread.
    void endWaits();
    // The same for the calls of one client of this box only: its window is
    // going, and its change feed need not hold a worker until the wait ends.
    void endWaits(const TolvanClient& client) const;

private:
    struct Waits;
    struct ClientWaits;
    std::unique_ptr<DaemonServices> services_;
    std::shared_ptr<Waits> waits_;
};

}  // namespace tolvan::ui
