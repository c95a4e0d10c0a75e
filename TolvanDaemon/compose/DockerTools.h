#pragma once
// Finding a docker executable the box may trust, the environment docker runs
// with, and the one sentence that says why a docker run failed. Stateless;
// any thread.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TolvanDaemon/compose/DockerRun.h"

namespace tolvan {

// What the docker search reads of the box: its environment, the user's home
// folder and id, and the folders tried after PATH.
struct DockerHost {
    std::map<std::string, std::string> environment;
    std::optional<std::string> home;
    uid_t uid = 0;
    std::vector<std::string> wellKnownFolders;

    // The box's own process, with Linux's usual docker folders.
    static DockerHost current();
    static std::vector<std::string> linuxFolders(const std::optional<std::string>& home);
};

struct DockerTools {
    static constexpr const char* kOverrideVariable = "TOLVAN_DOCKER";

    // TOLVAN_DOCKER when it names an absolute path whose real file passes the
    // trust check: that real file, resolved once, so what was checked is what
    // runs. Otherwise the first trusted "docker" in PATH's absolute folders,
    // then in the well-known folders. None when nothing passes.
    static std::optional<std::string> find(const DockerHost& host);

    // An executable regular file owned by root or `uid` and writable by
    // neither group nor others, both as named and with its links resolved.
    static bool isTrusted(const std::string& path, uid_t uid);

    // `base` (the shell runs' environment, see ShellEnvironment.h) with PATH
    // led by docker's own folder, so the compose plugin and credential
    // helpers beside it are found, and the usual folders after it.
    static std::map<std::string, std::string> environment(const std::string& docker,
                                                          const std::map<std::string, std::string>& base);

    // What a status says when docker is there but has no compose command
    // (the compose plugin is not installed); actions and runs in a service
    // are refused with kComposeMissingOnBox.
    static constexpr const char* kComposeMissing = "docker compose is not installed";
    static constexpr const char* kComposeMissingOnBox = "docker compose is not installed on this box";

    // Whether a failed run is docker refusing "compose" itself, as a docker
    // without the compose plugin does: it reads the command's first flag as
    // one of its own ("unknown flag: --project-directory"), or names
    // "compose" an unknown command.
    static bool composeMissing(const DockerRun::Result& result);

    // One sentence for a run whose code is not 0.
    static std::string problem(const DockerRun::Result& result);
};

// A docker query failed; the message is DockerTools::problem's sentence.
struct DockerProblem {
    std::string message;
};

}  // namespace tolvan
