/*
 * Looks for a git executable, asks it for its version and keeps the answer for the whole process.
 * The first call of current() searches through locate(), and later calls get a copy of the kept
 * value. recheck() searches again, replaces that value and then empties the caches filled with the
 * former git's answers. A search that goes wrong still yields a value with fields left unset,
 * which environment() and passedOverLine() turn into a record and a sentence.
 */
#include "TolvanDaemon/git/GitInstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <mutex>

#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanDaemon/git/GitConfigCache.h"
#include "TolvanDaemon/git/GitStatusCache.h"

namespace tolvan {
namespace {

constexpr const char* kMissingSentence =
    "Git is not installed on this computer. Install git with your package manager (for example apt install git), "
    "then Check Again.";

// stat follows symbolic links, so a link to an executable counts. The regular-file test keeps out
// folders, whose execute bit only means they may be entered.
bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Why a TOLVAN_GIT path cannot be the git the box runs; none when it can.
std::optional<std::string> unusableGit(const std::string& path) {
    if (!path.starts_with('/')) return "which is not an absolute path";
    struct stat st {};
    // ENOTDIR means that an earlier part of the path is a file, as in /usr/bin/git/git, so it
    // counts as not existing.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "which does not exist" : "which cannot be looked at";
    if (!S_ISREG(st.st_mode)) return "which is not a file";
    if (::access(path.c_str(), X_OK) != 0) return "which may not be run";
    return std::nullopt;
}

// Standard output of `path --version`, or none when it cannot be started or
// does not exit with status 0.
std::optional<std::string> versionOutput(const std::string& path) {
    Spawn::Options options;
    options.pipeOutput = true;
    Spawn::Result spawned;
    try {
        spawned = Spawn::run(path, {"--version"}, options);
    } catch (const Spawn::Failure&) {
        return std::nullopt;
    }
    std::string out;
    std::array<char, 4096> buffer{};
    // Reads on to the end even when the text is full, because a program blocked on a full pipe
    // could not exit to be reaped below. The size is tested before a piece is added, so the text
    // can pass 1,048,576 bytes by less than one 4096-byte piece.
    for (;;) {
        const ssize_t n = ::read(spawned.output.fd(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // A program that prints without end must not fill the box's memory.
        if (out.size() < (1u << 20)) out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    spawned.output.close();
    const std::optional<ExitStatus> exit = spawned.child->reap(true);
    if (!exit || exit->signalled || exit->code != 0) return std::nullopt;
    return out;
}

std::mutex& currentMutex() {
    static std::mutex m;
    return m;
}

// Touch this only with currentMutex() held.
std::optional<GitInstall>& currentInstall() {
    static std::optional<GitInstall> kept;
    return kept;
}

}  // namespace

std::vector<std::string> GitInstall::defaultPlaces() { return {"/usr/bin/git", "/usr/local/bin/git"}; }

GitInstall GitInstall::locate(const Spawn::Environment& environment, const std::vector<std::string>& places) {
    GitInstall install;
    std::optional<std::string> setting;
    if (const auto it = environment.find("TOLVAN_GIT"); it != environment.end() && !it->second.empty())
        setting = it->second;
    const std::optional<std::string> unusable = setting ? unusableGit(*setting) : std::nullopt;
    if (setting && !unusable) {
        install.path = setting;
    } else {
        if (unusable) install.passedOver = "TOLVAN_GIT is " + *setting + ", " + *unusable;
        for (const std::string& place : places) {
            if (isExecutableFile(place)) {
                install.path = place;
                break;
            }
        }
    }
    if (!install.path) return install;
    if (const std::optional<std::string> out = versionOutput(*install.path)) {
        install.text = std::string(trimWhitespaceAndLineEnds(withValidUtf8(*out)));
        install.version = GitVersion::parse(install.text);
    }
    return install;
}

GitInstall GitInstall::current() {
    {
        std::scoped_lock lock(currentMutex());
        if (currentInstall()) return *currentInstall();
    }
    GitInstall found = locate(Spawn::processEnvironment());
    std::scoped_lock lock(currentMutex());
    // Tested again because another caller or a recheck may have stored an install while this one
    // searched without the lock; that one then stays and this result is dropped.
    if (!currentInstall()) currentInstall() = std::move(found);
    return *currentInstall();
}

GitInstall GitInstall::recheck() {
    GitInstall found = locate(Spawn::processEnvironment());
    {
        std::scoped_lock lock(currentMutex());
        currentInstall() = found;
    }
    // Cleared only after the new install is stored: a run in between would otherwise refill the
    // caches with answers from the old git.
    GitStatusCache::shared().invalidateAll();
    GitConfigCache::shared().invalidateAll();
    return found;
}

std::optional<std::string> GitInstall::passedOverLine() const {
    if (!passedOver) return std::nullopt;
    // With TOLVAN_GIT set to "git" and nothing found elsewhere this gives "TOLVAN_GIT is git,
    // which is not an absolute path, and the box found no other git".
    return *passedOver + (path ? ", so the box runs " + *path : ", and the box found no other git");
}

GitEnvironment GitInstall::environment() const {
    GitEnvironment env;
    env.quietFetch = true;
    if (!path) {
        env.version = "";
        env.supported = false;
        env.problem = kMissingSentence;
        env.missing = true;
        return env;
    }
    env.version = text;
    // An unread version is passed on as none, so GitVersion::problem alone decides whether this
    // git is supported.
    env.problem = GitVersion::problem(version);
    env.supported = !env.problem.has_value();
    env.missing = false;
    return env;
}

}  // namespace tolvan
