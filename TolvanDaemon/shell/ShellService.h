#pragma once
// The box's shell runs: checks a run request, limits how many runs each
// asker has at once, starts a ShellJob and answers its first status; polls,
// cancels and forgets runs (finished ones two minutes after their end); and
// remembers started commands per repository in "shell-recent.json".
//
// Thread-safe: one mutex guards the runs, their owners and the remembered
// commands; root lookups, folder checks, compose plans, process starts and
// file writes happen outside it. Each run's status and output sit under the
// run's own lock (ShellJob).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/shell/ShellRecent.h"
#include "TolvanCore/shell/ShellRun.h"
#include "TolvanDaemon/base/LogSink.h"
#include "TolvanDaemon/process/RunKeeper.h"
#include "TolvanDaemon/shell/ShellJob.h"

namespace tolvan {

class Clock;
struct ShellPoll;
struct ShellRunRequest;
struct ShellRecentEntry;

class ShellService {
public:
    // The folder of a root id (a file root or a git checkout), or none.
    using RootLookup = std::function<std::optional<std::filesystem::path>(const std::string& rootId)>;

    // Where a command inside a compose service is to run.
    struct ComposeTarget {
        std::string root;
        std::filesystem::path rootFolder;
        std::filesystem::path folder;  // the root folder and the request's dir, normalised
        std::string service;
        std::string command;
    };
    // The docker invocation that runs it, with what a stop needs.
    struct ComposeRun {
        std::string docker;
        std::vector<std::string> arguments;
        std::filesystem::path directory;
        Spawn::Environment environment;
        std::string display;  // the invocation as shell text, shown as the run's exec
        std::string service;
        ShellJob::Container container;
    };
    // Plans a run inside a compose service; throws DaemonError (service_down
    // among them) when it cannot run there.
    using ComposePlanner = std::function<ComposeRun(const ComposeTarget&)>;

    struct Options {
        std::chrono::milliseconds grace{3000};            // TERM to KILL
        std::chrono::milliseconds keepFinished{120'000};  // a finished run is known this long
        std::optional<std::string> shell;                 // none: the login shell, looked up per start
        // The program runs start under so a stop ends all they started;
        // none: runs start without one.
        std::optional<std::filesystem::path> keeper = RunKeeper::program();
    };

    static constexpr int kOwnerLimit = 4;     // running runs of one device
    static constexpr int kDevicesLimit = 8;   // running runs of all devices together
    static constexpr int kComputerLimit = 8;  // running runs of this computer
    static constexpr std::size_t kKeptRuns = 32;
    static constexpr std::chrono::milliseconds kMaxWait{2000};

    // Reads "shell-recent.json" of `dataDir` when one is given; a file that
    // does not decode is moved aside with a line on `log` and the service
    // starts with no remembered commands.
    explicit ShellService(std::optional<std::filesystem::path> dataDir, const Clock& clock, LogSink log,
                          Options options);
    explicit ShellService(std::optional<std::filesystem::path> dataDir);
    // Runs still running are killed with their process groups.
    ~ShellService();
    // Lets go of every run now, as the destructor does: one still running is
    // killed with its process group, and each run's thread and a settle in
    // progress are waited for, so no run touches the clock after it. For an
    // owner that goes while callers may still hold the service, so no run
    // outlives the program.
    void endRuns();
    ShellService(const ShellService&) = delete;
    ShellService& operator=(const ShellService&) = delete;

    // Set once the services that know roots (and compose stacks) exist;
    // until then every root is unknown and no run targets a service.
    void setRootLookup(RootLookup lookup);
    void setComposePlanner(ComposePlanner planner);

    // The remembered commands of the roots' owners, newest first, one per
    // command text, at most 50.
    std::vector<ShellRecentEntry> recent(const std::vector<std::string>& roots) const;
    // Adds the entry and writes the file; a failed write is ignored.
    void remember(ShellRecentEntry entry);

    // Starts a run for `owner` (a device; none is this computer itself).
    // Throws DaemonError invalid, notFound or forbidden, or the compose
    // planner's error; a program that does not start answers a failed run.
    ShellRun start(const ShellRunRequest& request, const std::optional<std::string>& owner);
    // Throws invalid when the owner may not start another run now.
    void checkCapacity(const std::optional<std::string>& owner) const;
    // Waits up to `wait` (0 to 2 s) for a line at or past `after`; notFound
    // for a run the service does not hold.
    ShellPoll poll(const Uuid& id, std::int64_t after, std::chrono::milliseconds wait, std::stop_token stop = {});
    // One look of that poll, whose wait ends at `deadline`; the same throws.
    PollLook<ShellPoll> look(const Uuid& id, std::int64_t after, std::chrono::steady_clock::time_point deadline,
                             const std::stop_token& stop);
    // The wait a poll may ask for, from 0 to kMaxWait.
    static std::chrono::milliseconds waitOf(std::chrono::milliseconds wait);
    // Stops a running run as cancelled; forgets a finished one. Never fails.
    void cancel(const Uuid& id);
    // The root of a run, for the gates of other devices; none when unknown.
    std::optional<std::string> runRoot(const Uuid& id) const;
    // Throws notFound "no root <id> on this box".
    std::filesystem::path rootFolder(const std::string& rootId) const;

    // $SHELL, else the user's shell, when it is an absolute path to an
    // executable file; else /bin/sh.
    static std::string loginShell();

private:
    struct Resolved {
        std::filesystem::path rootFolder;
        std::filesystem::path runFolder;
        std::optional<std::string> dir;
    };
    Resolved resolve(const ShellRunRequest& request) const;
    std::filesystem::path resolveFolder(const std::string& dir, const std::filesystem::path& rootFolder) const;
    // Drops finished runs past their keep time and beyond the kept number
    // into `dropped`, which the caller lets go outside the lock.
    void pruneLocked(std::vector<std::shared_ptr<ShellJob>>& dropped);
    void checkCapacityLocked(const std::optional<std::string>& owner) const;
    std::shared_ptr<ShellJob> jobLocked(const Uuid& id) const;

    const Clock& clock_;
    const LogSink log_;
    const Options options_;
    const std::optional<std::filesystem::path> recentFile_;
    bool keepRecentFile_ = true;  // false when the file could be neither read nor set aside
    std::mutex writeMutex_;       // held across a change of the remembered commands and its file write

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<Uuid, std::shared_ptr<ShellJob>> runs_;
    std::map<Uuid, std::string> owners_;  // runs started for someone other than this computer
    ShellRecent recents_;
    RootLookup roots_;
    ComposePlanner compose_;
};

}  // namespace tolvan
