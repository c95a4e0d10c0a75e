// LocalClient's Git reads and the repository registry: the same service calls
// as the Git routes, acting as this computer, with the route's own refusal
// for a query value the route requires.

#include <string>
#include <vector>

#include "TolvanCore/workspace/ProjectSharing.h"
#include "TolvanDaemon/client/InProcessCall.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanDaemon/git/GitInstall.h"
#include "TolvanDaemon/git/GitServices.h"
#include "TolvanDaemon/git/WorktreeInsight.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {
namespace {

// The route's answer to a request without a value it requires.
const std::string& requiredLocalValue(const std::optional<std::string>& value) {
    // Callers evaluate this inside their inProcess lambda, so the DaemonError leaves as an
    // APIError. Only an absent value is refused: an empty string counts as present and is passed
    // on.
    if (!value) throw DaemonError::invalid("Expected parameter does not exist");
    // The reference points into the caller's optional, so it is valid only while that optional
    // lives and keeps its value. The diff calls use it within the same expression.
    return *value;
}

}  // namespace

std::vector<GitRepo> LocalClient::repos() {
    return inProcess([&] { return git_->reads().repos(); });
}

GitRepo LocalClient::saveRepo(const GitRepo& repo) {
    return inProcess([&] { return git_->reads().saveRepo(repo); });
}

void LocalClient::deleteRepo(const std::string& repoId) {
    inProcess([&] {
        // Same order as deleteFileRoot: the project membership is dropped only after the registry
        // has let the repository go, and a throw from removeRepo skips the second step.
        git_->reads().removeRepo(repoId);
        projectStore_->removeMember(repoId, ProjectSharing::Kind::Repo);
    });
}

std::vector<GitWorktree> LocalClient::worktrees(const std::string& repoId) {
    // Worktrees come from worktreeInsight_ rather than from git_, which answers the other reads of
    // a repository; envConnection uses the same service.
    return inProcess([&] { return worktreeInsight_->worktrees(repoId); });
}

GitLocalDrivers LocalClient::drivers(const std::string& repoId) {
    return inProcess([&] { return git_->reads().localDrivers(repoId); });
}

GitRepo LocalClient::setTrust(const std::string& repoId, bool trust, const std::optional<std::string>& fingerprint) {
    // The flag and the optional fingerprint travel as one GitTrustRequest. An absent fingerprint
    // stays absent, so judging it is left to trustDrivers.
    return inProcess([&] { return git_->reads().trustDrivers(repoId, GitTrustRequest{trust, fingerprint}); });
}

GitChanges LocalClient::gitChanges(const std::vector<std::string>& repoIds, std::optional<std::int64_t> after,
                                   std::chrono::milliseconds wait) {
    // Collects the ids of the whole vector in their order, with repeats kept. It may end up empty,
    // and the service is then asked with an empty list.
    std::vector<std::string> asked;
    for (const std::string& id : repoIds) {
        // The route splits its query value at commas and drops empty pieces.
        std::size_t start = 0;
        // An element may itself hold several ids: "a,,b" gives "a" at 0 to 1, nothing at 2 to 2,
        // then "b" at 3 to 4. The loop ends because the last piece sets start to size + 1. With
        // <=, an empty id or a trailing comma takes one pass that adds nothing.
        while (start <= id.size()) {
            std::size_t end = id.find(',', start);
            if (end == std::string::npos) end = id.size();
            if (end > start) asked.push_back(id.substr(start, end - start));
            start = end + 1;
        }
    }
    // Asked anew for each call, so a stop requested for earlier waits need not end this one.
    // Without a waitStop_ the default token can never be stopped, and the wait runs its time out.
    std::stop_token stop = waitStop_ ? waitStop_() : std::stop_token();
    // The service takes the wait as a plain number, here milliseconds. The token can be moved
    // because the lambda runs once.
    return inProcess([&] { return git_->checkouts().changes(asked, after, wait.count(), std::move(stop)); });
}

std::vector<GitRef> LocalClient::refs(const std::string& repoId) {
    return inProcess([&] { return git_->reads().refs(repoId); });
}

GitLogResponse LocalClient::log(const std::string& repoId, const std::optional<std::string>& ref, std::int64_t limit,
                                const std::optional<std::string>& path, const std::optional<std::string>& search,
                                const std::optional<std::string>& author, std::int64_t skip) {
    // Only the ref gets a default, HEAD; path, search and author go through as optionals, so the
    // service still sees which filters were left out.
    return inProcess([&] { return git_->reads().log(repoId, ref.value_or("HEAD"), limit, path, search, author, skip); });
}

GitStatus LocalClient::status(const std::string& repoId) {
    return inProcess([&] { return git_->checkouts().status(repoId); });
}

GitCommitDetail LocalClient::commitDetail(const std::string& repoId, const std::string& hash) {
    return inProcess([&] { return git_->reads().commitDetail(repoId, hash); });
}

GitBlame LocalClient::blame(const std::string& repoId, const std::string& ref, const std::string& path) {
    return inProcess([&] { return git_->reads().blame(repoId, ref, path); });
}

GitDiffSummary LocalClient::diff(const std::string& repoId, const std::optional<std::string>& from,
                                 const std::optional<std::string>& to, bool mergeBase) {
    return inProcess([&] {
        // Both ends are required, and a missing one is refused before the service is called. The
        // empty last argument asks for no particular part, which is what sets this call apart from
        // diffFiles.
        return git_->reads().diff(repoId, requiredLocalValue(from), requiredLocalValue(to), mergeBase, std::nullopt);
    });
}

GitDiffSummary LocalClient::diffFiles(const std::string& repoId, const std::optional<std::string>& from,
                                      const std::optional<std::string>& to, bool mergeBase, GitDiffPart part) {
    return inProcess(
        [&] { return git_->reads().diff(repoId, requiredLocalValue(from), requiredLocalValue(to), mergeBase, part); });
}

GitFileDiff LocalClient::fileDiff(const std::string& repoId, const std::optional<std::string>& from,
                                  const std::optional<std::string>& to, bool mergeBase, const std::string& path,
                                  const std::optional<std::string>& oldPath) {
    return inProcess([&] {
        // The service takes mergeBase last, after both paths, unlike this method's own parameter
        // order; keep that in mind when changing either signature.
        return git_->reads().fileDiff(repoId, requiredLocalValue(from), requiredLocalValue(to), path, oldPath, mergeBase);
    });
}

GitFileContent LocalClient::fileAtRef(const std::string& repoId, const std::string& ref, const std::string& path) {
    return inProcess([&] { return git_->reads().file(repoId, ref, path); });
}

GitEnvironment LocalClient::gitEnvironment() {
    // Captures nothing, because the environment comes from GitInstall's current state and not from
    // a service this client holds.
    return inProcess([] { return GitInstall::current().environment(); });
}

GitEnvironment LocalClient::checkGit() {
    // Goes through recheck instead of current, so this is the call to use when Git may have
    // changed since the last look.
    return inProcess([] { return GitInstall::recheck().environment(); });
}

ImportedConnection LocalClient::envConnection(const std::string& repoId) {
    return inProcess([&] { return worktreeInsight_->envDatabase(repoId); });
}

}  // namespace tolvan
