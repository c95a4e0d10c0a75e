/*
 * Computes the edit that comments or uncomments the lines a selection touches; the text itself is
 * not changed. The marker style comes from the language's table row or, for markup, from the last
 * script or style tag before the caret. The toggle widens the selection to whole lines, splits
 * them, chooses one direction for the whole block, rebuilds the lines and places the new
 * selection. The edit's `range` refers to the text before the edit, its `selection` to the text
 * after it.
 */
#include "TolvanCore/highlight/LineComment.h"

#include <algorithm>
#include <vector>

#include "TolvanCore/highlight/HighlightRow.h"
#include "TolvanCore/highlight/SyntaxLines.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {

namespace {

using Style = LineComment::Style;

struct Line {
    std::u16string body;
    // The terminator as found, kept so that a block with mixed endings keeps them; empty for a
    // last line without one.
    std::u16string ending;
};

bool isBlankBody(std::u16string_view body) {
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char32_t c = codePointAt(body, i);
        if (c >= 0x10000) ++i;
        if (!isWhitespaceOrLineEnd(c)) return false;
    }
    return true;
}

std::u16string_view trimHorizontal(std::u16string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && isBlank(s[a])) ++a;
    while (b > a && isBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

std::size_t lineIndent(std::u16string_view body) {
    std::size_t k = 0;
    while (k < body.size() && (body[k] == ' ' || body[k] == '\t')) ++k;
    return k;
}

bool startsWith(std::u16string_view s, std::u16string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::u16string_view s, std::u16string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

bool isCommented(std::u16string_view body, const Style& style) {
    const std::u16string_view t = trimHorizontal(body);
    if (style.kind == Style::Kind::Line) return startsWith(t, style.open);
    return startsWith(t, style.open) && endsWith(t, style.close) && t.size() >= style.open.size() + style.close.size();
}

std::u16string commented(const std::u16string& body, std::size_t column, const Style& style) {
    const std::size_t cut = std::min(column, body.size());
    std::u16string out = body.substr(0, cut) + style.open + u" " + body.substr(cut);
    if (style.kind == Style::Kind::Wrap) out += u" " + style.close;
    return out;
}

// Expects a line that isCommented accepted, since it cuts by marker length without comparing. One
// space next to the marker goes too and further ones stay: `//   x` becomes `  x`.
std::u16string uncommented(const std::u16string& body, const Style& style) {
    const std::size_t indent = lineIndent(body);
    std::u16string rest = body.substr(indent);
    if (style.kind == Style::Kind::Line) {
        rest.erase(0, std::min(style.open.size(), rest.size()));
        if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    } else {
        while (!rest.empty() && isWhitespaceOrLineEnd(rest.back())) rest.pop_back();
        rest.erase(0, std::min(style.open.size(), rest.size()));
        rest.erase(rest.size() - std::min(style.close.size(), rest.size()));
        if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
        if (!rest.empty() && rest.back() == ' ') rest.pop_back();
    }
    return body.substr(0, indent) + rest;
}

std::vector<Line> splitLines(std::u16string_view text) {
    std::vector<Line> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t lf = text.find(u'\n', from);
        if (lf == std::u16string_view::npos) break;
        const bool crlf = lf > from && text[lf - 1] == '\r';
        lines.push_back({std::u16string(text.substr(from, lf - from - (crlf ? 1 : 0))), crlf ? u"\r\n" : u"\n"});
        from = lf + 1;
    }
    // Text that ends in a line feed gets no extra empty line, while empty text gives one. The
    // result therefore always has a line, which `front` and `back` in the toggle rely on.
    if (from < text.size() || lines.empty()) lines.push_back({std::u16string(text.substr(from)), u""});
    return lines;
}

std::int64_t lastOccurrence(std::u16string_view haystack, std::u16string_view needle) {
    const std::size_t at = haystack.rfind(needle);
    return at == std::u16string_view::npos ? -1 : static_cast<std::int64_t>(at);
}

}  // namespace

std::optional<Style> LineComment::style(SyntaxLanguage language, std::u16string_view text, std::int64_t location) {
    const HighlightRow::Toggle& toggle = HighlightRow::of(language).toggle;
    switch (toggle.kind) {
        case HighlightRow::Toggle::Kind::Line: return Style::line(std::u16string(toggle.open));
        case HighlightRow::Toggle::Kind::Wrap:
            return Style::wrap(std::u16string(toggle.open), std::u16string(toggle.close));
        case HighlightRow::Toggle::Kind::None: return std::nullopt;
        case HighlightRow::Toggle::Kind::Markup: {
            const auto at =
                static_cast<std::size_t>(std::clamp<std::int64_t>(location, 0, static_cast<std::int64_t>(text.size())));
            std::u16string before(text.substr(0, at));
            for (char16_t& u : before)
                if (u >= 'A' && u <= 'Z') u = static_cast<char16_t>(u + 32);
            const std::int64_t script = lastOccurrence(before, u"<script");
            const std::int64_t endScript = lastOccurrence(before, u"</script");
            const std::int64_t style = lastOccurrence(before, u"<style");
            const std::int64_t endStyle = lastOccurrence(before, u"</style");
            // The latest of the four tags tells which section holds the caret. After
            // `<script>a</script>` the script positions are 0 and 9, so the end tag wins and the
            // markup style applies. Absent tags are -1, hence the `last >= 0` tests.
            const std::int64_t last = std::max({script, endScript, style, endStyle});
            if (last >= 0 && last == script) return Style::line(u"//");
            if (last >= 0 && last == style) return Style::wrap(u"/*", u"*/");
            return Style::wrap(u"<!--", u"-->");
        }
    }
    return std::nullopt;
}

