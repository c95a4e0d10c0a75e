#pragma once
// Comments or uncomments the lines a selection touches, in the comment syntax
// of the text's language, as one replacement of whole lines plus the selection
// to show afterwards. Pure functions; positions are UTF-16 units.

#include <optional>
#include <string>
#include <string_view>

#include "TolvanCore/text/SyntaxLanguage.h"
#include "TolvanCore/text/TextRange.h"

namespace tolvan {

struct LineComment {
    // `Line`: a marker before the text ("//"); `Wrap`: markers around it ("/*", "*/").
    struct Style {
        enum class Kind { Line, Wrap };
        Kind kind = Kind::Line;
        std::u16string open;
        std::u16string close;  // empty for Line

        static Style line(std::u16string marker) { return {Kind::Line, std::move(marker), {}}; }
        static Style wrap(std::u16string open, std::u16string close) {
            return {Kind::Wrap, std::move(open), std::move(close)};
        }
        bool operator==(const Style&) const = default;
    };

    struct Edit {
        TextRange range;             // whole lines of the text before the edit
        std::u16string replacement;  // their new text, line endings included
        TextRange selection;         // in the text after the edit
        bool operator==(const Edit&) const = default;
    };

    // None for `Plain`. Markup languages answer by the section at `location`.
    static std::optional<Style> style(SyntaxLanguage language, std::u16string_view text, std::int64_t location);
    static Edit toggle(std::u16string_view text, TextRange selection, const Style& style);
    static std::optional<Edit> toggle(std::u16string_view text, TextRange selection, SyntaxLanguage language);
};

}  // namespace tolvan
