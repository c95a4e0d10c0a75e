/*
 * Cuts the first answer at its record separator: the text before it becomes the commit and its
 * body, and the text after it is joined with the numstat answer into the changed files. A header
 * that cannot be read ends the work before either file list is looked at.
 */
#include "TolvanCore/gitparsers/GitShowFormat.h"

#include <array>

#include "TolvanCore/gitparsers/GitDiffParser.h"
#include "TolvanCore/gitparsers/GitLogRecord.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

// The file lists of "-z" output start after the NUL and the line break that
// end the formatted header.
std::string_view dropLeadingNulsAndNewlines(std::string_view text) {
    // Repeats until a pass removes nothing, because NULs and line breaks may alternate: after one
    // pass "\0\n\0M" is still "\0M".
    while (true) {
        const std::string_view before = text;
        while (!text.empty() && text.front() == '\0') text.remove_prefix(1);
        text = gitLog::dropLeadingNewlines(text);
        if (text.size() == before.size()) return text;
    }
}

}  // namespace

std::optional<GitCommitDetail> GitShowFormat::parse(std::string_view nameStatus, std::string_view numstat) {
    const std::size_t rs = nameStatus.find('\x1e');
    if (rs == std::string_view::npos) return std::nullopt;
    std::array<std::string_view, 8> fields;
    if (!gitLog::splitUnits(gitLog::dropLeadingNewlines(nameStatus.substr(0, rs)), fields)) return std::nullopt;
    auto commit = GitCommit::fromLogFields(fields);
    if (!commit) return std::nullopt;

    GitCommitDetail detail;
    detail.body.assign(trimWhitespaceAndLineEnds(fields[7]));
    // Has to come before the move below, which takes the contents of `commit`.
    detail.parents = commit->parents.value_or(std::vector<std::string>{});
    detail.commit = std::move(*commit);
    detail.files = GitDiffParser::changes(dropLeadingNulsAndNewlines(nameStatus.substr(rs + 1)),
                                          dropLeadingNulsAndNewlines(numstat));
    return detail;
}

}  // namespace tolvan
