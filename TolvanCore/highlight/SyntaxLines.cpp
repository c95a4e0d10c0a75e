/*
 * Keeps a table of line starts and highlighter states in step with a changing text, so that an
 * edit costs a rescan of few lines. Edits are first merged into one pending range and a total
 * length change; update then turns both into a fresh table and hands each scanned line to the
 * callback. The two vectors run in parallel, one entry per line, and describe the text as of the
 * last update. Until the next update they are therefore out of date, and index lookups give
 * nothing.
 */
#include "TolvanCore/highlight/SyntaxLines.h"

#include <algorithm>

namespace tolvan {

namespace {

bool isLineTerminator(char16_t u) { return u == '\n' || u == '\r' || u == 0x85 || u == 0x2028 || u == 0x2029; }

}  // namespace

// In "ab\r\ncd", offsets 0 to 3 all give {0, 2, 4}, and offset 4 gives {4, 6, 6}. Offsets outside
// the text are clamped to its ends.
LineBounds lineBoundsAt(std::u16string_view text, std::int64_t offset) {
    const auto n = static_cast<std::int64_t>(text.size());
    offset = std::clamp<std::int64_t>(offset, 0, n);
    std::int64_t start = offset;
    // A CR LF pair belongs to the line before it: step back over a LF that
    // follows a CR only when the offset points at the LF itself.
    if (start > 0 && start < n && text[start] == '\n' && text[start - 1] == '\r') --start;
    while (start > 0 && !isLineTerminator(text[start - 1])) --start;
    std::int64_t contentEnd = offset;
    // An offset on the LF of a pair must move back to the CR, or the CR would count as content.
    if (contentEnd > start && contentEnd < n && text[contentEnd] == '\n' && text[contentEnd - 1] == '\r') --contentEnd;
    while (contentEnd < n && !isLineTerminator(text[contentEnd])) ++contentEnd;
    std::int64_t end = contentEnd;
    if (end < n) {
        end += (text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ? 2 : 1;
    }
    return {start, contentEnd, end};
}

void SyntaxLines::reset() {
    starts.clear();
    states.clear();
    edited.reset();
    delta = 0;
    valid = false;
}

// Before the first update the whole text is due for scanning anyway, so nothing is recorded.
TextRange SyntaxLines::noteEdit(TextRange range, std::int64_t changeInLength) {
    if (!valid) return range;
    if (edited) {
        const std::int64_t a = range.location;
        const std::int64_t b = range.length;
        const std::int64_t c = changeInLength;
        // Carries a position of the earlier pending range across this edit. The edit replaced [a,
        // a + b - c): positions inside go to the new text's end, later ones shift by c. With {10,
        // 5} pending, inserting 3 units at 2 moves 10 to 13 and 15 to 18, and the merged range is
        // {2, 16}.
        const auto move = [&](std::int64_t p) {
            if (a < p) {
                if (p < a + b - c) return a + b;
                return p + c;
            }
            return p;
        };
        const std::int64_t from = move(edited->location);
        const std::int64_t to = move(edited->end());
        const std::int64_t lo = std::min(from, a);
        const std::int64_t hi = std::max(to, a + b);
        edited = TextRange{lo, hi - lo};
    } else {
        edited = range;
    }
    delta += changeInLength;
    return *edited;
}

TextRange SyntaxLines::update(std::u16string_view text, Highlighter& highlighter, const Apply& apply) {
    const auto length = static_cast<std::int64_t>(text.size());
    std::vector<std::int64_t> oldStarts;
    std::vector<Highlighter::State> oldStates;
    std::int64_t offset = 0;
    std::optional<std::int64_t> stop;
    std::size_t oldFrom = 0;  // old lines before this index are kept as they are

    const auto finish = [&](std::int64_t scannedFrom, std::int64_t scannedTo) {
        edited.reset();
        delta = 0;
        valid = true;
        return TextRange{scannedFrom, scannedTo - scannedFrom};
    };

    if (!valid) {
        highlighter.state = Highlighter::State{};
        starts.clear();
        states.clear();
        if (length == 0) return finish(0, 0);
    } else if (!edited) {
        return TextRange{0, 0};
    } else {
        // Looks one unit before the edit, because the edit can change the preceding terminator: a
        // LF inserted after a CR joins it, and the line before must then be scanned again.
        const std::int64_t probe = std::max<std::int64_t>(std::min(length, edited->location) - 1, 0);
        const auto below =
            static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), probe) - starts.begin());
        oldStarts = std::move(starts);
        oldStates = std::move(states);
        highlighter.state = Highlighter::State{};
        if (below > 0) {
            oldFrom = below - 1;
            highlighter.state = oldStates[oldFrom];
            offset = oldStarts[oldFrom];
        }
        // The entry at oldFrom is left out, since the loop below adds it again as its first line.
        starts.assign(oldStarts.begin(), oldStarts.begin() + static_cast<std::ptrdiff_t>(oldFrom));
        states.assign(oldStates.begin(), oldStates.begin() + static_cast<std::ptrdiff_t>(oldFrom));
        stop = edited->end();
        // The start never lies past the probe, so this happens only when the text has become
        // empty.
        if (offset >= length) return finish(offset, offset);
    }

    const std::int64_t scannedFrom = offset;
    std::vector<SyntaxToken> tokens;
    while (true) {
        starts.push_back(offset);
        // Stored before scanning, as the entry must hold the state the line begins with.
        states.push_back(highlighter.state);
        const LineBounds line = lineBoundsAt(text, offset);
        highlighter.tokens(
            text.substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.contentEnd - line.start)),
            tokens);
        apply(TextRange{line.start, line.end - line.start}, tokens);
        offset = line.end;
        // A terminator at the very end adds no entry for the empty line after it: "a\n" has one
        // start, 0.
        if (offset >= length) break;
        if (stop && offset >= *stop) {
            // Past the edit, old and new offsets differ by delta alone. With old starts 0, 4, 8
            // and 2 units inserted at 5, the scan from 4 reaches 10, which was 8.
            const std::int64_t oldOffset = offset - delta;
            const auto it =
                std::lower_bound(oldStarts.begin() + static_cast<std::ptrdiff_t>(oldFrom), oldStarts.end(), oldOffset);
            if (it != oldStarts.end() && *it == oldOffset) {
                const auto index = static_cast<std::size_t>(it - oldStarts.begin());
                // Same text from the same state gives the same tokens, so the remaining entries
                // are only shifted. If the states differ, say after a comment was opened, scanning
                // goes on line by line.
                if (oldStates[index] == highlighter.state) {
                    for (std::size_t k = index; k < oldStarts.size(); ++k) {
                        starts.push_back(oldStarts[k] + delta);
                        states.push_back(oldStates[k]);
                    }
                    break;
                }
            }
        }
    }
    return finish(scannedFrom, offset);
}

// Gives starts.size() when no line starts at or after the offset.
std::optional<std::size_t> SyntaxLines::lineIndex(std::int64_t offset) const {
    if (!valid || edited) return std::nullopt;
    return static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), offset) - starts.begin());
}

}  // namespace tolvan
