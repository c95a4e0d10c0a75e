// GitCommitActions: commits, the last commit message, remote information, and
// the sides and resolution of a conflicted path.

#include "TolvanDaemon/git/actions/GitCommitActions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <set>

#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanCore/git/status/GitConflictSide.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitCommitRequest.h"
#include "TolvanCore/gitactions/GitResolveRequest.h"
#include "TolvanCore/gitparsers/ConflictMarkers.h"
#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/io/BoundedRead.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/fs/Beneath.h"
#include "TolvanDaemon/git/GitCheckouts.h"
#include "TolvanDaemon/git/actions/GitRemoteActions.h"

namespace tolvan {
namespace {

constexpr double kCommitTimeout = 300;
// Two MiB (2 * 1024 * 1024) for one side of a conflict; a side cut off at this limit is reported
// as binary, without text.
constexpr std::int64_t kStageBytes = 2'097'152;
// Only this many leading bytes are searched for a NUL, so a side whose first NUL comes later still
// counts as text.
constexpr std::size_t kConflictBinaryProbe = 8000;
// A file this large is no hand-resolved text; the marker test is skipped.
constexpr std::size_t kResolveReadCap = 16u << 20;

// Three outcomes: `text` set for a readable side, `binary` set without text for one that cannot be
// shown, and neither for a side that does not exist.
struct StageText {
    std::optional<std::string> text;
    bool binary = false;
};

// Reads one side of the conflict from the index, where git keeps stage 1 for the common ancestor,
// 2 for ours and 3 for theirs. Stage 2 of "src/a.txt" is asked for as ":2:src/a.txt".
StageText conflictStage(const GitRunner& runner, int stage, const std::string& path) {
    GitRunner::Options options;
    options.maxBytes = kStageBytes;
    GitRunner::Output out;
    try {
        out = runner.run({"cat-file", "blob", "--end-of-options", ":" + std::to_string(stage) + ":" + path}, options);
    } catch (const std::exception&) {
        return {};  // no such stage: no common ancestor, or one side deleted it
    }
    // A cut-off text would look like the whole side, so none of it is handed out.
    if (out.truncated) return {std::nullopt, true};
    if (out.data.substr(0, kConflictBinaryProbe).find('\0') != std::string::npos) return {std::nullopt, true};
    return {withValidUtf8(out.data), false};
}

// The worktree file's text when it can be read as text, else none. Opened
// beneath the checkout without following links and without blocking (a FIFO
// planted at the path must not hang the request), only a regular file, and
// never more than the cap.
std::optional<std::string> resolvedFileText(const std::string& root, const std::string& path) {
    try {
        Beneath file = Beneath::open(root, path);
        struct stat info {};
        if (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
        // The limit is one byte above the cap so that the size test below can tell the two cases
        // apart: a file of exactly 16,777,216 bytes passes, and one that yields a byte more is
        // turned away.
        BoundedRead read = readUpTo(file.fd(), kResolveReadCap + 1, static_cast<std::size_t>(info.st_size) + 1);
        if (read.error != 0) return std::nullopt;
        if (read.bytes.size() > kResolveReadCap || !isValidUtf8(read.bytes)) return std::nullopt;
        return std::move(read.bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// git writes FETCH_HEAD on a fetch, so its modification time stands for the last one; none when
// the file is not there.
std::optional<std::time_t> fetchHeadTime(const std::string& gitDir) {
    struct stat info {};
    if (::stat((gitDir + "/FETCH_HEAD").c_str(), &info) != 0) return std::nullopt;
    return info.st_mtime;
}

// Formats in UTC, so time 0 gives "1970-01-01T00:00:00Z".
std::string isoSeconds(std::time_t when) {
    std::tm utc{};
    ::gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

GitActionResult GitCommitActions::commit(const std::string& checkout, const GitCommitRequest& request) {
    const std::string message(trimWhitespaceAndLineEnds(request.message));
    if (message.empty()) throw DaemonError::invalid("a commit needs a message");
    GitRunner write = checkouts_.runner(checkout);
    write.mode = GitRunner::Mode::Write;
    // The message goes through standard input: never one argument that git
    // could read as something else, and no limit on its length.
    GitRunner::Options options;
    options.timeout = kCommitTimeout;
    options.input = message;
    std::vector<std::string> args = {"commit", "-F", "-"};
    if (request.amend) args.emplace_back("--amend");
    const GitRunner::Output out = write.run(args, options);
    // The commit already exists here, so a push that throws does not undo it. The push's result is
    // returned in place of the commit's own message.
    if (request.push) return remote_.push(checkout, false);

    std::string first = "committed";
    bool found = false;
    // The callback cannot stop the walk, so `found` keeps the first line and lets the rest pass.
    // "committed" remains only when git printed no line at all.
    gitText::forEachPiece(out.text(), '\n', [&](std::string_view line) {
        if (!found) {
            first = std::string(line);
            found = true;
        }
    });
    return GitActionResult{first, checkouts_.statusAfterWrite(checkout)};
}

std::string GitCommitActions::lastMessage(const std::string& checkout) {
    return std::string(trimWhitespaceAndLineEnds(checkouts_.runner(checkout).run({"log", "-1", "--format=%B"}).text()));
}

GitRemoteInfo GitCommitActions::remoteInfo(const std::string& checkout) {
    const GitRunner read = checkouts_.runner(checkout);
    GitRemoteInfo info;
    gitText::forEachPiece(read.run({"remote"}).text(), '\n',
                          [&](std::string_view name) { info.remotes.emplace_back(name); });
    // In the main worktree both questions name the same folder, and the set drops the duplicate. A
    // linked worktree has its own git folder with its own FETCH_HEAD beside the common one, so
    // both are looked at and the newer time wins. Absolute paths keep the lookup independent of
    // the daemon's working directory.
    std::set<std::string> folders;
    gitText::forEachPiece(read.run({"rev-parse", "--path-format=absolute", "--git-dir", "--git-common-dir"}).text(),
                          '\n', [&](std::string_view folder) { folders.emplace(folder); });
    std::optional<std::time_t> latest;
    for (const std::string& folder : folders)
        if (const auto at = fetchHeadTime(folder); at && (!latest || *at > *latest)) latest = at;
    if (latest) info.fetchedAt = isoSeconds(*latest);
    return info;
}

GitConflict GitCommitActions::conflict(const std::string& checkout, const std::string& path) {
    GitCheckouts::validatePath(path);
    const GitRunner read = checkouts_.runner(checkout);
    const std::optional<GitOperation> op = checkouts_.operationInProgress(read);
    GitConflict out;
    out.path = path;
    const StageText base = conflictStage(read, 1, path);
    const StageText ours = conflictStage(read, 2, path);
    const StageText theirs = conflictStage(read, 3, path);
    out.base = base.text;
    out.ours = ours.text;
    out.theirs = theirs.text;
    // One binary side marks the whole conflict binary, though the sides that are text keep their
    // text.
    out.binary = base.binary || ours.binary || theirs.binary;
    // A rebase replays your commits on top of the other branch, so git's "ours" is that branch and
    // "theirs" is your own commit, the reverse of what a merge suggests.
    if (op == GitOperation::Rebase) {
        out.oursLabel = "the branch you rebase onto";
        out.theirsLabel = "your commit";
    } else if (op == GitOperation::CherryPick || op == GitOperation::Revert) {
        out.oursLabel = "this branch";
        out.theirsLabel = "the picked commit";
    } else {
        out.oursLabel = "this branch";
        out.theirsLabel = "the merged branch";
    }
    return out;
}

GitActionResult GitCommitActions::resolve(const std::string& checkout, const GitResolveRequest& request) {
    const std::string& path = request.path;
    GitCheckouts::validatePath(path);
    const GitRunner read = checkouts_.runner(checkout);
    GitRunner write = read;
    write.mode = GitRunner::Mode::Write;
    // Without a chosen side the worktree file is staged as it stands. The marker test applies only
    // when its text could be read: a binary, oversized or deleted file goes straight to `git add`,
    // which for a deleted one stages the deletion.
    if (!request.take) {
        if (const std::optional<std::string> text = resolvedFileText(read.repo, path);
            text && hasConflictMarkers(*text))
            throw DaemonError::invalid(echoed(path) + " still has conflict markers");
        write.run({"add", "--", path});
    } else {
        const bool ours = *request.take == GitConflictSide::Ours;
        GitRunner::Options probe;
        // A missing stage makes git exit with an error code; accepting those codes turns it into
        // an answer instead of an exception.
        probe.ok = {0, 1, 128};
        const bool sideHasFile =
            read.run({"cat-file", "-e", std::string(ours ? ":2:" : ":3:") + path}, probe).exit == 0;
        if (!sideHasFile) {
            write.run({"rm", "-q", "--", path});  // that side deleted the file
        } else {
            // This writes the chosen side to the worktree but leaves the path unmerged in the
            // index; the `add` after it is what marks the conflict resolved. It would fail for a
            // side without the file, hence the probe first.
            write.run({"checkout", ours ? "--ours" : "--theirs", "--", path});
            write.run({"add", "--", path});
        }
    }
    return GitActionResult{"", checkouts_.statusAfterWrite(checkout)};
}

}  // namespace tolvan
