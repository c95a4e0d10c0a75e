#pragma once
// The box's service for docker compose stacks. For a root (a file root or a
// checkout) it finds the folder, reads the folder's compose project and keeps
// it until a compose file or ".env" changes, asks docker for the stack's
// containers, and starts, stops or restarts services; it also plans commands
// that run inside a running service for the shell runs.
//
// Thread rule: public methods are blocking and thread-safe. mutex_ guards the
// three caches only; file reads, root lookups and every docker run happen
// with it released, so one slow docker never stalls other callers. Two
// callers may both run docker for one folder; the answer that arrives last
// is kept.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/compose/ComposeContainer.h"
#include "TolvanCore/compose/ComposeProject.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanDaemon/compose/ComposePlan.h"
#include "TolvanDaemon/compose/DockerTools.h"

namespace tolvan {

class Clock;
struct ComposeActionRequest;

class ComposeService {
public:
    // The folder of a root id, or none when the box knows no such root.
    using RootLookup = std::function<std::optional<std::filesystem::path>(const std::string& root)>;

    static constexpr std::int64_t kDockerSearchRetryMillis = 60'000;
    static constexpr std::int64_t kContainerReuseMillis = 2'000;
    static constexpr std::chrono::milliseconds kQueryTimeLimit{15'000};
    static constexpr std::chrono::milliseconds kActionTimeLimit{600'000};
    static constexpr std::uintmax_t kMaxComposeFileBytes = 2u << 20;

    ComposeService(RootLookup roots, DockerHost host, const Clock& clock);
    ComposeService(const ComposeService&) = delete;
    ComposeService& operator=(const ComposeService&) = delete;

    // Replaces how root ids are found, for a box whose file roots and
    // repositories are attached after the service is built.
    void useRoots(RootLookup roots);

    // The stack of a root. Docker's problems travel in the status; fails
    // only with notFound for an unknown root.
    ComposeStatus status(const std::string& root);
    // Starts, stops or restarts one service; answers the stack's new status.
    ComposeStatus act(const ComposeActionRequest& request);
    // A command inside a running service of the root's project. Refusals:
    // invalid (name, docker missing), notFound (no compose file, no such
    // service), needs "service_down" (not running, docker failing).
    ComposePlan plan(const std::string& root, const std::filesystem::path& rootPath,
                     const std::filesystem::path& folder, const std::string& service, const std::string& command);

    // The steps, public for the shell runs and tests.
    std::filesystem::path rootFolder(const std::string& root);
    std::optional<std::string> dockerPath();
    std::optional<ComposeProject> project(const std::filesystem::path& folder);
    // Throws DockerProblem.
    std::vector<ComposeContainer> containers(const ComposeProject& project, const std::string& docker, bool fresh);
    std::map<std::string, std::string> dockerEnvironment(const std::string& docker) const;

private:
    struct Parsed {
        std::vector<std::string> stamp;
        ComposeProject project;
    };
    struct Listed {
        std::int64_t atMillis = 0;
        std::vector<ComposeContainer> containers;
    };
    struct Search {
        std::optional<std::string> path;
        std::int64_t atMillis = 0;
    };

    // On the clock's steady side: the reuse and retry windows must not stretch
    // to a day, or close at once, when the wall clock is stepped.
    std::int64_t nowMillis() const;
    ComposeProject readProject(const std::filesystem::path& folder, const std::vector<std::string>& files) const;

    const DockerHost host_;
    const Clock& clock_;

    mutable std::mutex mutex_;
    // guarded by mutex_
    RootLookup roots_;
    std::optional<Search> docker_;
    std::map<std::string, Parsed> parsed_;  // by folder
    std::map<std::string, Listed> lastPS_;  // by project folder
};

}  // namespace tolvan
