#include "TolvanDaemon/git/GitRunner.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <mutex>

#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/GitConfigCache.h"
#include "TolvanDaemon/git/GitGate.h"
#include "TolvanDaemon/git/GitInstall.h"
#include "TolvanDaemon/git/GitProcessCapture.h"
#include "TolvanDaemon/git/GitStatusCache.h"

namespace tolvan {
namespace {

thread_local bool tIsolatedWrite = false;

// git reaches a remote that is a path on this disk (or a file:// address)
// by starting receive-pack or upload-pack in that repository itself, and
// clears the "-c" items for it: that repository's hooks and config then run
// for a device this computer does not trust. Such a device's runs never use
// that transport; git refuses it before anything is sent.
constexpr const char* kNoLocalRemote = "protocol.file.allow=never";
constexpr const char* kLocalRemoteRefusal =
    "a remote of this repo is a folder on this computer: git would run that repo's hooks and config here, so a "
    "push, fetch or pull with it runs only on this computer";

// Variables that point git at another repository, index or object store. The
// box may be started from inside a git hook or alias, where git sets them;
// left in place they would send every run to that repository instead of the
// checkout named with "-C". git's own list of them, except the configuration
// counters, which carry the user's own overrides and stay.
constexpr std::array kRepositoryVariables = {
    "GIT_ALTERNATE_OBJECT_DIRECTORIES",
    "GIT_CONFIG",
    "GIT_OBJECT_DIRECTORY",
    "GIT_DIR",
    "GIT_WORK_TREE",
    "GIT_IMPLICIT_WORK_TREE",
    "GIT_GRAFT_FILE",
    "GIT_INDEX_FILE",
    "GIT_NO_REPLACE_OBJECTS",
    "GIT_REPLACE_REF_BASE",
    "GIT_PREFIX",
    "GIT_INTERNAL_SUPER_PREFIX",
    "GIT_SHALLOW_FILE",
    "GIT_COMMON_DIR",
    "GIT_NAMESPACE",
    "GIT_QUARANTINE_PATH",
};

struct ModeEnvironments {
    Spawn::Environment read;
    Spawn::Environment write;
    Spawn::Environment background;
};

const ModeEnvironments& environments() {
    static std::once_flag once;
    static const ModeEnvironments* envs = nullptr;
    std::call_once(once, [] {
        const Spawn::Environment process = Spawn::processEnvironment();
        envs = new ModeEnvironments{GitRunner::environmentFor(GitRunner::Mode::Read, process),
                                    GitRunner::environmentFor(GitRunner::Mode::Write, process),
                                    GitRunner::environmentFor(GitRunner::Mode::Background, process)};
    });
    return *envs;
}

std::string gateKey(const std::string& repo) {
    std::string key = std::filesystem::path(repo).lexically_normal().string();
    if (key.size() > 1 && key.ends_with('/')) key.pop_back();
    return key;
}

// The limit as a whole number of seconds from one second on, else as its
// shortest decimal text ("0.5").
std::string secondsText(double seconds) {
    if (seconds >= 1) return std::to_string(static_cast<std::int64_t>(seconds));
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds);
    return std::string(buffer.data(), end);
}

void versionGuard(const GitInstall& install, const std::vector<GitConfigScan::Override>& pairs) {
    const std::optional<GitVersion>& v = install.version;
    if (v && *v >= GitVersion{2, 31, 0}) return;
    const std::string problem = *GitVersion::problem(v);
    if (!v || *v < GitVersion{2, 26, 0}) throw DaemonError::invalid(problem);
    if (pairs.empty()) return;
    throw DaemonError::invalid(problem + ": this repo sets " + pairs.front().key + " itself, which git " + v->text() +
                               " cannot switch off for a read");
}

void readGuard(const GitInstall& install, const GitConfigScan& scan,
               const std::vector<GitConfigScan::Override>& pairs) {
    versionGuard(install, pairs);
    if (!install.version || *install.version >= GitVersion{2, 45, 0} || !scan.isPartialClone()) return;
    if (const std::optional<std::string> key = scan.repoFixedKey()) {
        throw DaemonError::invalid("git " + install.version->text() +
                                   " would fetch on a read of this partial clone "
                                   "through its own " +
                                   *key + ": tolvanbox needs git 2.45 for it");
    }
}

void writeGuard(const GitInstall& install, const GitConfigScan& scan,
                const std::vector<GitConfigScan::Override>& pairs) {
    versionGuard(install, pairs);
    if (const std::optional<std::string> key = scan.repoFixedKey()) {
        throw DaemonError::forbidden("this repo sets " + *key +
                                     " in its own config: its git writes run only on this computer");
    }
}

void backgroundGuard(const GitInstall& install, const GitConfigScan& scan,
                     const std::vector<GitConfigScan::Override>& pairs) {
    versionGuard(install, pairs);
    if (const std::optional<std::string> key = scan.repoFixedKey()) {
        throw DaemonError::invalid("no quiet fetch: this repo sets " + *key + " in its own config, fetch it by hand");
    }
}

// Whether the user chose an ssh program of their own (in the environment
// or their own configuration); then it is left as it is.
bool userChoseSsh(const GitConfigScan& scan) {
    const Spawn::Environment& env = GitRunner::environment(GitRunner::Mode::Background);
    if (env.contains("GIT_SSH_COMMAND") || env.contains("GIT_SSH")) return true;
    for (const GitConfigScan::Entry& e : scan.entries) {
        if (GitConfigScan::isRepoScope(e.scope)) continue;
        std::string key = e.key;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key == "core.sshcommand") return true;
    }
    return false;
}

