#pragma once
// The new version of a changed file as lines with their syntax tokens, so a
// patch can show the unchanged lines between and around its hunks coloured
// like its own lines. `make` highlights the whole file once; call it on a
// worker thread. Plain value; any thread.

#include <string_view>
#include <vector>

#include <QString>

#include "TolvanCore/text/SyntaxToken.h"

namespace tolvan::ui {

struct ContextFile {
    std::vector<QString> lines;                    // line 1 first, without terminators
    std::vector<std::vector<SyntaxToken>> tokens;  // per line, offsets in the line

    // Splits at line feeds (a CR before one is dropped; a final line feed
    // makes no extra line) and highlights the lines in order with one
    // highlighter for the path's language.
    static ContextFile make(std::string_view text, std::string_view path);

    bool operator==(const ContextFile&) const = default;
};

}  // namespace tolvan::ui
