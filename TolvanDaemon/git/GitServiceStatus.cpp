// GitService: a checkout's status, a repository's worktree list and a
// checkout's untracked files.

#include "TolvanDaemon/git/GitService.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/gitparsers/GitStatusParser.h"
#include "TolvanCore/gitparsers/GitWorktreeParser.h"
#include "TolvanCore/text/Slug.h"
#include "TolvanDaemon/box/DaemonError.h"
#include "TolvanDaemon/git/GitConfigCache.h"
#include "TolvanDaemon/git/GitPathCache.h"
#include "TolvanDaemon/git/GitStatusCache.h"

namespace tolvan {
namespace {

// The operation each marker of GitPathCache::kMarkers stands for.
constexpr GitOperation kStatusMarkerOperations[] = {GitOperation::Rebase, GitOperation::Rebase, GitOperation::Merge,
                                                    GitOperation::CherryPick, GitOperation::Revert};

DaemonError statusTooLarge() {
    return DaemonError::tooLarge("this checkout has too many changes to list: git's status passed " +
                                 std::to_string(GitRunner::kDefaultMaxBytes >> 20) + " MiB");
}

bool statusPathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string GitService::statusKey(const GitRunner& runner) const {
    // A change of the repository's own drivers, or of the trust given to
    // them, gives a new key: a status read with other drivers is another
    // status.
    std::string current;
    if (runner.trustedDrivers) current = GitConfigCache::shared().scan(runner.repo).driverFingerprint();
    std::string key = runner.repo;
    key += '\0';
    key += runner.trustedDrivers.value_or("");
    key += '\0';
    key += current;
    return key;
}

GitStatus GitService::status(const std::string& checkout) { return *sharedStatus(checkout); }

std::shared_ptr<const GitStatus> GitService::sharedStatus(const std::string& checkout) {
    const GitRunner read = runner(checkout);
    const std::string key = statusKey(read);
    return GitStatusCache::shared().loadShared(key, [this, &read] { return freshStatus(read); });
}

GitStatus GitService::freshStatus(const GitRunner& runner) {
    // Read while git writes: git lists a large checkout's changes in one
    // burst at its end, and reading them as they come hides most of the
    // reading behind git's own writing.
    GitStatusReader reader;
    GitRunner::Options options;
    options.onOutput = [&reader](std::string_view piece) { reader.feed(piece); };
    const GitRunner::Output out = runner.run(
        {"status", "--porcelain=v2", "-z", "--branch", "--untracked-files=all", "--ignore-submodules=dirty"},
        options);
    if (out.truncated) throw statusTooLarge();
    return withCheckoutState(runner, reader.finish());
}

GitStatus GitService::statusOfPorcelain(const GitRunner& runner, std::string_view porcelain) {
    return withCheckoutState(runner, GitStatusParser::parse(porcelain));
}

GitStatus GitService::withCheckoutState(const GitRunner& runner, GitStatus status) {
    status.operation = operationInProgress(runner);
    if (runner.localDriversOff()) status.localDriversOff = true;
    return status;
}

GitStatus GitService::statusAfterHunkWrite(const std::string& checkout,
                                           const std::function<GitRunner::Output()>& others) {
    try {
        const GitRunner read = runner(checkout);
        return GitStatusCache::shared().load(statusKey(read), [&] {
            GitRunner::Output out = read.run(
                {"status", "--porcelain=v2", "-z", "--branch", "--untracked-files=no", "--ignore-submodules=dirty"});
            const GitRunner::Output untracked = others();
            if (out.truncated || untracked.truncated) throw statusTooLarge();
            // As git's own status lists them: after the tracked entries, in
            // the same order, a folder only for a repository of its own.
            gitText::forEachPiece(untracked.data, '\0', [&](std::string_view path) {
                if (path.empty()) return;
                out.data += "? ";
                out.data += path;
                out.data += '\0';
            });
            return statusOfPorcelain(read, out.data);
        });
    } catch (const std::exception&) {
        return statusAfterWrite(checkout);
    }
}

std::optional<GitOperation> GitService::operationInProgress(const GitRunner& runner) {
    const std::optional<GitPathCache::Paths> paths = GitPathCache::shared().paths(runner);
    if (!paths) return std::nullopt;
    for (std::size_t i = 0; i < paths->size(); ++i)
        if (statusPathExists((*paths)[i])) return kStatusMarkerOperations[i];
    return std::nullopt;
}

std::vector<GitWorktree> GitService::worktrees(const std::string& repoId) {
    const GitRepo repo = store_.repo(repoId);
    if (std::optional<std::vector<GitWorktree>> cached = worktreeCache_.cached(repoId)) return std::move(*cached);
    const std::uint64_t ticket = worktreeCache_.ticket(repoId);
    // The repository as a whole, not one checkout of it: no trust, so its
    // own drivers never run for a list.
    const GitRunner list{repo.path, GitRunner::Mode::Read, std::nullopt, false};
    const GitRunner::Output out = list.run({"worktree", "list", "--porcelain", "-z"});
    std::vector<GitWorktree> worktrees = arrangeMainWorktree(GitWorktreeParser::parse(out.data, repoId), repo);
    worktreeCache_.store(repoId, worktrees, ticket);
    return worktrees;
}

bool GitService::hasGitEntry(const std::string& path) {
    struct stat st {};
    return ::lstat((path + "/.git").c_str(), &st) == 0;
}

std::vector<GitWorktree> GitService::arrangeMainWorktree(std::vector<GitWorktree> list, const GitRepo& repo) {
    const std::string registered = realPath(repo.path);
    std::size_t match = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (realPath(list[i].path) == registered) {
            match = i;
            break;
        }
    }
    if (match == list.size()) return list;
    if (match > 0) {
        GitWorktree registeredEntry = std::move(list[match]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(match));
        if (hasGitEntry(list.front().path)) {
            // git's own main worktree stays, as one linked worktree among the rest.
            GitWorktree& gitMain = list.front();
            const std::string candidate = repo.id + "--" + slugify(gitMain.name);
            const auto taken = [&](const std::string& id) {
                return std::any_of(list.begin() + 1, list.end(), [&](const GitWorktree& w) { return w.id == id; });
            };
            gitMain.id = candidate;
            for (int n = 2; taken(gitMain.id); ++n) gitMain.id = candidate + "-" + std::to_string(n);
            gitMain.isMain = false;
            gitMain.isAgent = GitWorktreeParser::isAgentPath(gitMain.path, repo.path);
        } else {
            list.erase(list.begin());  // gone or bare
        }
        registeredEntry.id = repo.id;
        registeredEntry.isMain = true;
        registeredEntry.isAgent = false;
        list.insert(list.begin(), std::move(registeredEntry));
    }
    list.front().path = repo.path;
    return list;
}

std::vector<std::string> GitService::untrackedFiles(const GitRunner& runner, const std::optional<std::string>& path) {
    std::vector<std::string> args = {"--literal-pathspecs", "ls-files", "--others", "--exclude-standard", "-z", "--"};
    if (path) args.push_back(*path);
    const GitRunner::Output out = runner.run(args);
    if (out.truncated) {
        throw DaemonError::tooLarge("this checkout has too many untracked files to list: git's list passed " +
                                    std::to_string(GitRunner::kDefaultMaxBytes >> 20) + " MiB");
    }
    std::vector<std::string> files;
    gitText::forEachPiece(out.data, '\0', [&](std::string_view piece) {
        if (!piece.ends_with('/')) files.emplace_back(piece);  // a nested repository
    });
    return files;
}

}  // namespace tolvan