// git that could not start for what it was given (its arguments over the
// system's limit) is the request's doing, answered as such; any other
// failure to start passes on as it is.
template <class Start>
auto started(Start&& start) {
    try {
        return start();
    } catch (const Spawn::Failure& failure) {
        if (failure.code() == E2BIG)
            throw DaemonError::invalid("the texts of this request are too long for git's command line");
        throw;
    }
}

}  // namespace

std::string GitRunner::Output::text() const { return withValidUtf8(data); }

bool GitRunner::isolatedWrite() { return tIsolatedWrite; }

GitRunner::IsolatedWrite::IsolatedWrite(bool on) : previous_(tIsolatedWrite) { tIsolatedWrite = on; }
GitRunner::IsolatedWrite::~IsolatedWrite() { tIsolatedWrite = previous_; }

Spawn::Environment GitRunner::environmentFor(Mode mode, const Spawn::Environment& process) {
    Spawn::Environment env = process;
    for (const char* name : kRepositoryVariables) env.erase(name);
    env["GIT_PAGER"] = "cat";
    env["GIT_TERMINAL_PROMPT"] = "0";
    env["GIT_EDITOR"] = "true";
    env["GIT_MERGE_AUTOEDIT"] = "no";
    env["LC_ALL"] = "C";
    env["GIT_OPTIONAL_LOCKS"] = "0";
    if (mode != Mode::Write) env["GIT_NO_LAZY_FETCH"] = "1";
    if (mode == Mode::Background) {
        // Work the box starts on its own has nobody to answer a prompt: no
        // askpass program of any kind, and ssh never asks (quiet runs also
        // start in a session without a terminal).
        env["SSH_ASKPASS_REQUIRE"] = "never";
        env.erase("GIT_ASKPASS");
        env.erase("SSH_ASKPASS");
    }
    return env;
}

const Spawn::Environment& GitRunner::environment(Mode mode) {
    const ModeEnvironments& envs = environments();
    switch (mode) {
        case Mode::Read: return envs.read;
        case Mode::Write: return envs.write;
        case Mode::Background: return envs.background;
    }
    return envs.read;
}

std::vector<std::string> GitRunner::configItems(Mode mode, bool isolated) {
    std::vector<std::string> items = {"core.quotepath=off", "color.ui=false", "diff.external=", "core.fsmonitor="};
    if (isolated) {
        items.insert(items.end(), {"log.showSignature=false", "core.hooksPath=/dev/null", "protocol.ext.allow=never"});
    }
    if (mode == Mode::Background) {
        items.insert(items.end(),
                     {"gc.auto=0", "maintenance.auto=false", "fetch.recurseSubmodules=false", "core.askPass="});
    }
    return items;
}

