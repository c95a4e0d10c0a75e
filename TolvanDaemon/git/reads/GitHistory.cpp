#include "TolvanDaemon/git/reads/GitHistory.h"

#include <algorithm>
#include <future>
#include <string_view>

#include "TolvanCore/git/GitPseudoRef.h"
#include "TolvanCore/git/worktrees/CommitHash.h"
#include "TolvanCore/gitparsers/GitLogFormat.h"
#include "TolvanCore/gitparsers/GitShowFormat.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/git/GitCheckouts.h"
#include "TolvanDaemon/git/reads/GitDiffs.h"
#include "TolvanDaemon/git/reads/GitRefList.h"

namespace tolvan {
namespace {

constexpr std::int64_t kHistoryMaxLimit = 5000;

std::optional<std::string> trimmedSearch(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::size_t first = text->find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = text->find_last_not_of(" \t");
    return text->substr(first, last - first + 1);
}

// The revision is HEAD or the name of the branch HEAD names, and that branch
// has no commit yet.
bool namesUnbornHead(const GitRunner& read, const std::string& revision) {
    const std::optional<std::string> unborn = GitDiffs::unbornBranch(read);
    if (!unborn) return false;
    if (revision == "HEAD") return true;
    const std::string& branch = *unborn;
    constexpr std::string_view heads = "refs/heads/";
    return revision == branch || (branch.starts_with(heads) && revision == branch.substr(heads.size()));
}

}  // namespace

std::optional<std::string> GitHistory::otherUpstream(std::string_view branch, std::string_view remoteRef,
                                                     std::string_view upstream) {
    return gitOtherUpstream(branch, remoteRef, upstream);
}

std::optional<GitRef> GitHistory::parseRef(std::string_view record) { return parseGitRefRecord(record); }

std::vector<GitRef> GitHistory::refs(const std::string& checkout) {
    const GitRunner read = checkouts_.runner(checkout);
    // Newest first by the creator's date: by the committer's alone, every
    // annotated tag sorts as undated, so the menus would offer the tags in
    // name order and never the newest.
    const GitRunner::Output out = read.run({"for-each-ref", "--sort=-creatordate", std::string(kGitRefListFormat),
                                            "refs/heads", "refs/remotes", "refs/tags"});
    return parseGitRefList(out.text());
}

GitLogResponse GitHistory::log(const std::string& checkout, const std::string& ref, std::int64_t limit,
                               const std::optional<std::string>& path, const std::optional<std::string>& query,
                               const std::optional<std::string>& author, std::int64_t skip,
                               const std::optional<std::string>& after) {
    const std::string revision = gitPseudoRefFromText(ref) ? "HEAD" : ref;
    GitCheckouts::validateRef(revision);
    const std::int64_t count = std::clamp<std::int64_t>(limit, 1, kHistoryMaxLimit);
    if (after && !isCommitHash(*after)) throw DaemonError::invalid("invalid commit hash: " + echoed(*after));
    const std::optional<std::string> grep = trimmedSearch(query);
    const std::optional<std::string> who = trimmedSearch(author);
    if (grep) GitCheckouts::validateLength(*grep, "q");
    if (who) GitCheckouts::validateLength(*who, "author");
    if (path) GitCheckouts::validatePath(*path);
    if (skip > 0 || after) {
        // Walking past the newer commits again for every page would cost
        // each page the whole log above it.
        const GitRunner read = checkouts_.runner(checkout);
        GitLogPages::Page page = logPages_.read(checkout, read, {revision, path, grep, who}, skip, after, count);
        return GitLogResponse{ref, std::move(page.commits), page.total};
    }
    std::vector<std::string> args = {"--literal-pathspecs", "log", "-n", std::to_string(count),
                                     std::string(GitLogFormat::format)};
    if (grep || who) {
        args.emplace_back("--fixed-strings");
        args.emplace_back("--regexp-ignore-case");
    }
    if (grep) args.push_back("--grep=" + *grep);
    if (who) args.push_back("--author=" + *who);
    args.emplace_back("--end-of-options");
    args.push_back(revision);
    if (path) {
        args.emplace_back("--");
        args.push_back(*path);
    }
    const GitRunner read = checkouts_.runner(checkout);
    // Read as git prints it: the commits are made while git walks on, and
    // the output is never held whole as well.
    GitLogFormat::Reader commits;
    GitRunner::Options options;
    options.onOutput = [&commits](std::string_view bytes) { commits.add(bytes); };
    try {
        read.run(args, options);
    } catch (const DaemonError&) {
        // A branch with no commit yet has an empty history, not an unknown
        // revision; git itself refuses to log it. Any other failure stands.
        if (!namesUnbornHead(read, revision)) throw;
        return GitLogResponse{ref, {}, std::nullopt};
    }
    std::vector<GitCommit> page = commits.finish();
    // The whole log's count beside its first page, so a reader's scroll bar
    // spans the whole history at once; counted after the page, one git at a
    // time, as the later pages are read.
    std::optional<std::int64_t> counted = logPages_.count(checkout, read, {revision, path, grep, who});
    // Never fewer than the page itself shows (the ref moved between the two).
    if (counted && *counted < static_cast<std::int64_t>(page.size())) counted.reset();
    return GitLogResponse{ref, std::move(page), counted};
}

GitCommitDetail GitHistory::commitDetail(const std::string& checkout, const std::string& hash) {
    if (!isCommitHash(hash)) throw DaemonError::invalid("invalid commit hash: " + echoed(hash));
    const GitRunner read = checkouts_.runner(checkout);
    const std::vector<std::string> common = {
        "show", "--no-ext-diff", "--no-textconv", "--no-color", "--diff-merges=first-parent", "-z", "-M"};
    std::vector<std::string> names = common;
    names.insert(names.end(), {"--name-status", std::string(GitShowFormat::format), "--end-of-options", hash});
    std::vector<std::string> counts = common;
    counts.insert(counts.end(), {"--numstat", "--format=", "--end-of-options", hash});
    // Both at once; the names run's failure is the one reported.
    std::future<GitRunner::Output> countsRun = std::async(std::launch::async, [&] { return read.run(counts); });
    GitRunner::Output namesOut;
    try {
        namesOut = read.run(names);
    } catch (...) {
        try {
            countsRun.get();
        } catch (...) {}
        throw;
    }
    const GitRunner::Output countsOut = countsRun.get();
    std::optional<GitCommitDetail> detail = GitShowFormat::parse(namesOut.text(), countsOut.text());
    if (!detail) throw DaemonError::internal("could not read commit " + echoed(hash));
    return std::move(*detail);
}

}  // namespace tolvan
