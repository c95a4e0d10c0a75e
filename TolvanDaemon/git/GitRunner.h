#pragma once
// The one way the box runs git. A runner names a checkout, the kind of work
// and the drivers the user trusted; run starts git directly (never through
// a shell) with a fixed environment per kind of work, fixed "-c" items,
// overrides that neutralise the repository's own risky settings, a slot of
// the per-checkout gate (four processes per checkout), a cap on the output
// kept and a time limit, and turns every failure into one DaemonError with a
// plain sentence. A plain value; run blocks the calling thread and may be
// called from any number of threads at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanDaemon/git/GitConfigScan.h"
#include "TolvanDaemon/process/Child.h"
#include "TolvanDaemon/process/Spawn.h"

namespace tolvan {

struct GitInstall;

struct GitRunner {
    enum class Mode {
        Read,        // inspects the repository
        Write,       // changes it, or asks a remote on the user's behalf
        Background,  // work the box starts on its own, such as the quiet fetch
    };

    static constexpr std::int64_t kDefaultMaxBytes = 64ll << 20;
    static constexpr double kWriteTimeout = 1800;
    static constexpr double kReadTimeout = 120;

    struct Options {
        std::int64_t maxBytes = kDefaultMaxBytes;  // standard output kept
        std::set<int> ok = {0};                    // exit statuses that count as success
        std::optional<double> timeout;             // seconds; none: 1800 for writes, else 120
        std::optional<std::string> input;          // standard input; none: /dev/null
        // Given each piece of standard output as it arrives, on the calling
        // thread, while git still runs; never for bytes past the cap. The
        // output is then not kept as well: Output.data stays empty.
        std::function<void(std::string_view)> onOutput;
    };

    struct Output {
        std::string data;           // standard output, at most the cap
        bool truncated = false;     // cut at the cap, and git was stopped
        std::string errors;         // standard error as text, trimmed
        int exit = 0;               // the exit status; -1 when a signal ended git
        std::optional<int> signal;  // the signal that ended git
        // `data` as text, invalid UTF-8 replaced.
        std::string text() const;
        // The last six non-empty lines of the error text followed by the
        // trimmed output: what a message to the user quotes of a run.
        std::string tail() const;
    };

    std::string repo;  // the checkout's absolute path; git runs with "-C" and it
    Mode mode = Mode::Read;
    std::optional<std::string> trustedDrivers;  // fingerprint the user trusted
    bool scanning = false;                      // the configuration cache's own listing: no scan, no guards

    // Throws DaemonError (git missing, a guard, the time limit, a failing
    // status), the configuration scan's error, or Spawn::Failure.
    Output run(const std::vector<std::string>& args, const Options& options) const;
    Output run(const std::vector<std::string>& args) const { return run(args, Options{}); }

    // A read left running for its caller to take the output of as it needs
    // it: the program, environment, "-c" items and guards of a read's run(),
    // standard input and errors on /dev/null, a process group of its own.
    // No time limit and no slot of the gate: the caller bounds how many it
    // keeps and how long they live. Read mode only; throws as run() does
    // before git starts.
    struct Started {
        std::shared_ptr<Child> child;
        FileHandle output;
    };
    Started start(const std::vector<std::string>& args) const;

    // The repository sets drivers of its own that this runner does not
    // trust, so isolated runs go without them.
    bool localDriversOff() const;

    // Whether a write on this thread runs isolated: the route layer binds it
    // around a Git write that a device this computer does not trust asked
    // for. While it is bound no run reaches a remote that is a repository on
    // this disk (git would start that repository's side with its own hooks).
    static bool isolatedWrite();
    class IsolatedWrite {
    public:
        explicit IsolatedWrite(bool on);
        ~IsolatedWrite();
        IsolatedWrite(const IsolatedWrite&) = delete;
        IsolatedWrite& operator=(const IsolatedWrite&) = delete;

    private:
        bool previous_;
    };

    // One git process as the capture (GitProcessCapture) starts it.
    struct Launch {
        std::string program;
        std::vector<std::string> args;
        Spawn::Environment environment;
        std::optional<std::string> input;
        double timeout = kReadTimeout;
        std::int64_t maxBytes = kDefaultMaxBytes;
        bool newSession = false;  // no controlling terminal: nothing can prompt
        std::function<void(std::string_view)> onOutput;
    };

    // What the process side hands back once the process has been reaped.
    struct Finished {
        std::string output;
        std::string errors;
        bool truncated = false;
        bool timedOut = false;
        ExitStatus status;
    };

    // The environment of a mode, built once per process from the process's
    // environment at the first launch.
    static const Spawn::Environment& environment(Mode mode);
    // The environment of a mode over a given process environment.
    static Spawn::Environment environmentFor(Mode mode, const Spawn::Environment& process);

    // The "-c" items of a run, in order.
    static std::vector<std::string> configItems(Mode mode, bool isolated);

    // `base` with the pairs added as GIT_CONFIG_KEY_<n>/GIT_CONFIG_VALUE_<n>
    // after any the environment carries already.
    static Spawn::Environment withOverrides(Spawn::Environment base, const std::vector<GitConfigScan::Override>& pairs);

private:
    // Throws invalid, naming the folder, when the repository's folder is gone.
    void requireFolder() const;
    Launch prepared(const GitInstall& install, const std::vector<std::string>& args,
                    const std::vector<GitConfigScan::Override>& overrides, bool isolated, bool quietSsh) const;
    Output launch(const GitInstall& install, const std::vector<std::string>& args,
                  const std::vector<GitConfigScan::Override>& overrides, bool isolated, bool quietSsh,
                  const Options& options, double timeout) const;
};

}  // namespace tolvan
