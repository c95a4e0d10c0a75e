/*
 * Gives a file diff its JSON form through one field list and holds two rules about line counts:
 * when the end side's count is worth having, and how to count it.
 */
#include "TolvanCore/gitdiff/GitFileDiff.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitFileDiffFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("oldPath", v.oldPath);
    field("isBinary", v.isBinary);
    field("hunks", v.hunks);
    field("truncated", v.truncated);
    field("newLines", v.newLines);
    field("modifiedContent", v.modifiedContent);
    field("untrackedContent", v.untrackedContent);
};

}  // namespace

bool GitFileDiff::needsNewLines() const {
    if (isBinary || truncated || hunks.empty()) return false;
    const GitHunk& last = hunks.back();
    // A line without its newline is the end of its file, so nothing can follow the last hunk.
    if (!last.lines.empty() && last.lines.back().noNewline) return false;
    const GitHunk& first = hunks.front();
    if (first.oldStart == 0 && first.oldCount == 0) return false;  // a new file
    if (last.newStart == 0 && last.newCount == 0) return false;    // a deleted file
    return true;
}

std::int64_t GitFileDiff::lineCount(std::string_view data) {
    std::int64_t lines = 0;
    for (const char c : data) lines += c == '\n';
    // An unfinished last line counts too: "a\nb" gives 1 + 1 = 2, "a\nb\n" gives 2 and empty data
    // gives 0.
    if (!data.empty() && data.back() != '\n') ++lines;
    return lines;
}

void to_json(nlohmann::json& j, const GitFileDiff& v) { encodeRecord(j, v, kGitFileDiffFields); }
void from_json(const nlohmann::json& j, GitFileDiff& v) { decodeRecord(j, v, kGitFileDiffFields, "GitFileDiff"); }

}  // namespace tolvan
