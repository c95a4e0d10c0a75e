// GitStageActions: staging, unstaging and discarding whole paths (in batches
// with literal pathspecs) or single hunks (cut from a diff read at that moment
// and found again by their line range, then handed to git apply).

#include "TolvanDaemon/git/actions/GitStageActions.h"

#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <limits>
#include <map>
#include <string_view>

#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitStageCommand.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitdiff/GitHunkRange.h"
#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/gitparsers/GitPatchText.h"
#include "TolvanCore/gitparsers/PathBatches.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/EmptiedFolders.h"
#include "TolvanDaemon/git/GitCheckouts.h"

namespace tolvan {
namespace {

constexpr std::size_t kPathBatchBytes = 65536;

using EntriesByPath = std::map<std::string, GitStatusEntry>;

EntriesByPath entriesByPath(const GitStatus& status) {
    EntriesByPath out;
    for (const GitStatusEntry& entry : status.entries) out.emplace(entry.path, entry);  // the first one stays
    return out;
}

bool isStagedRename(const GitStatusEntry& entry) {
    return entry.staged == GitFileChange::Status::Renamed && entry.oldPath.has_value();
}

// A hunk range whose end does not fit in 64 bits names no lines of any file.
void checkHunkFits(const GitHunkRange& hunk) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    for (const auto& [start, count] :
         {std::pair{hunk.oldStart, hunk.oldCount}, std::pair{hunk.newStart, hunk.newCount}})
        if (start < 0 || count < 0 || start > kMax - std::max<std::int64_t>(count, 1))
            throw DaemonError::invalid("invalid hunk");
}

// True when the patch changes lines of a file present on both of its sides:
// no file is added, deleted, renamed or copied by it.
bool stageKeepsPaths(std::string_view patch) {
    bool header = true;
    bool keeps = true;
    gitText::forEachPiece(patch, '\n', [&](std::string_view line) {
        if (line.starts_with("@@")) header = false;
        if (!header) return;
        for (const std::string_view mark : {"new file mode", "deleted file mode", "rename from", "rename to",
                                            "copy from", "copy to", "--- /dev/null", "+++ /dev/null"})
            if (line.starts_with(mark)) keeps = false;
    });
    return keeps;
}

}  // namespace

void GitStageActions::runInBatches(const GitRunner& write, const std::vector<std::string>& args,
                                   const std::vector<std::string>& paths) {
    for (const std::vector<std::string>& batch : pathBatches(paths, kPathBatchBytes)) {
        std::vector<std::string> line = {"--literal-pathspecs"};
        line.insert(line.end(), args.begin(), args.end());
        line.emplace_back("--");
        line.insert(line.end(), batch.begin(), batch.end());
        write.run(line);
    }
}

GitActionResult GitStageActions::stage(const std::string& checkout, const GitStageRequest& request) {
    if (request.paths.empty()) throw DaemonError::invalid("no files");
    for (const std::string& path : request.paths) GitCheckouts::validatePath(path, "paths");
    const GitRunner read = checkouts_.runner(checkout);
    if (request.hunk) {
        if (request.paths.size() != 1) throw DaemonError::invalid("a hunk is in one file");
        return stageHunk(checkout, read, request.paths.front(), request.command, *request.hunk);
    }
    GitRunner write = read;
    write.mode = GitRunner::Mode::Write;

    switch (request.command) {
        case GitStageCommand::Stage: runInBatches(write, {"add", "-A"}, request.paths); break;
        case GitStageCommand::Unstage: {
            GitRunner::Options probe;
            probe.ok = {0, 1, 128};
            if (read.run({"rev-parse", "--verify", "-q", "HEAD"}, probe).exit != 0) {
                // No commit yet: nothing to restore from, so leave the index.
                runInBatches(write, {"rm", "-q", "--cached", "-r"}, request.paths);
                break;
            }
            const EntriesByPath entries = entriesByPath(checkouts_.freshStatus(read));
            std::vector<std::string> paths;
            for (const std::string& path : request.paths) {
                // Both names of a staged rename leave the index together.
                if (auto it = entries.find(path); it != entries.end() && isStagedRename(it->second))
                    paths.push_back(*it->second.oldPath);
                paths.push_back(path);
            }
            runInBatches(write, {"restore", "--staged"}, paths);
            break;
        }
        case GitStageCommand::Discard: {
            const EntriesByPath entries = entriesByPath(checkouts_.freshStatus(read));
            for (const std::string& path : request.paths) {
                const auto it = entries.find(path);
                if (it == entries.end() || it->second.untracked || !isStagedRename(it->second)) continue;
                const std::string& old = *it->second.oldPath;
                struct stat info {};
                if (::lstat((read.repo + "/" + old).c_str(), &info) == 0)
                    throw DaemonError::conflict(old + " exists again: putting the rename to " + path +
                                                " back would overwrite it, move or delete " + old + " first");
            }
            std::vector<std::string> clean, remove, restore;
            for (const std::string& path : request.paths) {
                const auto it = entries.find(path);
                if (it == entries.end()) continue;  // nothing to discard
                const GitStatusEntry& entry = it->second;
                if (entry.untracked) {
                    clean.push_back(path);
                } else if (entry.staged == GitFileChange::Status::Added) {
                    remove.push_back(path);
                } else {
                    if (isStagedRename(entry)) restore.push_back(*entry.oldPath);
                    restore.push_back(path);
                }
            }
            runInBatches(write, {"clean", "-f", "-q"}, clean);
            runInBatches(write, {"rm", "-q", "-f"}, remove);
            runInBatches(write, {"restore", "--source=HEAD", "--staged", "--worktree"}, restore);
            removeEmptiedFolders(clean, read.repo);
            break;
        }
    }
    return GitActionResult{"", checkouts_.statusAfterWrite(checkout)};
}

