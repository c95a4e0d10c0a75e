#pragma once
// The syntax tokens of every line of a file's diff. Each version is coloured
// on its own, with one highlighter per side whose line state runs through
// the whole file, so a comment opened in a removed line never colours the
// added lines after it. Pure; any thread.

#include <vector>

#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanCore/text/SyntaxToken.h"

namespace tolvan::ui {

// [hunk][line] -> the tokens of that line's text (UTF-16 offsets in the
// line); every list empty for a file whose name has no known language.
std::vector<std::vector<std::vector<SyntaxToken>>> diffLineTokens(const GitFileDiff& file);

}  // namespace tolvan::ui
