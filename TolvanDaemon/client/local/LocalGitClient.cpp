/*
 * Forwards repository reads and settings to the shared Git service, with worktree lists and
 * environment databases taken from the worktree insight service instead. Arguments are first
 * brought to the form the service expects: missing diff ends are refused, a missing log ref
 * becomes HEAD, and id lists are split at commas. Waiting for changes also takes a stop token,
 * fetched anew for each call from the function given at construction. Deleting a repository
 * touches three services in a fixed order.
 */
#include "TolvanDaemon/client/local/LocalGitClient.h"

#include <string>
#include <utility>
#include <vector>

#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/workspace/ProjectSharing.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/local/InProcessCall.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/git/GitInstall.h"
#include "TolvanDaemon/git/actions/GitServices.h"
#include "TolvanDaemon/git/insight/WorktreeInsight.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {

namespace {

// The route's answer to a request without a value it requires.
const std::string& requiredLocalValue(const std::optional<std::string>& value) {
    // Tests only for presence: an empty string counts as given and is passed on.
    if (!value) throw DaemonError::invalid("Expected parameter does not exist");
    // The reference points into the caller's optional, so it may be used only while that optional
    // lives. The diff calls below use it within a single expression.
    return *value;
}

}  // namespace

// waitStop may be empty; gitChanges tests it before each use.
LocalGitClient::LocalGitClient(const DaemonServices& services, WaitStop waitStop)
    : RoutedGitClient(services),
      waitStop_(std::move(waitStop)),
      projectStore_(services.projects),
      git_(services.git),
      files_(services.files),
      worktreeInsight_(services.worktreeInsight) {}

std::vector<GitRepo> LocalGitClient::repos() {
    return inProcess([&] { return git_->reads().repos(); });
}

GitRepo LocalGitClient::saveRepo(const GitRepo& repo) {
    return inProcess([&] { return git_->reads().saveRepo(repo); });
}

void LocalGitClient::deleteRepo(const std::string& repoId) {
    inProcess([&] {
        // The repository goes first. If this throws, neither the file service nor the projects
        // forget a repository that is still there.
        git_->reads().removeRepo(repoId);
        files_->forgetRemoved(repoId);
        projectStore_->removeMember(repoId, ProjectSharing::Kind::Repo);
    });
}

std::vector<GitWorktree> LocalGitClient::worktrees(const std::string& repoId) {
    // Asks the insight service, not git_, unlike most reads here.
    return inProcess([&] { return worktreeInsight_->worktrees(repoId); });
}

GitEnvironment LocalGitClient::gitEnvironment() {
    // Captures nothing because the Git installation is reached through a static call, not through
    // this client's services. checkGit differs only in asking for a recheck first.
    return inProcess([] { return GitInstall::current().environment(); });
}

GitEnvironment LocalGitClient::checkGit() {
    return inProcess([] { return GitInstall::recheck().environment(); });
}

GitLocalDrivers LocalGitClient::drivers(const std::string& repoId) {
    return inProcess([&] { return git_->reads().drivers().localDrivers(repoId); });
}

GitRepo LocalGitClient::setTrust(const std::string& repoId, bool trust, const std::optional<std::string>& fingerprint) {
    // Trust and the optional fingerprint travel together in one request, so the service can weigh
    // them against each other in a single step.
    return inProcess([&] { return git_->reads().drivers().trustDrivers(repoId, GitTrustRequest{trust, fingerprint}); });
}

