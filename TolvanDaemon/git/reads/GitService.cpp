#include "TolvanDaemon/git/reads/GitService.h"

#include <cstdlib>
#include <filesystem>

#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/text/Slug.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/git/GitCheckouts.h"

namespace tolvan {
namespace {

// The main working tree of git's porcelain worktree list: the first record,
// unless it is bare or `accept` turns its path down.
template <class Accept>
std::optional<std::string> mainWorktreePathOf(std::string_view list, Accept accept) {
    const std::size_t end = list.find("\n\n");
    const std::string_view first = list.substr(0, end);
    std::optional<std::string> path;
    bool bare = false;
    gitText::forEachPiece(first, '\n', [&](std::string_view line) {
        if (line == "bare") bare = true;
        if (!path && line.starts_with("worktree ")) path = std::string(line.substr(9));
    });
    if (bare || !path || !accept(*path)) return std::nullopt;
    return path;
}

std::string expandHome(const std::string& path) {
    if (path != "~" && !path.starts_with("~/")) return path;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + path.substr(1);
}

std::string lastComponentOf(const std::string& folder) {
    std::filesystem::path p(folder);
    if (!p.has_filename()) p = p.parent_path();
    return p.filename().string();
}

}  // namespace

std::vector<GitRepo> GitService::repos() const { return checkouts_.store().all(); }

std::optional<GitRepo> GitService::findRepo(const std::string& id) const { return checkouts_.store().find(id); }

GitRepo GitService::saveRepo(const GitRepo& request) {
    if (request.id.empty() || slugify(request.id) != request.id) {
        throw DaemonError::invalid("repo id must be a slug like falcon");
    }
    // The folder is every later run's "-C" argument.
    GitCheckouts::validateLength(request.path, "path");
    const std::string folder = expandHome(request.path);
    std::error_code failed;
    if (!std::filesystem::is_directory(folder, failed))
        throw DaemonError::invalid(echoed(request.path) + " is not a directory");

    // No trust: the folder is not known to belong to anything registered yet.
    const GitRunner look{folder, GitRunner::Mode::Read, std::nullopt, false};
    // Git's own answer for a bare repository or a git folder ("this
    // operation must be run in a work tree") does not say what to register.
    const std::string where(
        trimWhitespaceAndLineEnds(look.run({"rev-parse", "--is-bare-repository", "--is-inside-work-tree"}).text()));
    if (where.starts_with("true"))
        throw DaemonError::invalid(echoed(request.path) + " is a bare repository: only work trees can be registered");
    if (where.ends_with("false"))
        throw DaemonError::invalid(echoed(request.path) +
                                   " is inside a repository's git folder: only work trees can be registered");
    const std::string top(trimWhitespaceAndLineEnds(look.run({"rev-parse", "--show-toplevel"}).text()));
    const std::string list = look.run({"worktree", "list", "--porcelain"}).text();
    const std::optional<std::string> main = mainWorktreePathOf(list, GitCheckouts::hasGitEntry);

    std::string chosen = top;
    if (main && GitCheckouts::realPath(*main) != GitCheckouts::realPath(top)) {
        // A linked worktree: it shows under its repository when that is
        // registered, else the repository itself is registered.
        const std::string mainReal = GitCheckouts::realPath(*main);
        for (const GitRepo& other : repos()) {
            if (other.id == request.id || GitCheckouts::realPath(other.path) != mainReal) continue;
            throw DaemonError::invalid(top + " is a worktree of " + *main + ", which is registered as " + other.id +
                                       ": it shows under that repo");
        }
        chosen = *main;
    }

    GitRepo stored{request.id, request.name, chosen, std::nullopt, std::nullopt};
    try {
        const GitRepo existing = checkouts_.store().repo(request.id);
        if (GitCheckouts::realPath(existing.path) == GitCheckouts::realPath(chosen)) {
            stored.trustLocalDrivers = existing.trustLocalDrivers;
            stored.trustedDrivers = existing.trustedDrivers;
        }
    } catch (const DaemonError& e) {
        if (e.code() != ErrorCode::NotFound) throw;
    }
    if (stored.name.empty()) stored.name = lastComponentOf(chosen);
    checkouts_.store().save(stored);
    checkouts_.forgetWorktrees(stored.id);
    return stored;
}

void GitService::removeRepo(const std::string& repo) {
    checkouts_.store().remove(repo);
    checkouts_.forgetWorktrees(repo);
}

}  // namespace tolvan
