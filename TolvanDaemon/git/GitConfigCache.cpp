#include "TolvanDaemon/git/GitConfigCache.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {
namespace {

constexpr std::int64_t kListingCap = 4ll << 20;
constexpr std::size_t kMaxIncludeFiles = 64;
constexpr int kMaxIncludeLevels = 10;

std::optional<std::string> realPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
    return std::string(buffer);
}

std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) lf = text.size();
        if (lf > start) lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

bool anyConditionStarts(const GitConfigScan& scan, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(scan.conditions.begin(), scan.conditions.end(), [&](const std::string& c) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return c.starts_with(p); });
    });
}

void addOnce(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// A variable that is set counts even when it is empty.
std::string variableOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : fallback;
}

}  // namespace

GitConfigScan GitConfigScan::load(const std::string& repo) {
    const GitRunner runner{repo, GitRunner::Mode::Read, std::nullopt, true};
    // The two runs are independent; the listing is the one whose failure
    // counts.
    auto locating = std::async(std::launch::async, [&runner] {
        try {
            return runner.run({"rev-parse", "--absolute-git-dir", "--git-common-dir"}).text();
        } catch (...) {
            return std::string();
        }
    });
    GitRunner::Options listingOptions;
    listingOptions.maxBytes = kListingCap;
    listingOptions.ok = {0, 1};
    std::optional<GitRunner::Output> listing;
    std::exception_ptr listingError;
    try {
        listing = runner.run({"config", "-z", "--show-scope", "--show-origin", "--list"}, listingOptions);
    } catch (...) {
        listingError = std::current_exception();
    }
    const std::vector<std::string> lines = nonEmptyLines(locating.get());
    if (listingError) std::rethrow_exception(listingError);

    GitConfigScan scan = parse(listing->data, repo);
    std::vector<std::string> extra;
    scan.located = lines.size() == 2;
    if (scan.located) {
        const std::string& gitDir = lines[0];
        const std::string commonDir = resolvePath(lines[1], repo);
        extra.push_back(commonDir + "/config");
        extra.push_back(gitDir + "/config.worktree");
        if (anyConditionStarts(scan, {"onbranch:"})) extra.push_back(gitDir + "/HEAD");
    }
    if (anyConditionStarts(scan, {"gitdir:", "gitdir/i:"})) scan.realCheckout = realPath(repo);
    const std::string dotGit = repo + "/.git";
    struct stat st {};
    if (::stat(dotGit.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) extra.push_back(dotGit);
    const std::string home = homeFolder();
    extra.push_back(variableOr("GIT_CONFIG_GLOBAL", home + "/.gitconfig"));
    extra.push_back(variableOr("XDG_CONFIG_HOME", home + "/.config") + "/git/config");
    extra.push_back(variableOr("GIT_CONFIG_SYSTEM", "/etc/gitconfig"));
    for (const std::string& file : extra) addOnce(scan.files, file);
    return scan;
}

GitConfigCache::GitConfigCache(const Clock& clock, Loader loader) : clock_(clock), loader_(std::move(loader)) {}

GitConfigCache& GitConfigCache::shared() {
    static GitConfigCache* const cache = new GitConfigCache(SystemClock::shared());
    return *cache;
}

bool GitConfigCache::stillValid(const Done& done, const std::string& repo) const {
    for (const ConfigFileStamp& stamp : done.stamps) {
        if (ConfigFileStamp::of(stamp.path) != stamp) return false;
    }
    if (done.scan.realCheckout) return realPath(repo) == done.scan.realCheckout;
    return true;
}

GitConfigScan GitConfigCache::scan(const std::string& repo) {
    std::optional<Done> cached;
    {
        std::scoped_lock lock(mutex_);
        if (const auto it = done_.find(repo); it != done_.end()) cached = it->second;
    }
    if (cached && stillValid(*cached, repo)) return cached->scan;

    std::shared_future<GitConfigScan> shared;
    std::int64_t generation = 0;
    {
        std::scoped_lock lock(mutex_);
        if (const auto it = running_.find(repo); it != running_.end() && it->second.generation == generation_) {
            shared = it->second.result;
        } else {
            ++scans_;
            generation = generation_;
        }
    }
    if (shared.valid()) return shared.get();
    return runScan(repo, generation);
}

GitConfigScan GitConfigCache::runScan(const std::string& repo, std::int64_t generation) {
    std::promise<GitConfigScan> promise;
    {
        std::scoped_lock lock(mutex_);
        if (generation == generation_) running_[repo] = Running{generation, promise.get_future().share()};
    }
    const double started = static_cast<double>(clock_.now().millisSinceEpoch) / 1000.0;
    try {
        GitConfigScan scan = loader_(repo);
        std::vector<ConfigFileStamp> stamps;
        stamps.reserve(scan.files.size());
        for (const std::string& file : scan.files) stamps.push_back(ConfigFileStamp::of(file));
        // A file changed within the second before the scan, or during it,
        // could have been read in either state.
        const bool reusable =
            scan.cacheable() && std::none_of(stamps.begin(), stamps.end(), [&](const ConfigFileStamp& s) {
                return s.exists && std::max(s.mtime, s.ctime) >= started - 1;
            });
        {
            std::scoped_lock lock(mutex_);
            if (generation == generation_) {
                running_.erase(repo);
                if (reusable) {
                    done_[repo] = Done{std::move(stamps), scan};
                } else {
                    done_.erase(repo);
                }
            }
        }
        promise.set_value(scan);
        return scan;
    } catch (...) {
        {
            std::scoped_lock lock(mutex_);
            if (generation == generation_) {
                running_.erase(repo);
                done_.erase(repo);
            }
        }
        promise.set_exception(std::current_exception());
        throw;
    }
}

void GitConfigCache::invalidateAll() {
    std::scoped_lock lock(mutex_);
    ++generation_;
    done_.clear();
    running_.clear();
}

std::int64_t GitConfigCache::scans() const {
    std::scoped_lock lock(mutex_);
    return scans_;
}

std::vector<std::string> GitConfigCache::includeFiles(const std::string& repo) {
    std::vector<std::string> list = scan(repo).repoIncludes;
    std::vector<std::string> level = list;
    std::set<std::string> visited;
    // A scanning read: no overrides, isolated, a slot of the checkout's gate,
    // and the default time limit of a read.
    const GitRunner runner{repo, GitRunner::Mode::Read, std::nullopt, true};
    GitRunner::Options options;
    options.maxBytes = kListingCap;
    options.ok = {0, 1};
    for (int depth = 0; depth < kMaxIncludeLevels && !level.empty(); ++depth) {
        std::vector<std::string> next;
        for (const std::string& path : level) {
            if (visited.contains(path) || list.size() >= kMaxIncludeFiles) continue;
            visited.insert(path);
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0) continue;
            const GitRunner::Output out =
                runner.run({"config", "-z", "--show-scope", "--show-origin", "--file", path, "--list"}, options);
            for (const std::string& included : GitConfigScan::parse(out.data, repo).repoIncludes) {
                if (std::find(list.begin(), list.end(), included) != list.end()) continue;
                list.push_back(included);
                next.push_back(included);
            }
        }
        level = std::move(next);
    }
    return list;
}

}  // namespace tolvan
