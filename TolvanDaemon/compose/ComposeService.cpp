#include "TolvanDaemon/compose/ComposeService.h"

#include <sys/stat.h>

#include <fstream>
#include <set>
#include <utility>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeCommandLine.h"
#include "TolvanCore/compose/ComposeEnv.h"
#include "TolvanCore/compose/ComposeFiles.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/process/ShellEnvironment.h"

namespace tolvan {
namespace {

constexpr const char* kDotEnv = ".env";
constexpr const char* kDockerMissing = "docker is not installed";

// Name, size and modification time: a file created, grown or touched gets a
// new stamp; a missing one stamps as size -1 and time 0.
std::string composeFileStamp(const std::string& name, const std::filesystem::path& folder) {
    struct stat st {};
    if (::stat((folder / name).c_str(), &st) != 0) return name + ":-1:0";
    return name + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

bool isRegularFile(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file's text when it is a regular file of at most `limit` bytes.
std::optional<std::string> readCapped(const std::filesystem::path& path, std::uintmax_t limit) {
    if (!isRegularFile(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(limit) + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > limit) return std::nullopt;
    return withValidUtf8(bytes);
}

std::string joinedFiles(const ComposeProject& project) {
    std::string joined;
    for (const std::string& f : project.files) joined += (joined.empty() ? "" : " + ") + f;
    return joined;
}

// Docker without its compose command is refused as a missing docker is: no
// start or run can help until the plugin is installed.
void refuseWithoutCompose(const DockerProblem& problem) {
    if (problem.message == DockerTools::kComposeMissing) throw DaemonError::invalid(DockerTools::kComposeMissingOnBox);
}

bool namesService(const std::vector<ComposeContainer>& containers, const std::string& service) {
    for (const ComposeContainer& c : containers)
        if (c.service == service) return true;
    return false;
}

}  // namespace

ComposeService::ComposeService(RootLookup roots, DockerHost host, const Clock& clock)
    : host_(std::move(host)), clock_(clock), roots_(std::move(roots)) {}

void ComposeService::useRoots(RootLookup roots) {
    std::scoped_lock lock(mutex_);
    roots_ = std::move(roots);
}

std::int64_t ComposeService::nowMillis() const { return clock_.steadyMillis(); }

std::filesystem::path ComposeService::rootFolder(const std::string& root) {
    RootLookup roots;
    {
        std::scoped_lock lock(mutex_);
        roots = roots_;
    }
    std::optional<std::filesystem::path> folder;
    try {
        if (roots) folder = roots(root);
    } catch (...) {
        folder.reset();
    }
    if (!folder) throw DaemonError::notFound("no root " + echoed(root) + " on this box");
    return *folder;
}

std::optional<std::string> ComposeService::dockerPath() {
    {
        std::scoped_lock lock(mutex_);
        if (docker_ && (docker_->path || nowMillis() - docker_->atMillis < kDockerSearchRetryMillis))
            return docker_->path;
    }
    // A found docker is kept for the life of the service; a miss is searched
    // again after a minute, when docker may have been installed.
    std::optional<std::string> found = DockerTools::find(host_);
    std::scoped_lock lock(mutex_);
    docker_ = Search{found, nowMillis()};
    return found;
}

std::map<std::string, std::string> ComposeService::dockerEnvironment(const std::string& docker) const {
    // Commands inside a service run with what a plain shell run gets, so a
    // run does not change its pager or prompts when it moves into docker.
    return DockerTools::environment(docker, shellEnvironment(host_.environment));
}

ComposeProject ComposeService::readProject(const std::filesystem::path& folder,
                                           const std::vector<std::string>& files) const {
    std::vector<ComposeProject::File> texts;
    for (const std::string& name : files)
        if (auto text = readCapped(folder / name, kMaxComposeFileBytes)) texts.emplace_back(name, std::move(*text));
    ComposeEnv::Environment env;
    if (auto dotEnv = readCapped(folder / kDotEnv, kMaxComposeFileBytes)) env = ComposeEnv::parse(*dotEnv);
    // The box's own variables win for the names a compose file may rightly
    // ask about; nothing else of the box's environment is visible.
    static const std::set<std::string> kPassed = {"HOME", "USER", "LOGNAME", "UID", "GID", "TZ", "LANG", "TMPDIR"};
    for (const auto& [name, value] : host_.environment)
        if (kPassed.count(name) || name.rfind("COMPOSE_", 0) == 0) env[name] = value;
    env["PWD"] = folder.string();
    return ComposeProject::parse(folder.string(), texts, env, host_.home);
}

std::optional<ComposeProject> ComposeService::project(const std::filesystem::path& folder) {
    std::set<std::string> present;
    for (const std::string& name : ComposeFiles::allNames())
        if (isRegularFile(folder / name)) present.insert(name);
    const std::vector<std::string> files = ComposeFiles::find(present);
    const std::string key = folder.string();
    if (files.empty()) {
        std::scoped_lock lock(mutex_);
        parsed_.erase(key);
        return std::nullopt;
    }
    std::vector<std::string> stamp;
    for (const std::string& name : files) stamp.push_back(composeFileStamp(name, folder));
    stamp.push_back(composeFileStamp(kDotEnv, folder));
    {
        std::scoped_lock lock(mutex_);
        if (const auto it = parsed_.find(key); it != parsed_.end() && it->second.stamp == stamp)
            return it->second.project;
    }
    ComposeProject project = readProject(folder, files);
    std::scoped_lock lock(mutex_);
    parsed_[key] = Parsed{std::move(stamp), project};
    return project;
}

std::vector<ComposeContainer> ComposeService::containers(const ComposeProject& project, const std::string& docker,
                                                         bool fresh) {
    if (!fresh) {
        std::scoped_lock lock(mutex_);
        if (const auto it = lastPS_.find(project.dir);
            it != lastPS_.end() && nowMillis() - it->second.atMillis < kContainerReuseMillis)
            return it->second.containers;
    }
    const DockerRun::Result run = DockerRun::run(docker, composePSArguments(project.dir), project.dir,
                                                 dockerEnvironment(docker), kQueryTimeLimit);
    if (run.code != 0) throw DockerProblem{DockerTools::problem(run)};
    std::vector<ComposeContainer> listed = ComposeContainer::parse(run.stdout);
    std::scoped_lock lock(mutex_);
    lastPS_[project.dir] = Listed{nowMillis(), listed};
    return listed;
}

ComposeStatus ComposeService::status(const std::string& root) {
    const std::filesystem::path folder = rootFolder(root);
    const auto found = project(folder);
    if (!found) {
        ComposeStatus bare;
        bare.root = root;
        bare.path = folder.string();
        return bare;
    }
    const auto docker = dockerPath();
    if (!docker) return ComposeStatus::assemble(root, *found, std::nullopt, kDockerMissing);
    try {
        return ComposeStatus::assemble(root, *found, containers(*found, *docker, true), std::nullopt);
    } catch (const DockerProblem& problem) {
        return ComposeStatus::assemble(root, *found, std::nullopt, problem.message);
    }
}

ComposeStatus ComposeService::act(const ComposeActionRequest& request) {
    const std::filesystem::path folder = rootFolder(request.root);
    const auto found = project(folder);
    if (!found) throw DaemonError::notFound("no compose file in " + echoed(request.root));
    if (!ComposeName::isValid(request.service))
        throw DaemonError::invalid("not a service name: " + echoed(request.service));
    const auto docker = dockerPath();
    if (!docker) throw DaemonError::invalid("docker is not installed on this box");
    if (!found->service(request.service)) {
        std::vector<ComposeContainer> listed;
        try {
            listed = containers(*found, *docker, false);
        } catch (const DockerProblem& problem) {
            refuseWithoutCompose(problem);
        }
        if (!namesService(listed, request.service))
            throw DaemonError::notFound("no service " + echoed(request.service) + " in " + joinedFiles(*found));
    }
    const DockerRun::Result run =
        DockerRun::run(*docker, composeVerbArguments(found->dir, request.service, request.verb), found->dir,
                       dockerEnvironment(*docker), kActionTimeLimit);
    {
        std::scoped_lock lock(mutex_);
        lastPS_.erase(found->dir);
    }
    if (DockerTools::composeMissing(run)) throw DaemonError::invalid(DockerTools::kComposeMissingOnBox);
    if (run.code != 0)
        throw DaemonError::invalid(std::string(composeVerbName(request.verb)) + " " + echoed(request.service) + ": " +
                                   DockerTools::problem(run));
    return status(request.root);
}

ComposePlan ComposeService::plan(const std::string& root, const std::filesystem::path& rootPath,
                                 const std::filesystem::path& folder, const std::string& service,
                                 const std::string& command) {
    if (!ComposeName::isValid(service)) throw DaemonError::invalid("not a service name: " + echoed(service));
    const auto found = project(rootPath);
    if (!found)
        throw DaemonError::notFound("no compose file in " + echoed(root) + ": a run in " + echoed(service) +
                                    " needs compose.yaml (or docker-compose.yml) at its top");
    const auto docker = dockerPath();
    if (!docker) throw DaemonError::invalid("docker is not installed on this box");
    std::vector<ComposeContainer> listed;
    try {
        listed = containers(*found, *docker, false);
    } catch (const DockerProblem& problem) {
        refuseWithoutCompose(problem);
        throw DaemonError::needs(std::string(serviceDownCode), problem.message);
    }
    const ComposeServiceSpec* spec = found->service(service);
    if (!spec && !namesService(listed, service))
        throw DaemonError::notFound("no service " + echoed(service) + " in " + joinedFiles(*found));
    ComposeState state = ComposeState::NotCreated;
    for (const ComposeContainer& c : listed) {
        if (c.service == service) {
            state = c.serviceState();
            break;
        }
    }
    if (!isUp(state)) {
        {
            std::scoped_lock lock(mutex_);
            lastPS_.erase(found->dir);
        }
        throw DaemonError::needs(
            std::string(serviceDownCode),
            service + " is not running (" + std::string(composeStateWord(state)) + "): start it, then run again");
    }
    const std::optional<std::string> containerDir = spec ? spec->containerPath(folder.string()) : std::nullopt;
    ComposePlan plan;
    plan.docker = *docker;
    plan.arguments = composeExecArguments(found->dir, service, containerDir, command);
    plan.directory = found->dir;
    plan.environment = dockerEnvironment(*docker);
    plan.display = composeExecDisplay(service, containerDir, command);
    plan.service = service;
    return plan;
}

}  // namespace tolvan
