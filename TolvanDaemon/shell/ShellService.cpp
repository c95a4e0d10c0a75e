#include "TolvanDaemon/shell/ShellService.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/text/AsciiCase.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/base/CorruptFile.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/fs/RelativePath.h"
#include "TolvanDaemon/process/ShellEnvironment.h"

namespace tolvan {
namespace {

// Far more than 50 commands of 16 KB for every owner a box ever has.
constexpr std::size_t kMaxRecentFileBytes = 64u << 20;
constexpr const char* kNoSuchRun = "no such run: it ended a while ago or the box restarted";

bool isExecutableFile(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// ".git", or its short 8.3 spelling, in any case: files there are git's.
bool isGitFolderName(std::string_view part) {
    const std::string lower = lowerAscii(part);
    return lower == ".git" || lower == "git~1";
}

bool liesInGitFolder(const std::filesystem::path& relative) {
    return std::any_of(relative.begin(), relative.end(),
                       [](const std::filesystem::path& part) { return isGitFolderName(part.string()); });
}

std::string gitFolderMessage(const std::string& dir) {
    return dir + " is inside a git folder: files there are git's, tolvanbox does not read or write them";
}

std::optional<std::filesystem::path> realPath(const std::filesystem::path& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
    return std::filesystem::path(resolved);
}

bool isFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

std::string capacityMessage(int limit, const char* whose) {
    return std::to_string(limit) + whose + " running on the box already: wait for one or stop it";
}

}  // namespace

ShellService::ShellService(std::optional<std::filesystem::path> dataDir)
    : ShellService(std::move(dataDir), SystemClock::shared(), standardErrorSink(), Options{}) {}

ShellService::ShellService(std::optional<std::filesystem::path> dataDir, const Clock& clock, LogSink log,
                           Options options)
    : clock_(clock),
      log_(std::move(log)),
      options_(std::move(options)),
      recentFile_(dataDir ? std::optional(*dataDir / "shell-recent.json") : std::nullopt) {
    if (!recentFile_) return;
    ShellRecent loaded;
    try {
        ensureDirectory(recentFile_->parent_path());
        // The user's own history of commands: a damaged file is set aside
        // for them to look at, never written over with an empty list.
        const StateFile state(*recentFile_, "the remembered shell commands", kMaxRecentFileBytes, log_);
        loaded = state
                     .load<ShellRecent>([](const std::string& bytes, bool&) { return decodeJson<ShellRecent>(bytes); },
                                        [](const ShellRecent&) { return "started with no remembered commands"; })
                     .value;
    } catch (const std::exception&) {
        // Unreadable, and not moved aside: it is left as it is, so commands
        // are remembered in memory only.
        keepRecentFile_ = false;
    }
    std::scoped_lock lock(mutex_);
    recents_ = std::move(loaded);
}

ShellService::~ShellService() { endRuns(); }

void ShellService::endRuns() {
    std::map<Uuid, std::shared_ptr<ShellJob>> runs;
    {
        std::scoped_lock lock(mutex_);
        runs.swap(runs_);
    }
    // A job may outlive its place here (a poll or the exit watch may still
    // hold it): each is ended now, so none reads the service's clock after it.
    for (const auto& [id, job] : runs) job->end();
}

void ShellService::setRootLookup(RootLookup lookup) {
    std::scoped_lock lock(mutex_);
    roots_ = std::move(lookup);
}

void ShellService::setComposePlanner(ComposePlanner planner) {
    std::scoped_lock lock(mutex_);
    compose_ = std::move(planner);
}

std::vector<ShellRecentEntry> ShellService::recent(const std::vector<std::string>& roots) const {
    std::scoped_lock lock(mutex_);
    return recents_.entries(roots);
}

void ShellService::remember(ShellRecentEntry entry) {
    std::scoped_lock writing(writeMutex_);
    ShellRecent copy;
    {
        std::scoped_lock lock(mutex_);
        recents_.add(std::move(entry));
        if (!recentFile_ || !keepRecentFile_) return;
        copy = recents_;
    }
    try {
        writeFileAtomically(*recentFile_, encodeJson(copy, false), 0600);
    } catch (const std::exception&) {
        // The commands stay in memory; the next start writes them all.
    }
}

std::string ShellService::loginShell() {
    if (const char* shell = std::getenv("SHELL"); shell != nullptr && isExecutableFile(shell)) return shell;
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_shell != nullptr && isExecutableFile(entry->pw_shell))
        return entry->pw_shell;
    return "/bin/sh";
}

std::filesystem::path ShellService::rootFolder(const std::string& rootId) const {
    RootLookup lookup;
    {
        std::scoped_lock lock(mutex_);
        lookup = roots_;
    }
    // The lookup may ask other services: never under this service's lock.
    if (lookup) {
        if (std::optional<std::filesystem::path> folder = lookup(rootId)) return *folder;
    }
    throw DaemonError::notFound("no root " + echoed(rootId) + " on this box");
}

std::filesystem::path ShellService::resolveFolder(const std::string& dir,
                                                  const std::filesystem::path& rootFolder) const {
    checkRelativePath(dir);
    if (liesInGitFolder(dir)) throw DaemonError::forbidden(gitFolderMessage(dir));
    const std::optional<std::filesystem::path> root = realPath(rootFolder);
    if (!root) throw DaemonError::notFound(rootFolder.string() + " is gone");
    const std::optional<std::filesystem::path> resolved = realPath(*root / dir);
    if (!resolved) throw DaemonError::notFound("no folder " + echoed(dir) + " in the root");
    const std::filesystem::path relative = resolved->lexically_relative(*root);
    if (relative.empty() || *relative.begin() == "..") throw DaemonError::invalid(echoed(dir) + " is outside the root");
    if (liesInGitFolder(relative)) throw DaemonError::forbidden(gitFolderMessage(dir));
    if (!isFolder(*resolved)) throw DaemonError::notFound("no folder " + echoed(dir) + " in the root");
    return *resolved;
}

ShellService::Resolved ShellService::resolve(const ShellRunRequest& request) const {
    Resolved resolved;
    resolved.rootFolder = rootFolder(request.root);
    if (!isFolder(resolved.rootFolder))
        throw DaemonError::notFound(echoed(request.root) + "'s folder is gone: " + resolved.rootFolder.string());
    resolved.runFolder = resolved.rootFolder;
    if (request.dir && !request.dir->empty()) {
        resolved.runFolder = resolveFolder(*request.dir, resolved.rootFolder);
        resolved.dir = request.dir;
    }
    return resolved;
}

void ShellService::checkCapacity(const std::optional<std::string>& owner) const {
    std::scoped_lock lock(mutex_);
    checkCapacityLocked(owner);
}

void ShellService::checkCapacityLocked(const std::optional<std::string>& owner) const {
    int mine = 0;
    int devices = 0;
    int computer = 0;
    for (const auto& [id, job] : runs_) {
        if (!job->isRunning()) continue;
        const auto it = owners_.find(id);
        if (it == owners_.end()) {
            ++computer;
        } else {
            ++devices;
            if (owner && it->second == *owner) ++mine;
        }
    }
    if (owner) {
        if (mine >= kOwnerLimit)
            throw DaemonError::invalid(capacityMessage(kOwnerLimit, " commands from this device are"));
        if (devices >= kDevicesLimit)
            throw DaemonError::invalid(capacityMessage(kDevicesLimit, " commands from other devices are"));
    } else if (computer >= kComputerLimit) {
        throw DaemonError::invalid(capacityMessage(kComputerLimit, " commands are"));
    }
}

void ShellService::pruneLocked(std::vector<std::shared_ptr<ShellJob>>& dropped) {
    const ShellJob::Steady::time_point now = clock_.steadyNow();
    const auto endOf = [&](const ShellJob& job) { return job.endedSteady().value_or(now); };
    for (auto it = runs_.begin(); it != runs_.end();) {
        if (!it->second->isRunning() && now - endOf(*it->second) > options_.keepFinished) {
            dropped.push_back(std::move(it->second));
            it = runs_.erase(it);
        } else {
            ++it;
        }
    }
    if (runs_.size() > kKeptRuns) {
        std::vector<std::pair<ShellJob::Steady::time_point, Uuid>> finished;
        for (const auto& [id, job] : runs_)
            if (!job->isRunning()) finished.emplace_back(endOf(*job), id);
        std::stable_sort(finished.begin(), finished.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const std::size_t excess = std::min(runs_.size() - kKeptRuns, finished.size());
        for (std::size_t i = 0; i < excess; ++i) {
            const auto it = runs_.find(finished[i].second);
            dropped.push_back(std::move(it->second));
            runs_.erase(it);
        }
    }
    std::erase_if(owners_, [&](const auto& entry) { return !runs_.contains(entry.first); });
}

ShellRun ShellService::start(const ShellRunRequest& request, const std::optional<std::string>& owner) {
    const std::string command(trimWhitespaceAndLineEnds(request.command));
    if (command.empty()) throw DaemonError::invalid("no command to run");
    if (command.size() > static_cast<std::size_t>(ShellRunRequest::kMaxCommandBytes))
        throw DaemonError::invalid("the command is over " + std::to_string(ShellRunRequest::kMaxCommandBytes / 1024) +
                                   " KB: put a script in a file and run that");
    if (command.find('\0') != std::string::npos) throw DaemonError::invalid("the command has a NUL byte");
    const std::int64_t timeout = std::clamp<std::int64_t>(request.timeout.value_or(ShellRunRequest::kDefaultTimeout), 1,
                                                          ShellRunRequest::kMaxTimeout);

    const Resolved where = resolve(request);

    std::vector<std::shared_ptr<ShellJob>> dropped;
    std::optional<ComposeRun> plan;
    if (request.service) {
        ComposePlanner planner;
        {
            std::scoped_lock lock(mutex_);
            pruneLocked(dropped);
            checkCapacityLocked(owner);
            planner = compose_;
        }
        if (!planner)
            throw DaemonError::needs(std::string(serviceDownCode), "docker compose is not available on this box");
        const std::filesystem::path folder = (where.rootFolder / where.dir.value_or("")).lexically_normal();
        plan = planner({request.root, where.rootFolder, folder, *request.service, command});
    }

    ShellStatus status;
    status.id = Uuid::random();
    status.root = request.root;
    status.dir = where.dir;
    status.command = command;
    status.startedAt = clock_.now();
    status.state = ShellState::Running;
    status.timeout = timeout;
    if (plan) {
        status.service = plan->service;
        status.exec = plan->display;
    }
    auto job = std::make_shared<ShellJob>(status, clock_);
    {
        // Checked again here: other starts may have run while this one
        // looked up its root or waited for its plan.
        std::scoped_lock lock(mutex_);
        pruneLocked(dropped);
        checkCapacityLocked(owner);
        runs_.emplace(status.id, job);
        if (owner) owners_.emplace(status.id, *owner);
    }

    ShellJob::Launch launch;
    launch.grace = options_.grace;
    launch.keeper = options_.keeper;
    if (plan) {
        launch.program = plan->docker;
        launch.arguments = plan->arguments;
        launch.folder = plan->directory;
        launch.environment = plan->environment;
        launch.container = plan->container;
    } else {
        launch.program = options_.shell.value_or(loginShell());
        launch.arguments = {"-lc", command};
        launch.folder = where.runFolder;
        launch.environment = shellEnvironment();
    }
    job->launch(std::move(launch));

    remember({.root = request.root,
              .dir = where.dir,
              .service = plan ? std::optional(plan->service) : std::nullopt,
              .command = command,
              .at = clock_.now()});
    return job->run();
}

std::shared_ptr<ShellJob> ShellService::jobLocked(const Uuid& id) const {
    const auto it = runs_.find(id);
    return it == runs_.end() ? nullptr : it->second;
}

ShellPoll ShellService::poll(const Uuid& id, std::int64_t after, std::chrono::milliseconds wait, std::stop_token stop) {
    const auto deadline = ShellJob::Steady::now() + waitOf(wait);
    return waitForLook([&] { return look(id, after, deadline, stop); }, stop);
}

PollLook<ShellPoll> ShellService::look(const Uuid& id, std::int64_t after,
                                       std::chrono::steady_clock::time_point deadline, const std::stop_token& stop) {
    std::shared_ptr<ShellJob> job;
    {
        std::scoped_lock lock(mutex_);
        job = jobLocked(id);
    }
    if (!job) throw DaemonError::notFound(kNoSuchRun);
    PollLook<ShellPoll> next = job->look(after, deadline, stop);
    // The notice is the run's: the run may end or be forgotten while the
    // caller waits on it.
    if (next.notice) next.owner = std::move(job);
    return next;
}

std::chrono::milliseconds ShellService::waitOf(std::chrono::milliseconds wait) {
    return std::clamp(wait, std::chrono::milliseconds(0), kMaxWait);
}

void ShellService::cancel(const Uuid& id) {
    std::shared_ptr<ShellJob> job;
    {
        std::scoped_lock lock(mutex_);
        job = jobLocked(id);
        if (!job) return;
        if (!job->isRunning()) {
            runs_.erase(id);
            return;  // the job goes outside the lock, with `job`
        }
    }
    job->stop(ShellState::Cancelled, options_.grace);
}

std::optional<std::string> ShellService::runRoot(const Uuid& id) const {
    std::shared_ptr<ShellJob> job;
    {
        std::scoped_lock lock(mutex_);
        job = jobLocked(id);
    }
    if (!job) return std::nullopt;
    return job->status().root;
}

}  // namespace tolvan
