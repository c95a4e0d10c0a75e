// GitIgnoredActions: the ignored files of the main worktree (.env files, local
// settings) that a linked worktree lacks, and copying the chosen ones. The copy
// writes into a tree the box does not control, so it goes through the confined
// opener and never follows a link.

#include "TolvanDaemon/git/actions/GitIgnoredActions.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "TolvanCore/git/worktrees/GitIgnoredFile.h"
#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"
#include "TolvanCore/gitactions/GitCopyIgnoredRequest.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/git/GitCheckouts.h"
#include "TolvanDaemon/git/GitStatusCache.h"
#include "TolvanDaemon/git/IgnoredFileCopy.h"

namespace tolvan {
namespace {

constexpr std::size_t kListedFiles = 200;
// Counts path parts including the file name: "a/b/c/.env" has four and is kept, "a/b/c/d/.env" has
// five and is dropped.
constexpr std::size_t kPatternDepth = 4;

// The folder's absolute path with links resolved, or none when it does not exist or cannot be
// reached.
std::optional<std::string> resolvedFolder(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

// Accepts only a relative path that cannot climb out of its root. Whole parts are compared, so
// "a/../b" is refused while "a..b" passes.
bool isCopyablePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos ||
        path.find('\n') != std::string_view::npos)
        return false;
    bool ok = true;
    gitText::forEachPiece(path, '/', [&](std::string_view part) { ok = ok && part != ".."; });
    return ok;
}

std::string_view lastPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The main worktree's record with the resolved roots of both sides: files are read beneath
// `mainReal` and written beneath `worktreeReal`.
struct GitIgnoredActions::MainWorktreePair {
    GitWorktree main;
    std::string mainReal;
    std::string worktreeReal;
};

GitIgnoredActions::MainWorktreePair GitIgnoredActions::mainWorktreePair(const std::string& checkout) {
    const GitWorktree worktree = checkouts_.checkout(checkout);
    if (worktree.isMain || checkout.find("--") == std::string::npos)
        throw DaemonError::invalid("this is the main worktree: its ignored files are the ones copied");
    GitWorktree main = checkouts_.checkout(worktree.repo);
    const std::optional<std::string> mainReal = resolvedFolder(main.path);
    const std::optional<std::string> worktreeReal = resolvedFolder(worktree.path);
    // Two paths that resolve to one folder are refused as well, since source and target would be
    // the same files.
    if (!mainReal || !worktreeReal || *mainReal == *worktreeReal)
        throw DaemonError::notFound(worktree.name + " or its main worktree is gone");
    return {std::move(main), *mainReal, *worktreeReal};
}

GitIgnoredFiles GitIgnoredActions::ignoredFiles(const std::string& checkout) {
    const MainWorktreePair pair = mainWorktreePair(checkout);
    const GitRunner read = checkouts_.runner(pair.main.id);

    std::vector<std::string> candidates;
    // The two listings overlap: a ".env" at the root turns up in both, and this set keeps it from
    // being offered twice.
    std::set<std::string> seen;
    const auto add = [&](std::string_view path) {
        if (seen.emplace(path).second) candidates.emplace_back(path);
    };
    // With --directory git reports a wholly ignored folder as one entry such as "build/" instead
    // of listing its contents. The slash test then drops it, leaving only files at the root.
    const GitRunner::Output top = read.run(
        {"ls-files", "--others", "--ignored", "--exclude-standard", "--directory", "--no-empty-directory", "-z"});
    gitText::forEachPiece(top.data, '\0', [&](std::string_view path) {
        if (path.find('/') == std::string_view::npos) add(path);
    });
    // Finds the nested files the first listing leaves out, limited to these name patterns; depth
    // and dependency folders are filtered afterwards.
    const GitRunner::Output named = read.run({"ls-files", "--others", "--ignored", "--exclude-standard", "-z", "--",
                                              ":(glob)**/.env*", ":(glob)**/*.local", ":(glob)**/*.local.*"});
    gitText::forEachPiece(named.data, '\0', [&](std::string_view path) {
        const std::vector<std::string_view> parts = gitText::pieces(path, '/');
        if (parts.size() > kPatternDepth) return;
        for (std::string_view part : parts)
            if (part == "node_modules" || part == "vendor") return;
        add(path);
    });

    std::vector<GitIgnoredFile> files;
    for (const std::string& path : candidates) {
        if (path.back() == '/' || !GitIgnoredFile::isOffered(path) || !isCopyablePath(path)) continue;
        // Checked against the disk, not git's list: the file must have a plain-file size within
        // the copy limit in the main worktree and be absent from the linked one.
        const std::optional<std::int64_t> size = IgnoredFileCopy::plainFileSize(pair.mainReal, path);
        if (!size || *size > IgnoredFileCopy::kMaxBytes) continue;
        if (!IgnoredFileCopy::isAbsent(pair.worktreeReal, path)) continue;
        files.push_back(GitIgnoredFile{path, *size, GitIgnoredFile::isSuggested(lastPart(path))});
    }
    // Sorting has to come before the cut below, so that suggested files are the last to be
    // dropped.
    std::sort(files.begin(), files.end(), [](const GitIgnoredFile& a, const GitIgnoredFile& b) {
        if (a.suggested != b.suggested) return a.suggested;
        return a.path < b.path;
    });
    GitIgnoredFiles answer;
    answer.from = pair.main.name;
    // With 250 files found, 200 are returned and `more` is 50.
    if (files.size() > kListedFiles) {
        answer.more = static_cast<std::int64_t>(files.size() - kListedFiles);
        files.resize(kListedFiles);
    }
    answer.files = std::move(files);
    return answer;
}

GitCopyIgnoredResult GitIgnoredActions::copyIgnored(const std::string& checkout, const GitCopyIgnoredRequest& request) {
    // An empty list or one malformed path fails the whole request before anything is copied; later
    // problems only skip the file concerned.
    if (request.paths.empty()) throw DaemonError::invalid("no files");
    for (const std::string& path : request.paths)
        if (!isCopyablePath(path)) throw DaemonError::invalid("invalid path: " + echoed(path));

    // Only what the listing offers now may be copied: a client cannot name
    // any other file of the main worktree.
    std::set<std::string> allowed;
    // The listing is capped, so a file counted only in its `more` is not allowed here and ends up
    // among the skipped.
    for (const GitIgnoredFile& file : ignoredFiles(checkout).files) allowed.insert(file.path);
    const MainWorktreePair pair = mainWorktreePair(checkout);

    GitCopyIgnoredResult result;
    for (const std::string& path : request.paths) {
        if (!allowed.count(path)) {
            result.skipped.push_back({path, "not an ignored file of the main worktree that this one lacks"});
            continue;
        }
        // A failed copy is recorded with its reason and the loop goes on, so the result can hold
        // both copied and skipped files.
        try {
            IgnoredFileCopy::copyPlainFile(pair.mainReal, pair.worktreeReal, path);
            result.copied.push_back(path);
        } catch (...) {
            result.skipped.push_back({path, DaemonError::wrapping(std::current_exception()).apiError().message});
        }
    }
    // The copies are made without git, so cached statuses are dropped here, even when every file
    // was skipped.
    GitStatusCache::shared().invalidateAll();
    return result;
}

}  // namespace tolvan