GitActionResult GitStageActions::stageHunk(const std::string& checkout, const GitRunner& runner,
                                           const std::string& path, GitStageCommand command, const GitHunkRange& hunk) {
    checkHunkFits(hunk);
    GitRunner write = runner;
    write.mode = GitRunner::Mode::Write;

    // The file's own diff only, whatever its name holds: the patch is cut
    // from one file's hunks.
    std::vector<std::string> diff = {"--literal-pathspecs",       "diff",      "--no-ext-diff", "--no-textconv",
                                     "--ignore-submodules=dirty", "--no-color"};
    if (command == GitStageCommand::Unstage) diff.emplace_back("--cached");
    diff.insert(diff.end(), {"--", path});
    const std::string text = write.run(diff).text();

    const bool unstage = command == GitStageCommand::Unstage;
    const std::optional<std::string> patch =
        unstage ? GitPatchText::patch(text, GitPatchText::Side::Old, hunk.oldStart, hunk.oldCount)
                : GitPatchText::patch(text, GitPatchText::Side::New, hunk.newStart, hunk.newCount);
    if (!patch) {
        // An untracked file has no hunks in the index's diff: it goes in
        // whole. Asked of this one path, not of a whole status, which in a
        // large checkout costs as much as the rest of the step.
        if (command == GitStageCommand::Stage && text.empty()) {
            const std::vector<std::string> untracked = checkouts_.untrackedFiles(runner, path);
            if (std::find(untracked.begin(), untracked.end(), path) != untracked.end()) {
                write.run({"--literal-pathspecs", "add", "--", path});
                return GitActionResult{"", checkouts_.statusAfterWrite(checkout)};
            }
        }
        if (unstage) throw DaemonError::invalid("nothing of this hunk is staged");
        throw DaemonError::invalid(std::string("nothing of this hunk is left to ") +
                                   (command == GitStageCommand::Stage ? "stage" : "discard"));
    }

    // Moving a hunk of a file that stays in the index and on disk leaves the
    // untracked files as they are: git lists them beside the write, and the
    // status after it skips them (in a large checkout they are most of its
    // cost).
    std::future<GitRunner::Output> others;
    if (command != GitStageCommand::Discard && stageKeepsPaths(*patch)) {
        others = std::async(std::launch::async, [read = runner] {
            return read.run({"ls-files", "--others", "--exclude-standard", "-z"});
        });
    }
    GitRunner::Options apply;
    apply.input = *patch;
    switch (command) {
        case GitStageCommand::Stage: write.run({"apply", "--cached", "--recount", "-"}, apply); break;
        case GitStageCommand::Unstage: write.run({"apply", "--cached", "--reverse", "--recount", "-"}, apply); break;
        case GitStageCommand::Discard: write.run({"apply", "--reverse", "--recount", "-"}, apply); break;
    }
    if (!others.valid()) return GitActionResult{"", checkouts_.statusAfterWrite(checkout)};
    return GitActionResult{"", checkouts_.statusAfterHunkWrite(checkout, [&others] { return others.get(); })};
}

}  // namespace tolvan