Spawn::Environment GitRunner::withOverrides(Spawn::Environment env, const std::vector<GitConfigScan::Override>& pairs) {
    if (pairs.empty()) return env;
    std::int64_t n = 0;
    if (const auto it = env.find("GIT_CONFIG_COUNT"); it != env.end()) {
        const std::string& text = it->second;
        std::int64_t value = 0;
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && ptr == text.data() + text.size() && value >= 0) n = value;
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::string index = std::to_string(n + static_cast<std::int64_t>(i));
        env["GIT_CONFIG_KEY_" + index] = pairs[i].key;
        env["GIT_CONFIG_VALUE_" + index] = pairs[i].value;
    }
    env["GIT_CONFIG_COUNT"] = std::to_string(n + static_cast<std::int64_t>(pairs.size()));
    return env;
}

GitRunner::Output GitRunner::run(const std::vector<std::string>& args, const Options& options) const {
    const GitInstall install = GitInstall::current();
    if (!install.path) throw DaemonError::gitMissing();
    requireFolder();
    const double timeout = options.timeout.value_or(mode == Mode::Write ? kWriteTimeout : kReadTimeout);

    std::vector<GitConfigScan::Override> overrides;
    bool isolated = false;
    bool quietSsh = false;
    switch (mode) {
        case Mode::Read:
            isolated = true;
            if (!scanning) {
                const GitConfigScan scan = GitConfigCache::shared().scan(repo);
                overrides = scan.overrides(trustedDrivers);
                readGuard(install, scan, overrides);
            }
            break;
        case Mode::Write:
            // A write can change the configuration through git itself.
            GitConfigCache::shared().invalidateAll();
            GitStatusCache::shared().invalidateAll();
            if (isolatedWrite()) {
                isolated = true;
                try {
                    const GitConfigScan scan = GitConfigCache::shared().scan(repo);
                    overrides = scan.overrides(trustedDrivers);
                    writeGuard(install, scan, overrides);
                } catch (...) {
                    GitStatusCache::shared().invalidateAll();
                    throw;
                }
            }
            break;
        case Mode::Background: {
            isolated = true;
            const GitConfigScan scan = GitConfigCache::shared().scan(repo);
            overrides = scan.overrides(std::nullopt);
            backgroundGuard(install, scan, overrides);
            quietSsh = !userChoseSsh(scan);
            break;
        }
    }

    const bool clearsStatuses = mode != Mode::Read;
    try {
        // The slot is held until git has been reaped, so a stopped git never
        // runs beside four new ones.
        GitGate::Slot slot(GitGate::git(), gateKey(repo));
        Output out = launch(install, args, overrides, isolated, quietSsh, options, timeout);
        if (clearsStatuses) GitStatusCache::shared().invalidateAll();
        return out;
    } catch (...) {
        if (clearsStatuses) GitStatusCache::shared().invalidateAll();
        throw;
    }
}

GitRunner::Launch GitRunner::prepared(const GitInstall& install, const std::vector<std::string>& args,
                                      const std::vector<GitConfigScan::Override>& overrides, bool isolated,
                                      bool quietSsh) const {
    Launch l;
    l.program = *install.path;
    l.args = {"-C", repo};
    for (const std::string& item : configItems(mode, isolated)) {
        l.args.push_back("-c");
        l.args.push_back(item);
    }
    if (isolatedWrite()) l.args.insert(l.args.end(), {"-c", kNoLocalRemote});
    l.args.insert(l.args.end(), args.begin(), args.end());
    l.environment = withOverrides(environment(mode), overrides);
    if (quietSsh) l.environment["GIT_SSH_COMMAND"] = "ssh -o BatchMode=yes";
    return l;
}

