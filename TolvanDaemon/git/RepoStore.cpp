#include "TolvanDaemon/git/RepoStore.h"

#include <algorithm>

#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"

namespace tolvan {

RepoStore::RepoStore(const std::filesystem::path& dataDir, const LogSink& log)
    : file_(dataDir, "repos.json"), repos_(file_.loadReadable(log, "repositories")) {}

std::vector<GitRepo> RepoStore::all() const {
    std::vector<GitRepo> out;
    {
        std::scoped_lock lock(mutex_);
        out.reserve(repos_.size());
        for (const auto& [id, repo] : repos_) out.push_back(repo);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const GitRepo& a, const GitRepo& b) { return localizedStandardCompare(a.name, b.name) < 0; });
    return out;
}

GitRepo RepoStore::repo(const std::string& id) const {
    std::scoped_lock lock(mutex_);
    const auto it = repos_.find(id);
    if (it == repos_.end()) throw DaemonError::notFound("no repo " + echoed(id));
    return it->second;
}

std::optional<GitRepo> RepoStore::find(const std::string& id) const {
    std::scoped_lock lock(mutex_);
    const auto it = repos_.find(id);
    if (it == repos_.end()) return std::nullopt;
    return it->second;
}

void RepoStore::save(const GitRepo& repo) {
    // Writers take turns so changes reach the file in the order they were
    // made; readers only wait for the map update, which follows a write that
    // succeeded, so a failed write leaves the table as the file has it.
    std::scoped_lock writing(writeMutex_);
    std::map<std::string, GitRepo> snapshot;
    {
        std::scoped_lock lock(mutex_);
        snapshot = repos_;
    }
    snapshot[repo.id] = repo;
    file_.save(snapshot);
    std::scoped_lock lock(mutex_);
    repos_ = std::move(snapshot);
}

void RepoStore::remove(const std::string& id) {
    std::scoped_lock writing(writeMutex_);
    std::map<std::string, GitRepo> snapshot;
    {
        std::scoped_lock lock(mutex_);
        snapshot = repos_;
    }
    if (snapshot.erase(id) == 0) throw DaemonError::notFound("no repo " + echoed(id));
    file_.save(snapshot);
    std::scoped_lock lock(mutex_);
    repos_ = std::move(snapshot);
}

}  // namespace tolvan
