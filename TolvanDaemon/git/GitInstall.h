#pragma once
// The git program the box runs: where it is, what "git --version" printed and
// the version read from that. Found once per process and kept until "Check
// Again" (recheck) replaces it; every git run and every read of the Git
// environment takes the kept one. Plain value; the kept one is guarded by a
// lock held only to read or replace it, never while a program runs.

#include <optional>
#include <string>
#include <vector>

#include "TolvanDaemon/git/GitVersion.h"
#include "TolvanDaemon/process/Spawn.h"

namespace tolvan {

struct GitEnvironment;

struct GitInstall {
    std::optional<std::string> path;  // absolute; none when no git was found
    std::string text;                 // "git --version" trimmed; empty when it failed
    std::optional<GitVersion> version;
    // Why TOLVAN_GIT, set to a text, is not the git taken ("TOLVAN_GIT is
    // /opt/git, which does not exist"); none when it is unset, empty or taken.
    std::optional<std::string> passedOver;

    bool operator==(const GitInstall&) const = default;

    // Where git is looked for after TOLVAN_GIT, in order.
    static std::vector<std::string> defaultPlaces();

    // TOLVAN_GIT when it is an absolute path to an executable file, else the
    // first executable of `places`; then asks it for its version. Never
    // fails: what went wrong shows as a missing path, text or version, and a
    // TOLVAN_GIT that was not taken as `passedOver`.
    static GitInstall locate(const Spawn::Environment& environment,
                             const std::vector<std::string>& places = defaultPlaces());

    // The kept install, found with the process's environment on first use.
    // Two first callers may both look; the first to store wins for both.
    static GitInstall current();

    // Looks again and keeps the result, whatever it is, then clears the
    // cached statuses and configuration scans.
    static GitInstall recheck();

    // The wire record of this install, with its sentences.
    GitEnvironment environment() const;

    // What the box says as it starts about a TOLVAN_GIT it passed over and
    // the git it runs instead: "TOLVAN_GIT is /opt/git, which does not exist,
    // so the box runs /usr/bin/git". None when nothing was passed over.
    std::optional<std::string> passedOverLine() const;
};

}  // namespace tolvan
