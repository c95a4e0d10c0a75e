/*
 * Computes a patch's tokens and per-hunk word ranges from its diff, then takes the diff in.
 */
#include "TolvanUI/models/patch/PatchSource.h"

#include <utility>

#include "TolvanUI/models/patch/DiffLineTokens.h"

namespace tolvan::ui {

PatchSource PatchSource::make(GitFileDiff file, GitFileChange::Status status) {
    PatchSource source;
    source.tokens = diffLineTokens(file);
    source.words.reserve(file.hunks.size());
    for (const GitHunk& hunk : file.hunks) source.words.push_back(DiffWords::lines(hunk.lines));
    // Moved last, since the steps above still read `file`.
    source.file = std::move(file);
    source.status = status;
    return source;
}

}  // namespace tolvan::ui
