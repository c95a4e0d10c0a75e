#include "TolvanCore/text/MarkdownSyntax.h"

#include <algorithm>
#include <array>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tolvan::markdown {

namespace {

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && isWhite(s.back())) s.remove_suffix(1);
    return s;
}
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

constexpr std::array<std::string_view, 49> kBlockTags = {
    "address", "article", "aside",    "blockquote", "body",    "center", "details", "dialog",  "dd",     "div",
    "dl",      "dt",      "fieldset", "figcaption", "figure",  "footer", "form",    "h1",      "h2",     "h3",
    "h4",      "h5",      "h6",       "head",       "header",  "hr",     "html",    "iframe",  "legend", "li",
    "main",    "nav",     "ol",       "p",          "picture", "pre",    "section", "summary", "table",  "tbody",
    "td",      "tfoot",   "th",       "thead",      "tr",      "ul",     "script",  "style",   "source",
};

}  // namespace

std::string_view trimTrailingBlanks(std::string_view s) {
    while (!s.empty() && isSpaceOrTab(s.back())) s.remove_suffix(1);
    return s;
}
bool isBlankLine(std::string_view line) { return std::all_of(line.begin(), line.end(), isSpaceOrTab); }

std::size_t indentation(std::string_view line) {
    std::size_t k = 0;
    while (k < line.size() && line[k] == ' ') ++k;
    return k;
}

Lines splitMarkdownLines(std::string_view text) {
    Lines lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t lf = text.find('\n', from);
        std::string_view piece = text.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        // Only the leading run of blanks has its tabs expanded (to multiples of 4).
        std::string line;
        std::size_t k = 0;
        for (; k < piece.size() && isSpaceOrTab(piece[k]); ++k) {
            if (piece[k] == ' ') line.push_back(' ');
            else line.append(4 - line.size() % 4, ' ');
        }
        line.append(piece.substr(k));
        lines.push_back(std::move(line));
        if (lf == std::string_view::npos) break;
        from = lf + 1;
    }
    return lines;
}

std::optional<Fence> fenceOpener(std::string_view line) {
    const std::size_t k = indentation(line);
    if (k >= line.size() || (line[k] != '`' && line[k] != '~')) return std::nullopt;
    Fence fence;
    fence.ch = line[k];
    fence.indent = k;
    std::size_t j = k;
    while (j < line.size() && line[j] == fence.ch) ++j;
    fence.count = j - k;
    if (fence.count < 3) return std::nullopt;
    const std::string_view info = trim(line.substr(j));
    if (fence.ch == '`' && info.find('`') != std::string_view::npos) return std::nullopt;
    std::string_view word = info.substr(0, info.find(' '));
    while (!word.empty() && (word.front() == '{' || word.front() == '}' || word.front() == '.')) word.remove_prefix(1);
    while (!word.empty() && (word.back() == '{' || word.back() == '}' || word.back() == '.')) word.remove_suffix(1);
    if (!word.empty()) fence.language = std::string(word);
    return fence;
}

bool closesFence(std::string_view line, const Fence& fence) {
    const std::string_view t = trim(line);
    return t.size() >= fence.count && std::all_of(t.begin(), t.end(), [&](char c) { return c == fence.ch; });
}

std::optional<Heading> atxHeading(std::string_view line) {
    const std::size_t k = indentation(line);
    if (k > 3) return std::nullopt;
    std::size_t j = k;
    while (j < line.size() && line[j] == '#') ++j;
    const std::size_t run = j - k;
    if (run < 1 || run > 6 || (j < line.size() && line[j] != ' ')) return std::nullopt;
    std::string_view text = trim(line.substr(j));
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == '#'; })) {
        text = {};
    } else {
        std::size_t end = text.size();
        while (end > 0 && text[end - 1] == '#') --end;
        if (end < text.size() && end > 0 && text[end - 1] == ' ') text = trim(text.substr(0, end));
    }
    return Heading{static_cast<int>(run), std::string(text)};
}

bool isThematicBreak(std::string_view line) {
    if (indentation(line) > 3) return false;
    std::string rest;
    for (char c : line)
        if (c != ' ') rest.push_back(c);
    if (rest.size() < 3 || (rest[0] != '-' && rest[0] != '*' && rest[0] != '_')) return false;
    return std::all_of(rest.begin(), rest.end(), [&](char c) { return c == rest[0]; });
}

std::optional<std::string> quoteContent(std::string_view line) {
    const std::size_t k = indentation(line);
    if (k > 3 || k >= line.size() || line[k] != '>') return std::nullopt;
    std::string_view content = line.substr(k + 1);
    if (!content.empty() && content.front() == ' ') content.remove_prefix(1);
    return std::string(content);
}

HtmlKind htmlStart(std::string_view line) {
    if (indentation(line) > 3) return HtmlKind::None;
    const std::string_view t = trim(line);
    if (startsWith(t, "<!--")) return HtmlKind::Comment;
    if (t.empty() || t[0] != '<') return HtmlKind::None;
    std::size_t i = startsWith(t, "</") ? 2 : 1;
    const std::size_t nameStart = i;
    bool first = true;
    while (i < t.size()) {
        UChar32 c = 0;
        std::size_t next = i;
        U8_NEXT(reinterpret_cast<const uint8_t*>(t.data()), next, t.size(), c);
        const bool letter = c >= 0 && u_isalpha(c);
        if (first && !letter) return HtmlKind::None;
        if (!letter && !(c >= 0 && u_isdigit(c)) && c != '-') break;
        first = false;
        i = next;
    }
    if (i == nameStart) return HtmlKind::None;
    if (i < t.size() && t[i] != ' ' && t[i] != '>' && t[i] != '/') return HtmlKind::None;
    std::string name(t.substr(nameStart, i - nameStart));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (std::find(kBlockTags.begin(), kBlockTags.end(), name) != kBlockTags.end()) return HtmlKind::BlockTag;
    if (t.back() == '>') return HtmlKind::OtherTag;
    return HtmlKind::None;
}