GitRunner::Started GitRunner::start(const std::vector<std::string>& args) const {
    if (mode != Mode::Read) throw DaemonError::internal("only a read of git is left running");
    const GitInstall install = GitInstall::current();
    if (!install.path) throw DaemonError::gitMissing();
    requireFolder();
    std::vector<GitConfigScan::Override> overrides;
    if (!scanning) {
        const GitConfigScan scan = GitConfigCache::shared().scan(repo);
        overrides = scan.overrides(trustedDrivers);
        readGuard(install, scan, overrides);
    }
    const Launch l = prepared(install, args, overrides, true, false);
    Spawn::Options options;
    options.environment = l.environment;
    options.pipeOutput = true;
    options.newProcessGroup = true;
    Spawn::Result spawned = started([&] { return Spawn::run(l.program, l.args, options); });
    return Started{std::move(spawned.child), std::move(spawned.output)};
}

GitRunner::Output GitRunner::launch(const GitInstall& install, const std::vector<std::string>& args,
                                    const std::vector<GitConfigScan::Override>& overrides, bool isolated, bool quietSsh,
                                    const Options& options, double timeout) const {
    Launch l = prepared(install, args, overrides, isolated, quietSsh);
    l.input = options.input;
    l.timeout = timeout;
    l.maxBytes = options.maxBytes;
    l.newSession = mode == Mode::Background;
    l.onOutput = options.onOutput;
    // A run answers once git is done, so git fills its output buffer before
    // each write instead of writing every record the moment it is made: a
    // 5,000-commit log is otherwise 5,000 writes to the pipe, and as many
    // wake-ups of this reader. (A read left running, start(), keeps git's
    // own choice: its reader waits for the records it asked for.)
    l.environment["GIT_FLUSH"] = "0";

    Finished f = started([&] { return GitProcessCapture::run(l); });
    const std::string errors(trimWhitespaceAndLineEnds(withValidUtf8(f.errors)));
    if (f.timedOut) {
        if (timeout >= 1) {
            throw DaemonError::invalid("git gave up after " + secondsText(timeout) + " s, the remote did not answer");
        }
        throw DaemonError::invalid("git gave up after " + secondsText(timeout) + " s");
    }
    const bool signalled = f.status.signalled;
    if (f.truncated || (!signalled && options.ok.contains(f.status.code))) {
        Output out;
        out.data = std::move(f.output);
        out.truncated = f.truncated;
        out.errors = errors;
        out.exit = signalled ? -1 : f.status.code;
        if (signalled) out.signal = f.status.code;
        return out;
    }
    if (isolatedWrite() && errors.find("transport 'file' not allowed") != std::string::npos)
        throw DaemonError::forbidden(kLocalRemoteRefusal);
    if (errors.find("lazy fetching disabled") != std::string::npos) {
        throw DaemonError::invalid(
            "not fetched yet: this partial clone does not have that content, fetch first (a read never fetches)");
    }
    if (signalled) {
        const std::string what = "git ended by signal " + std::to_string(f.status.code);
        throw DaemonError::invalid(errors.empty() ? what : errors + " (" + what + ")");
    }
    throw DaemonError::invalid(errors.empty() ? "git failed (" + std::to_string(f.status.code) + ")" : errors);
}

void GitRunner::requireFolder() const {
    // git would only say "cannot change to" the path; a repository moved or
    // deleted under the box is named as such, so its owner knows what to fix.
    std::error_code error;
    if (!std::filesystem::is_directory(repo, error))
        throw DaemonError::invalid("the folder of this repository is gone (moved or deleted): " + repo);
}

bool GitRunner::localDriversOff() const {
    const GitConfigScan scan = GitConfigCache::shared().scan(repo);
    if (scan.localDrivers().empty()) return false;
    return !trustedDrivers || *trustedDrivers != scan.driverFingerprint();
}

std::string GitRunner::Output::tail() const {
    constexpr std::size_t kTailLines = 6;
    std::string joined = errors;
    const std::string whole = text();
    const std::string_view out = trimWhitespaceAndLineEnds(whole);
    if (!joined.empty() && !out.empty()) joined += '\n';
    joined += out;
    std::vector<std::string_view> lines = gitText::pieces(joined, '\n');
    const std::size_t from = lines.size() > kTailLines ? lines.size() - kTailLines : 0;
    std::string result;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (!result.empty()) result += '\n';
        result += lines[i];
    }
    return result;
}

}  // namespace tolvan
