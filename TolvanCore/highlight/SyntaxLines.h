#pragma once
// The line table with which a text view re-highlights only what an edit
// touched: where each line starts and the highlighter state at that start. The
// view reports every edit with noteEdit and asks update to recolour; update
// rescans from the edited line until a line starts in the same state as before
// and splices the rest of the old table in. A plain value owned by its view.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "TolvanCore/highlight/Highlighter.h"
#include "TolvanCore/text/SyntaxToken.h"
#include "TolvanCore/text/TextRange.h"

namespace tolvan {

class SyntaxLines {
public:
    // Gets each scanned line's range (terminator included) and its tokens
    // (offsets from the line start), in text order.
    using Apply = std::function<void(TextRange line, const std::vector<SyntaxToken>& tokens)>;

    std::vector<std::int64_t> starts;
    std::vector<Highlighter::State> states;
    std::optional<TextRange> edited;
    std::int64_t delta = 0;
    bool valid = false;

    void reset();
    // One edit of the text: `range` in the edited text's offsets, `changeInLength`
    // its change of the text's length. Returns the merged pending range.
    TextRange noteEdit(TextRange range, std::int64_t changeInLength);
    // Re-highlights what is pending; returns the scanned range ((0, 0) when
    // nothing was pending).
    TextRange update(std::u16string_view text, Highlighter& highlighter, const Apply& apply);
    // Index of the first line starting at or after `offset`; none while the
    // table is stale.
    std::optional<std::size_t> lineIndex(std::int64_t offset) const;
};

// The line holding `offset` as the platform's text views see it: terminators
// are LF, CR, CR LF, U+0085, U+2028 and U+2029. `contentEnd` excludes the
// terminator, `end` includes it.
struct LineBounds {
    std::int64_t start = 0;
    std::int64_t contentEnd = 0;
    std::int64_t end = 0;
};
LineBounds lineBoundsAt(std::u16string_view text, std::int64_t offset);

}  // namespace tolvan