LineComment::Edit LineComment::toggle(std::u16string_view text, TextRange selection, const Style& style) {
    const auto length = static_cast<std::int64_t>(text.size());
    const std::int64_t start = std::clamp<std::int64_t>(selection.location, 0, length);
    std::int64_t end = std::min(length, start + std::max<std::int64_t>(selection.length, 0));
    // A final selected line feed is not counted: with `a\nb\n` selected, end drops from 4 to 3 and
    // the last unit is `b` at 2.
    if (end > start && text[static_cast<std::size_t>(end - 1)] == '\n') --end;

    // The platform's line range: the last line is the one holding the last
    // selected unit, or the caret's line for an empty selection.
    const LineBounds first = lineBoundsAt(text, start);
    const LineBounds last = end > start ? lineBoundsAt(text, end - 1) : first;
    const TextRange affected{first.start, last.end - first.start};
    std::vector<Line> lines =
        splitLines(text.substr(static_cast<std::size_t>(affected.location), static_cast<std::size_t>(affected.length)));

    bool anyText = false;
    bool allCommented = true;
    std::size_t column = SIZE_MAX;
    std::size_t columnOfAll = SIZE_MAX;
    for (const Line& line : lines) {
        columnOfAll = std::min(columnOfAll, lineIndent(line.body));
        if (isBlankBody(line.body)) continue;
        anyText = true;
        column = std::min(column, lineIndent(line.body));
        if (!isCommented(line.body, style)) allCommented = false;
    }
    // One uncommented line is enough to comment the whole block: `// a` and `b` become `// // a`
    // and `// b`, and the next toggle restores both. Blank lines have no say.
    const bool uncomment = anyText && allCommented;
    // If all the lines are blank they are commented at their smallest indent, so toggling on an
    // empty line still inserts a marker.
    if (!anyText) column = columnOfAll;

    Edit edit;
    edit.range = affected;
    std::int64_t delta = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        std::u16string body = line.body;
        if (!anyText || !isBlankBody(line.body))
            body = uncomment ? uncommented(line.body, style) : commented(line.body, column, style);
        if (i == 0) delta = static_cast<std::int64_t>(body.size()) - static_cast<std::int64_t>(line.body.size());
        edit.replacement += body;
        edit.replacement += line.ending;
    }

    const auto replacementLength = static_cast<std::int64_t>(edit.replacement.size());
    const std::int64_t col = start - affected.location;
    if (selection.length >= 1) {
        edit.selection = {affected.location, replacementLength - static_cast<std::int64_t>(lines.back().ending.size())};
    } else if (first.end > first.contentEnd) {
        // The caret moves to the same column of the next line, capped by that line's length. Its
        // bounds can come from the old text because the edit does not touch that line; its new
        // start is the end of the replacement.
        const LineBounds next = lineBoundsAt(text, first.end);
        const std::int64_t nextLength = next.contentEnd - next.start;
        edit.selection = {affected.location + replacementLength + std::min(col, nextLength), 0};
    } else {
        std::int64_t shift = 0;
        if (delta != 0) {
            const auto markerColumn = static_cast<std::int64_t>(uncomment ? lineIndent(lines.front().body) : column);
            if (markerColumn < col) {
                // Of a wrapping pair, just the opener and its space lie before the text, so delta,
                // which counts both markers, would move the caret too far.
                const auto wrapShift = static_cast<std::int64_t>(style.open.size()) + 1;
                shift = style.kind == Style::Kind::Line ? delta : (uncomment ? -wrapShift : wrapShift);
            }
            // On uncommenting, the caret never ends left of the marker's column: in `  // x` with
            // the caret at 3, a shift of -3 is raised to -1 and it lands at 2.
            if (uncomment) shift = std::max(shift, markerColumn - col);
        }
        edit.selection = {start + shift, 0};
    }
    return edit;
}

std::optional<LineComment::Edit> LineComment::toggle(std::u16string_view text, TextRange selection,
                                                     SyntaxLanguage language) {
    const auto found = style(language, text, selection.location);
    if (!found) return std::nullopt;
    return toggle(text, selection, *found);
}

}  // namespace tolvan
