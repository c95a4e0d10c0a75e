#pragma once
// The markup scanner (HTML, XML, templates) and the section scanner of
// single-file components behind Highlighter: one line in, its tokens or its
// scanner out, with what stays open at the line's end (an HTML comment, the
// component section) kept in the highlighter's state. Pure functions over
// the caller's state.

#include <string_view>
#include <vector>

#include "TolvanCore/highlight/Highlighter.h"
#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanCore/text/SyntaxToken.h"

namespace tolvan {

class MarkupScanner {
public:
    // Appends the tokens of one markup line to `out`.
    static void tokens(std::u16string_view line, Highlighter::State& state, std::vector<SyntaxToken>& out);
    // The scanner of one line of a single-file component: `Html` for its
    // markup, else the rules of its script or style section. A section's
    // opening or closing tag moves the state's section.
    static SyntaxLanguage componentScanner(std::u16string_view line, Highlighter::State& state);
};

}  // namespace tolvan