GitChanges LocalGitClient::gitChanges(const std::vector<std::string>& repoIds, std::optional<std::int64_t> after,
                                      std::chrono::milliseconds wait) {
    std::vector<std::string> asked;
    // Each entry may itself hold several ids. The entries "a,b", ",c," and "" give a, b and c.
    // Order is kept and duplicates are not removed.
    for (const std::string& id : repoIds) {
        // The route splits its query value at commas and drops empty pieces.
        std::size_t start = 0;
        // An empty entry still gets one pass, in which end equals start and nothing is added.
        while (start <= id.size()) {
            std::size_t end = id.find(',', start);
            // The last piece has no comma after it, so it runs to the end of the string.
            if (end == std::string::npos) end = id.size();
            if (end > start) asked.push_back(id.substr(start, end - start));
            // Steps over the comma. After the last piece this is size + 1, which ends the loop.
            start = end + 1;
        }
    }
    // Without a function the token is a default one, which can never be asked to stop, so the wait
    // then ends only by a change or its time limit.
    std::stop_token stop = waitStop_ ? waitStop_() : std::stop_token();
    // The service takes the wait as a plain number of milliseconds: two seconds arrive as 2000.
    // The token is moved, which is fine because the lambda holds it by reference and it isn't used
    // again.
    return inProcess([&] { return git_->checkouts().changes(asked, after, wait.count(), std::move(stop)); });
}

ImportedConnection LocalGitClient::envConnection(const std::string& repoId) {
    return inProcess([&] { return worktreeInsight_->envDatabase(repoId); });
}

std::vector<GitRef> LocalGitClient::refs(const std::string& repoId) {
    return inProcess([&] { return git_->reads().history().refs(repoId); });
}

GitLogResponse LocalGitClient::log(const std::string& repoId, const std::optional<std::string>& ref, std::int64_t limit,
                                   const std::optional<std::string>& path, const std::optional<std::string>& search,
                                   const std::optional<std::string>& author, std::int64_t skip,
                                   const std::optional<std::string>& after) {
    return inProcess([&] {
        // Only the ref gets a default here. Path, search, author and after stay optional, so the
        // service can tell an unset filter from an empty one.
        return git_->reads().history().log(repoId, ref.value_or("HEAD"), limit, path, search, author, skip, after);
    });
}

GitStatus LocalGitClient::status(const std::string& repoId) {
    return inProcess([&] { return git_->checkouts().status(repoId); });
}

GitCommitDetail LocalGitClient::commitDetail(const std::string& repoId, const std::string& hash) {
    return inProcess([&] { return git_->reads().history().commitDetail(repoId, hash); });
}

GitBlame LocalGitClient::blame(const std::string& repoId, const std::string& ref, const std::string& path) {
    return inProcess([&] { return git_->reads().files().blame(repoId, ref, path); });
}

GitDiffSummary LocalGitClient::diff(const std::string& repoId, const std::optional<std::string>& from,
                                    const std::optional<std::string>& to, bool mergeBase) {
    return inProcess([&] {
        // Both ends are checked while the arguments are built, so a missing one throws before the
        // diff starts. As this happens inside the lambda, the error passes through inProcess like
        // one from the service.
        return git_->reads().diffs().diff(repoId, requiredLocalValue(from), requiredLocalValue(to), mergeBase,
                                          std::nullopt);
    });
}

GitDiffSummary LocalGitClient::diffFiles(const std::string& repoId, const std::optional<std::string>& from,
                                         const std::optional<std::string>& to, bool mergeBase, GitDiffPart part) {
    return inProcess([&] {
        // The same service call as diff, with a part named where diff passes none.
        return git_->reads().diffs().diff(repoId, requiredLocalValue(from), requiredLocalValue(to), mergeBase, part);
    });
}

GitFileDiff LocalGitClient::fileDiff(const std::string& repoId, const std::optional<std::string>& from,
                                     const std::optional<std::string>& to, bool mergeBase, const std::string& path,
                                     const std::optional<std::string>& oldPath) {
    return inProcess([&] {
        // mergeBase comes last here, after the two paths, while the method itself takes it before
        // them. path and oldPath must keep this order.
        return git_->reads().files().fileDiff(repoId, requiredLocalValue(from), requiredLocalValue(to), path, oldPath,
                                              mergeBase);
    });
}

GitFileContent LocalGitClient::fileAtRef(const std::string& repoId, const std::string& ref, const std::string& path) {
    // Unlike the diff calls, the ref is a plain string, so there is no missing value to refuse and
    // no default to fill in.
    return inProcess([&] { return git_->reads().files().file(repoId, ref, path); });
}

}  // namespace tolvan
