// GitBranchActions: switching and creating branches, new worktrees, removing
// worktrees and deleting branches.

#include "TolvanDaemon/git/actions/GitBranchActions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitDeleteBranchRequest.h"
#include "TolvanCore/gitactions/GitDirtySwitch.h"
#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitSwitchRequest.h"
#include "TolvanCore/gitparsers/GitActionText.h"
#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/text/AsciiCase.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/GitCheckouts.h"

namespace tolvan {
namespace {

constexpr std::size_t kWarningLines = 30;

// Whether something stands at the path. One that cannot be looked at (a
// name too long for the file system, a folder that may not be searched)
// counts as taken too, with `error` saying why.
bool somethingAt(const std::string& path, int& error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) return true;
    error = errno;
    return error != ENOENT;
}

// git's warnings (a switch that left a submodule or a file behind) are what
// the user must read, so they replace the usual message.
std::optional<std::string> switchWarnings(const GitRunner::Output& out) {
    if (lowerAscii(out.errors).find("warning") == std::string::npos) return std::nullopt;
    std::string message;
    std::size_t start = 0;
    for (std::size_t line = 0; line < kWarningLines && start <= out.errors.size(); ++line) {
        std::size_t end = out.errors.find('\n', start);
        if (end == std::string::npos) end = out.errors.size();
        if (line > 0) message += '\n';
        message += out.errors.substr(start, end - start);
        start = end + 1;
    }
    return message;
}

// The entries a switch to `target` has to care about: every tracked change
// and conflict, and the untracked files the target has a file of its own at
// (git would refuse to overwrite them). An untracked file the target does
// not have stays where it is and never stops the switch. When the target's
// files cannot be listed (a name git only resolves while switching), every
// untracked file counts.
std::size_t entriesInTheWay(const GitRunner& read, const GitStatus& status, const std::string& target) {
    std::size_t count = 0;
    std::vector<const GitStatusEntry*> untracked;
    for (const GitStatusEntry& entry : status.entries) {
        if (entry.untracked && !entry.staged && !entry.unstaged && !entry.conflicted) untracked.push_back(&entry);
        else ++count;
    }
    if (untracked.empty()) return count;
    GitRunner::Options options;
    options.ok = {0, 128};
    const GitRunner::Output listed =
        read.run({"ls-tree", "-r", "-z", "--name-only", "--end-of-options", target + "^{tree}"}, options);
    if (listed.exit != 0) return count + untracked.size();
    std::unordered_set<std::string_view> files;
    const std::string text = listed.text();
    gitText::forEachPiece(text, '\0', [&](std::string_view name) {
        if (!name.empty()) files.insert(name);
    });
    for (const GitStatusEntry* entry : untracked) {
        const std::string& path = entry->path;
        bool hit = files.contains(path);
        // An untracked folder is in the way of any file the target has in it.
        if (!hit && !path.empty() && path.back() == '/')
            for (const std::string_view file : files)
                if (file.starts_with(path)) {
                    hit = true;
                    break;
                }
        if (hit) ++count;
    }
    return count;
}

std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

GitActionResult GitBranchActions::switchBranch(const std::string& checkout, const GitSwitchRequest& request) {
    GitCheckouts::validateRef(request.branch, "branch");
    const GitRunner read = checkouts_.runner(checkout);
    const GitStatus now = checkouts_.freshStatus(read);

    if (!now.branch && !request.leaveCommits.value_or(false) && now.head) {
        const GitRunner::Output out =
            read.run({"rev-list", "--count", *now.head, "--not", "--branches", "--tags", "--remotes"});
        const std::int64_t count = gitText::decimal(trimWhitespaceAndLineEnds(out.text())).value_or(0);
        if (count >= 1)
            throw DaemonError::leavesCommits(count, std::to_string(count) +
                                                        (count == 1 ? " commit is" : " commits are") +
                                                        " on no branch: switching away from the detached HEAD leaves " +
                                                        (count == 1 ? "it" : "them") + " behind");
    }

    GitRunner write = read;
    write.mode = GitRunner::Mode::Write;
    bool stashed = false;
    if (const std::size_t inTheWay = now.entries.empty() ? 0 : entriesInTheWay(read, now, request.branch);
        inTheWay > 0) {
        switch (request.dirty) {
            case GitDirtySwitch::Refuse:
                throw DaemonError::conflict(std::to_string(inTheWay) + " uncommitted files in this checkout");
            case GitDirtySwitch::Stash:
                write.run({"stash", "push", "--include-untracked", "-m", stashMessageBeforeSwitch(request.branch)});
                stashed = true;
                break;
            case GitDirtySwitch::Carry: break;  // git carries them, and refuses by itself when they collide
        }
    }

    std::vector<std::string> args = {"switch"};
    if (request.detach.value_or(false)) args.emplace_back("--detach");
    args.insert(args.end(), {"--end-of-options", request.branch});
    GitRunner::Output switched;
    try {
        switched = write.run(args);
    } catch (const DaemonError& e) {
        // The user's changes are safe but out of sight: say where they are.
        if (!stashed) throw;
        DaemonError kept(e.code(), "your changes are kept in stash@{0}: " + e.message());
        throw kept;
    }
    checkouts_.forgetWorktrees(gitMainCheckoutPath(checkout));

    if (std::optional<std::string> warnings = switchWarnings(switched))
        return GitActionResult{std::move(*warnings), checkouts_.statusAfterWrite(checkout)};
    return checkouts_.actionResult(switched, "on " + request.branch, checkout);
}

GitActionResult GitBranchActions::newBranch(const std::string& checkout, const GitNewBranchRequest& request) {
    GitCheckouts::validateRef(request.name, "name");
    if (request.from) GitCheckouts::validateRef(*request.from, "from");
    const GitRunner read = checkouts_.runner(checkout);
    read.run({"check-ref-format", "--branch", request.name});
    const std::string tracking = checkouts_.trackingFlag(read, request.name, request.from);

    std::vector<std::string> args;
    if (request.switchTo) args = {"switch", "-c", request.name, tracking, "--end-of-options"};
    else args = {"branch", tracking, "--end-of-options", request.name};
    if (request.from) args.push_back(*request.from);
    GitRunner write = read;
    write.mode = GitRunner::Mode::Write;
    const GitRunner::Output out = write.run(args);
    checkouts_.forgetWorktrees(gitMainCheckoutPath(checkout));
    return checkouts_.actionResult(out, (request.switchTo ? "on " : "made ") + request.name, checkout);
}

GitWorktree GitBranchActions::newWorktree(const std::string& checkout, const GitNewWorktreeRequest& request) {
    GitCheckouts::validateRef(request.branch, "branch");
    if (request.from) GitCheckouts::validateRef(*request.from, "from");
    const GitWorktree main = checkouts_.checkout(gitMainCheckoutPath(checkout));

    const std::size_t slash = main.path.find_last_of('/');
    const std::string parent = slash == std::string::npos ? std::string(".") : main.path.substr(0, slash);
    const std::string name = worktreeFolderName(lastComponent(main.path), request.branch);
    std::string folder = parent + "/" + name;
    int error = 0;
    for (int n = 2; somethingAt(folder, error); ++n) {
        // A name the file system refuses stays refused with any counter after it.
        if (error != 0)
            throw DaemonError::invalid("no folder for the new worktree beside " + main.path + ": " +
                                       std::strerror(error));
        folder = parent + "/" + name + "-" + std::to_string(n);
    }

    // No trusted drivers: the new checkout is written by git's own rules.
    const GitRunner write{main.path, GitRunner::Mode::Write, std::nullopt, false};
    if (request.newBranch) {
        write.run({"check-ref-format", "--branch", request.branch});
        const std::string tracking = checkouts_.trackingFlag(write, request.branch, request.from);
        std::vector<std::string> args = {"worktree", "add", tracking, "-b", request.branch, "--end-of-options", folder};
        if (request.from) args.push_back(*request.from);
        write.run(args);
    } else {
        write.run({"worktree", "add", "--end-of-options", folder, request.branch});
    }

    checkouts_.forgetWorktrees(main.repo);
    const std::string leaf = "/" + lastComponent(folder);
    for (const GitWorktree& worktree : checkouts_.worktrees(main.repo)) {
        const bool samePath = worktree.path == folder;
        const bool sameLeaf = worktree.path.size() >= leaf.size() &&
                              worktree.path.compare(worktree.path.size() - leaf.size(), leaf.size(), leaf) == 0 &&
                              worktree.branch == request.branch;
        if (samePath || sameLeaf) return worktree;
    }
    throw DaemonError::invalid("git made " + folder + ", but it is not in the worktree list");
}

void GitBranchActions::removeWorktree(const std::string& checkout, bool force) {
    // A forced removal reads the lock from git's list as it is now: a lock
    // taken since the list was cached would leave one --force short.
    if (force) checkouts_.forgetWorktrees(gitMainCheckoutPath(checkout));
    const GitWorktree worktree = checkouts_.checkout(checkout);
    if (worktree.isMain || checkout.find("--") == std::string::npos)
        throw DaemonError::invalid("the main checkout is the repo, remove the repo instead");
    const GitWorktree main = checkouts_.checkout(worktree.repo);
    const GitRunner write{main.path, GitRunner::Mode::Write, std::nullopt, false};
    // git keeps a locked worktree through one --force; the confirmed forced
    // removal of a locked one needs it twice.
    if (force && worktree.locked) write.run({"worktree", "remove", "--force", "--force", "--", worktree.path});
    else if (force) write.run({"worktree", "remove", "--force", "--", worktree.path});
    else write.run({"worktree", "remove", "--", worktree.path});
    checkouts_.forgetWorktrees(worktree.repo);
}

GitActionResult GitBranchActions::deleteBranch(const std::string& checkout, const GitDeleteBranchRequest& request) {
    GitCheckouts::validateRef(request.name, "name");
    const GitRunner write = checkouts_.writeRunner(checkout);
    const GitRunner::Output out = write.run({"branch", request.force ? "-D" : "-d", "--end-of-options", request.name});
    checkouts_.forgetWorktrees(gitMainCheckoutPath(checkout));
    return checkouts_.actionResult(out, "deleted " + request.name, checkout);
}

}  // namespace tolvan