std::optional<ListMarker> listMarker(std::string_view line) {
    ListMarker marker;
    marker.indent = indentation(line);
    std::size_t i = marker.indent;
    if (i >= line.size()) return std::nullopt;
    std::size_t width = 0;
    if (line[i] == '-' || line[i] == '*' || line[i] == '+') {
        width = 1;
    } else {
        std::size_t j = i;
        while (j < line.size() && line[j] >= '0' && line[j] <= '9' && j - i < 10) ++j;
        const std::size_t digits = j - i;
        if (digits < 1 || digits > 9 || j >= line.size() || (line[j] != '.' && line[j] != ')')) return std::nullopt;
        marker.number = std::stoi(std::string(line.substr(i, digits)));
        width = digits + 1;
    }
    i += width;
    if (i < line.size() && line[i] != ' ') return std::nullopt;
    std::size_t s = 0;
    while (i + s < line.size() && line[i + s] == ' ') ++s;
    marker.contentColumn = marker.indent + width + (s >= 1 && s <= 4 ? s : 1);
    marker.text = std::string(line.substr(i + s));
    return marker;
}

std::optional<int> setextUnderline(std::string_view line) {
    if (indentation(line) > 3) return std::nullopt;
    const std::string_view t = trim(line);
    if (t.empty()) return std::nullopt;
    if (std::all_of(t.begin(), t.end(), [](char c) { return c == '='; })) return 1;
    if (std::all_of(t.begin(), t.end(), [](char c) { return c == '-'; })) return 2;
    return std::nullopt;
}

std::vector<std::string> splitRow(std::string_view line) {
    std::string_view t = trim(line);
    if (!t.empty() && t.front() == '|') t.remove_prefix(1);
    if (!t.empty() && t.back() == '|' && !endsWith(t, "\\|")) t.remove_suffix(1);
    std::vector<std::string> cells;
    std::string cell;
    bool code = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '\\') {
            if (i + 1 >= t.size()) {
                cell.push_back('\\');
            } else if (t[i + 1] == '|') {
                cell.push_back('|');
                ++i;
            } else {
                cell.push_back('\\');
                cell.push_back(t[++i]);
            }
        } else if (c == '`') {
            cell.push_back(c);
            code = !code;
        } else if (c == '|' && !code) {
            cells.emplace_back(trim(cell));
            cell.clear();
            code = false;
        } else {
            cell.push_back(c);
        }
    }
    cells.emplace_back(trim(cell));
    return cells;
}

std::optional<TableStart> tableStart(const Lines& lines, std::size_t i) {
    if (i + 1 >= lines.size()) return std::nullopt;
    const std::string& head = lines[i];
    const std::string& delimiter = lines[i + 1];
    if (indentation(head) > 3 || head.find('|') == std::string::npos) return std::nullopt;
    if (delimiter.find('|') == std::string::npos && delimiter.find('-') == std::string::npos) return std::nullopt;
    TableStart start;
    start.header = splitRow(head);
    const std::vector<std::string> cells = splitRow(delimiter);
    if (cells.size() != start.header.size()) return std::nullopt;
    if (cells.size() == 1 && delimiter.find('|') == std::string::npos) return std::nullopt;
    for (const std::string& cell : cells) {
        std::string_view c = cell;
        const bool left = !c.empty() && c.front() == ':';
        if (left) c.remove_prefix(1);
        const bool right = !c.empty() && c.back() == ':';
        if (right) c.remove_suffix(1);
        if (c.empty() || !std::all_of(c.begin(), c.end(), [](char ch) { return ch == '-'; })) return std::nullopt;
        start.alignments.push_back(left && right ? MarkdownAlignment::Center
                                   : left        ? MarkdownAlignment::Leading
                                   : right       ? MarkdownAlignment::Trailing
                                                 : MarkdownAlignment::Auto);
    }
    return start;
}

bool interruptsParagraph(const Lines& lines, std::size_t i) {
    const std::string& line = lines[i];
    if (fenceOpener(line) || atxHeading(line) || isThematicBreak(line) || quoteContent(line)) return true;
    const HtmlKind html = htmlStart(line);
    if (html == HtmlKind::Comment || html == HtmlKind::BlockTag) return true;
    if (const auto marker = listMarker(line);
        marker && marker->indent <= 3 && !marker->text.empty() && (!marker->number || *marker->number == 1))
        return true;
    return tableStart(lines, i).has_value();
}

std::string joinAsText(const Lines& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.empty()) {
            out.resize(trimTrailingBlanks(out).size());
            out += "\n\n";
            continue;
        }
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (i + 1 == lines.size()) {
            out += trimTrailingBlanks(line);
        } else if (endsWith(line, "  ")) {
            out += trimTrailingBlanks(line);
            out += '\n';
        } else if (endsWith(line, "\\") && !endsWith(line, "\\\\")) {
            out += line.substr(0, line.size() - 1);
            out += '\n';
        } else {
            out += trimTrailingBlanks(line);
            if (!lines[i + 1].empty()) out += ' ';
        }
    }
    return out;
}

std::string joinLines(const Lines& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

}  // namespace tolvan::markdown
