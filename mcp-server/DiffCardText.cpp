// What an agent reads of a diff card: its range, and the files it shows now.

#include <algorithm>

#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/git/worktrees/CommitHash.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/text/UnicodeText.h"
#include "mcp-server/CardTexts.h"
#include "mcp-server/MCPLimits.h"
#include "mcp-server/TextGuards.h"
#include "mcp-server/WorkspaceReader.h"
#include "mcp-server/WorkspaceTools.h"

namespace tolvan::CardTexts {

using namespace TextGuards;

namespace {

// There is no default case, so a compiler that checks switches over enums can point out a status
// added later. A value outside the enum ends as "modified".
std::string_view fileStatus(GitFileChange::Status status) {
    switch (status) {
        case GitFileChange::Status::Added: return "added";
        case GitFileChange::Status::Modified: return "modified";
        case GitFileChange::Status::Deleted: return "deleted";
        case GitFileChange::Status::Renamed: return "renamed";
        case GitFileChange::Status::Copied: return "copied";
        case GitFileChange::Status::TypeChanged: return "typeChanged";
    }
    return "modified";
}

// Only the exact words WORKTREE and INDEX are reworded; any other ref comes back unchanged.
std::string refSide(const std::string& ref) {
    if (ref == "WORKTREE") return "working tree";
    if (ref == "INDEX") return "staged";
    return ref;
}

// A commit's own diff is from its parent to it.
bool isCommitDiff(const CardBody::Diff& diff) { return diff.from == diff.to + "^" && isCommitHash(diff.to); }

}  // namespace

// What the diff shows now, read from the box; the reviewed files alone when
// it cannot be read.
std::string block(const CardBody::Diff& diff, const CardTextScope& scope) {
    const bool full = scope.full;
    const bool twoDot = isCommitDiff(diff);
    // With repo "app", from "main" and to "WORKTREE", the bracket ends in "what working tree
    // brings into main".
    std::string block = "repo: " + diff.repo + "\nrange: " + summary(diff) + " (";
    block += twoDot
                 ? std::string("a plain two-dot diff")
                 : "merge base, like a pull request: what " + refSide(diff.to) + " brings into " + refSide(diff.from);
    block += ")\n";
    if (!diff.viewed.empty())
        block += "reviewed (ticked off): " + plural(static_cast<std::int64_t>(diff.viewed.size()), "file") + "\n";
    if (diff.message && !diff.message->empty())
        block += "commit message being typed:\n" + userData(*diff.message) + "\n";
    try {
        // The flag that worded the range line also picks the last argument, so the two must change
        // together. If this throws, everything appended before the try stays in the text.
        const GitDiffSummary changes = scope.reader.diffFiles(diff.repo, diff.from, diff.to, !twoDot);
        // Counts all files of the change, even when the list below is cut.
        block += "files now (" + std::to_string(changes.files.size()) + ", +" + std::to_string(changes.additions()) +
                 " -" + std::to_string(changes.deletions()) + ", " + std::string(firstGraphemes(changes.base, 10)) +
                 ".." + std::string(firstGraphemes(changes.head, 10)) + "):\n";
        const std::size_t limit = full ? MCPLimits::diffFilesFull : MCPLimits::diffFilesShort;
        const std::size_t shown = std::min(limit, changes.files.size());
        for (std::size_t i = 0; i < shown; ++i) {
            const GitFileChange& file = changes.files[i];
            block += "  " + std::string(fileStatus(file.status)) + " " + file.path;
            if (file.oldPath) block += " (from " + *file.oldPath + ")";
            // A file without a count of additions is listed as binary. One with additions but no
            // count of deletions gets a zero, as in "+12 -0".
            if (!file.additions) block += " binary";
            else block += " +" + std::to_string(*file.additions) + " -" + std::to_string(file.deletions.value_or(0));
            if (file.untracked) block += " untracked";
            // The match is on the exact present path, so a file ticked under its old name before a
            // rename gets no mark.
            if (std::find(diff.viewed.begin(), diff.viewed.end(), file.path) != diff.viewed.end())
                block += " \u2713 reviewed";
            block += "\n";
        }
        // With 70 files and a limit of 50, this says 20 more files. Only the short form points to
        // read_card, since the full form already uses the limit named there.
        if (changes.files.size() > shown)
            block += "  [cut: " + std::to_string(changes.files.size() - shown) + " more files" +
                     (full ? "" : ", read_card for up to " + std::to_string(MCPLimits::diffFilesFull)) + "]\n";
    } catch (const std::exception& failure) {
        block += "files: could not be read now (" + WorkspaceTools::describeBoxError(failure) + ")\n";
        // The ticked paths come from the card itself, so they can be listed without the box. At
        // most 50 are written; the reviewed count further up still gives the full number.
        if (!diff.viewed.empty()) {
            std::string paths;
            for (std::size_t i = 0; i < diff.viewed.size() && i < 50; ++i)
                paths += (i == 0 ? "" : "\n") + std::string("  ") + diff.viewed[i];
            block += "reviewed files:\n" + paths + "\n";
        }
    }
    return block;
}

std::string summary(const CardBody::Diff& diff) {
    // A commit's parent is left out, as it follows from the commit: the text is the repo, "commit"
    // and the first 8 characters of the hash.
    if (isCommitDiff(diff)) return diff.repo + " commit " + std::string(firstGraphemes(diff.to, 8));
    return diff.repo + " " + refSide(diff.from) + " \u2192 " + refSide(diff.to);
}

std::string searched(const CardBody::Diff& diff) { return summary(diff); }

}  // namespace tolvan::CardTexts
