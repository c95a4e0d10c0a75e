// GitRemoteActions: fetch, pull, the update of a branch that is not checked
// out, push and the quiet background fetch.

#include "TolvanDaemon/git/actions/GitRemoteActions.h"

#include <algorithm>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/gitparsers/QuietFetchTargets.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/git/GitCheckouts.h"
#include "TolvanDaemon/git/actions/MergeDriverGuard.h"

namespace tolvan {
namespace {

// Applied to each run that takes its options from remoteRun, local reads such as rev-parse
// included.
constexpr double kRemoteTimeout = 120;

// `ok` lists the exit codes that come back as a result instead of an error. A caller that adds 1
// must look at the exit code or at empty output itself.
GitRunner::Options remoteRun(std::set<int> ok = {0}) {
    GitRunner::Options options;
    options.ok = std::move(ok);
    options.timeout = kRemoteTimeout;
    return options;
}

std::string trimmedText(const GitRunner::Output& out) { return std::string(trimWhitespaceAndLineEnds(out.text())); }

std::vector<std::string> remoteNames(const GitRunner& runner) {
    std::vector<std::string> names;
    const GitRunner::Output out = runner.run({"remote"});
    gitText::forEachPiece(out.text(), '\n', [&](std::string_view name) { names.emplace_back(name); });
    return names;
}

// The mode is spelled out on each pull, since without an argument git would take the choice from
// configuration such as pull.rebase.
const char* pullArgument(GitPullMode mode) {
    switch (mode) {
        case GitPullMode::FfOnly: return "--ff-only";
        case GitPullMode::Rebase: return "--rebase";
        case GitPullMode::Merge: return "--no-rebase";
    }
    // Reached only by a value outside the enumerators; fast-forward only is the mode that neither
    // makes a merge commit nor rewrites commits.
    return "--ff-only";
}

}  // namespace

GitActionResult GitRemoteActions::fetch(const std::string& checkout, std::optional<bool> background) {
    const GitRunner read = checkouts_.runner(checkout);
    // An absent `background` counts as a foreground fetch. The quiet path gets the read runner, as
    // quietFetch sets its own mode and drops no remote-tracking refs, while the foreground fetch
    // prunes those whose branch is gone.
    if (background.value_or(false)) return checkouts_.actionResult(quietFetch(read), "fetched", checkout);
    GitRunner write = read;
    write.mode = GitRunner::Mode::Write;
    return checkouts_.actionResult(write.run({"fetch", "--all", "--prune"}, remoteRun()), "fetched", checkout);
}

GitActionResult GitRemoteActions::pull(const std::string& checkout, GitPullMode mode) {
    const GitRunner read = checkouts_.runner(checkout);
    // On a detached HEAD symbolic-ref exits with 1 and prints nothing, so 1 is accepted and an
    // empty `branch` stands for that state.
    const std::string branch = trimmedText(read.run({"symbolic-ref", "--quiet", "--short", "HEAD"}, remoteRun({0, 1})));
    if (!branch.empty()) {
        // A branch started from origin/main tracks main: pulling would merge
        // main into it, which nobody asking to pull the branch means.
        if (const auto up = checkouts_.upstream(read, branch); up && up->ref != "refs/heads/" + branch)
            throw DaemonError::invalid(
                branch + " tracks " + up->shortName +
                ", not a remote branch of its own name: nothing to pull. push it to set its own");
    }
    // Asked before git pull starts, so a refusal leaves the checkout untouched. A fast-forward
    // merges no file contents and needs no such check.
    if (mode == GitPullMode::Rebase) refuseMergeWithoutDrivers(read, "a pull with rebase");
    if (mode == GitPullMode::Merge) refuseMergeWithoutDrivers(read, "a pull that merges");
    GitRunner write = read;
    write.mode = GitRunner::Mode::Write;
    try {
        return checkouts_.actionResult(write.run({"pull", pullArgument(mode)}, remoteRun()), "up to date", checkout);
    } catch (const DaemonError&) {
        // Only this computer may continue or abort a rebase: one that stopped
        // for an untrusted device is undone at once, so no half-done rebase
        // on a detached HEAD is left for it.
        if (mode != GitPullMode::Rebase || !GitRunner::isolatedWrite()) throw;
        // Read before the abort, because the conflicted files counted for the message are gone
        // after it. A pull that failed without a rebase in progress, say on the network, keeps its
        // own error.
        const GitStatus stopped = checkouts_.freshStatus(read);
        if (stopped.operation != GitOperation::Rebase) throw;
        // Exit codes 1 and 128 are let through so that a failed abort does not replace the pull's
        // error. The fresh status below decides: if the rebase is still there, the original error
        // is rethrown and nothing claims it was undone.
        write.run({"rebase", "--abort"}, remoteRun({0, 1, 128}));
        if (checkouts_.freshStatus(read).operation == GitOperation::Rebase) throw;
        const std::string rebase = branch.empty() ? "the rebase" : "the rebase of " + branch;
        const std::size_t n = stopped.conflicted().size();
        const std::string where =
            n == 0 ? std::string() : " on " + std::to_string(n) + (n == 1 ? " conflicted file" : " conflicted files");
        throw DaemonError::conflict(rebase + " stopped" + where +
                                    " and was undone, the branch is as it was: pull with merge, or rebase on this "
                                    "computer");
    }
}

// Moves a local branch by fetching straight into its ref, then compares the tips read before and
// after to word the answer. No working tree is touched, so a branch checked out in some worktree
// is refused.
GitActionResult GitRemoteActions::updateBranch(const std::string& checkout, const std::string& branch) {
    GitCheckouts::validateRef(branch, "branch");
    const GitRunner read = checkouts_.runner(checkout);
    const std::optional<BranchUpstream> up = checkouts_.upstream(read, branch);
    if (!up) throw DaemonError::invalid(echoed(branch) + " tracks no remote branch: nothing to update it from");
    if (up->ref != "refs/heads/" + branch)
        throw DaemonError::invalid(echoed(branch) + " tracks " + up->shortName +
                                   ", not a remote branch of its own name: nothing to update it from");
    // Listed from the main checkout, so a branch held by a sibling worktree is found too. Moving
    // its ref there would leave that worktree's files and index behind its HEAD.
    for (const GitWorktree& worktree : checkouts_.worktrees(gitMainCheckoutPath(checkout)))
        if (worktree.branch == branch)
            throw DaemonError::conflict(echoed(branch) + " is checked out in " + worktree.name + ": pull it there");

    // The full ref name keeps a tag of the same name from being read instead. A branch that does
    // not exist fails here, before the fetch could create it.
    const std::vector<std::string> tipArgs = {"rev-parse", "--verify", "--end-of-options", "refs/heads/" + branch};
    const std::string oldTip = trimmedText(read.run(tipArgs, remoteRun()));

    GitRunner write = read;
    write.mode = GitRunner::Mode::Write;
    // No "+": git moves the branch only when that is a fast-forward.
    const GitRunner::Output fetched = write.run({"fetch", "--no-recurse-submodules", "--no-write-fetch-head",
                                                 "--end-of-options", up->remote, up->ref + ":refs/heads/" + branch},
                                                remoteRun({0, 1}));
    // git fetch exits with 1 when a ref update is rejected. The text of its output tells a
    // diverged branch, a conflict the user can settle, from other failures.
    if (fetched.exit == 1) {
        const std::string tail = fetched.tail();
        if (tail.find("non-fast-forward") != std::string::npos || tail.find("[rejected]") != std::string::npos)
            throw DaemonError::conflict(echoed(branch) + " has commits " + up->shortName +
                                        " does not: switch to it to merge or rebase");
        throw DaemonError::invalid(tail.empty() ? "git fetch failed" : tail);
    }

    const std::string newTip = trimmedText(read.run(tipArgs, remoteRun()));
    std::string message;
    if (newTip == oldTip) {
        message = branch + " is up to date with " + up->shortName;
    } else {
        // Counts what the new tip reaches and the old one does not: 1 gives "1 new commit", 3
        // gives "3 new commits".
        const std::int64_t count =
            gitText::decimal(trimmedText(read.run({"rev-list", "--count", oldTip + ".." + newTip}, remoteRun())))
                .value_or(0);
        message = branch + " updated from " + up->shortName + ": " + std::to_string(count) + " new " +
                  (count == 1 ? "commit" : "commits");
    }
    return GitActionResult{std::move(message), checkouts_.statusAfterWrite(checkout)};
}

GitActionResult GitRemoteActions::push(const std::string& checkout, bool force) {
    const GitRunner read = checkouts_.runner(checkout);
    const GitStatus now = checkouts_.freshStatus(read);
    if (!now.branch) throw DaemonError::invalid("detached HEAD: make a branch first, then push it");
    const std::string& branch = *now.branch;

    std::vector<std::string> args = {"push"};
    // With the lease git refuses to overwrite a remote branch that has moved since its
    // remote-tracking ref was last updated.
    if (force) args.emplace_back("--force-with-lease");  // never a plain --force

    // Stays true when the branch has no upstream or one of another name. With topic tracking
    // origin/topic the command is a bare `git push`; with topic tracking origin/main it names
    // origin and refs/heads/topic on both sides.
    bool nameTarget = true;
    std::optional<std::string> preferred;
    if (now.upstream) {
        const std::optional<BranchUpstream> up = checkouts_.upstream(read, branch);
        if (!up || up->ref == "refs/heads/" + branch) nameTarget = false;
        else preferred = up->remote;
    }
    if (nameTarget) {
        // The branch gets its own name on the remote and that as its
        // upstream, so a later pull or push needs no target.
        const std::vector<std::string> remotes = remoteNames(read);
        std::string remote;
        // The order is the current upstream's remote, then origin, then the first one listed. A
        // preferred remote that `git remote` does not list is passed over.
        if (preferred && std::find(remotes.begin(), remotes.end(), *preferred) != remotes.end()) remote = *preferred;
        else if (remotes.empty()) throw DaemonError::invalid("no remote to push to");
        else if (std::find(remotes.begin(), remotes.end(), "origin") != remotes.end()) remote = "origin";
        else remote = remotes.front();
        args.insert(args.end(),
                    {"--set-upstream", "--end-of-options", remote, "refs/heads/" + branch + ":refs/heads/" + branch});
    }
    GitRunner write = read;
    write.mode = GitRunner::Mode::Write;
    return checkouts_.actionResult(write.run(args, remoteRun()), "pushed", checkout);
}

GitRunner::Output GitRemoteActions::quietFetch(const GitRunner& runner) {
    const std::vector<std::string> remotes = remoteNames(runner);
    GitRunner::Options config;
    config.ok = {0, 1};  // 1: no key matched
    // With -z each entry ends in a NUL, so a value holding a line break stays whole.
    const GitRunner::Output settings =
        runner.run({"config", "-z", "--get-regexp", "^remote\\..*\\.(fetch|skipfetchall)$"}, config);
    const std::vector<QuietFetchTarget> targets = quietFetchTargets(remotes, settings.data);

    GitRunner background = runner;
    background.mode = GitRunner::Mode::Background;
    GitRunner::Output collected;
    bool anySucceeded = false;
    std::exception_ptr firstFailure;
    for (const QuietFetchTarget& target : targets) {
        // The empty --refmap makes git ignore the configured fetch refspecs, so only those given
        // here update refs. --no-prune overrides a configured prune.
        std::vector<std::string> args = {"fetch",     "--no-prune",       "--no-recurse-submodules",
                                         "--refmap=", "--end-of-options", target.remote};
        args.insert(args.end(), target.refspecs.begin(), target.refspecs.end());
        try {
            const GitRunner::Output out = background.run(args, remoteRun());
            if (!collected.data.empty() && !out.data.empty()) collected.data += '\n';
            collected.data += out.data;
            if (!collected.errors.empty() && !out.errors.empty()) collected.errors += '\n';
            collected.errors += out.errors;
            anySucceeded = true;
        } catch (...) {
            // One unreachable remote must not hide what the others brought.
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    // With two remotes and one failure the other's output is returned and the error dropped; with
    // two failures the first is thrown. With no targets neither flag is set and the result is
    // empty.
    if (!anySucceeded && firstFailure) std::rethrow_exception(firstFailure);
    return collected;
}

}  // namespace tolvan
