#include "TolvanCore/text/MarkdownBlock.h"

#include <algorithm>

#include "TolvanCore/text/MarkdownSyntax.h"

namespace tolvan {

namespace {

using namespace markdown;

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool isDefinitionSpace(char c) { return c == ' ' || c == '\t'; }

// One line "[label]: destination" with an optional quoted or bracketed
// title; none for anything else, so such a line stays paragraph text.
std::optional<MarkdownLinkDefinition> linkDefinition(std::string_view line) {
    if (indentation(line) > 3) return std::nullopt;
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size() || line[i] != '[') return std::nullopt;
    std::size_t j = i + 1;
    bool visible = false;
    for (; j < line.size() && line[j] != ']'; ++j) {
        if (line[j] == '[') return std::nullopt;
        if (line[j] == '\\' && j + 1 < line.size()) ++j;
        if (!isDefinitionSpace(line[j])) visible = true;
    }
    // A label holds at most 999 characters and something besides blanks.
    if (j >= line.size() || !visible || j - i - 1 > 999) return std::nullopt;
    if (j + 1 >= line.size() || line[j + 1] != ':') return std::nullopt;
    MarkdownLinkDefinition out;
    out.label = std::string(line.substr(i + 1, j - i - 1));
    std::size_t k = j + 2;
    while (k < line.size() && isDefinitionSpace(line[k])) ++k;
    if (k >= line.size()) return std::nullopt;
    if (line[k] == '<') {
        const std::size_t close = line.find('>', k + 1);
        if (close == std::string_view::npos) return std::nullopt;
        out.destination = std::string(line.substr(k + 1, close - k - 1));
        k = close + 1;
    } else {
        const std::size_t start = k;
        while (k < line.size() && !isDefinitionSpace(line[k])) ++k;
        out.destination = std::string(line.substr(start, k - start));
    }
    const std::size_t afterDestination = k;
    while (k < line.size() && isDefinitionSpace(line[k])) ++k;
    if (k < line.size()) {
        if (k == afterDestination) return std::nullopt;  // the title needs a blank before it
        const char open = line[k];
        const char close = open == '(' ? ')' : open;
        if (open != '"' && open != '\'' && open != '(') return std::nullopt;
        std::size_t end = k + 1;
        while (end < line.size() && line[end] != close) end += line[end] == '\\' ? 2 : 1;
        if (end >= line.size()) return std::nullopt;
        k = end + 1;
        while (k < line.size() && isDefinitionSpace(line[k])) ++k;
        if (k < line.size()) return std::nullopt;
    }
    return out;
}

class Parser {
public:
    Parser(Lines lines, std::vector<MarkdownLinkDefinition>* definitions)
        : lines_(std::move(lines)), definitions_(definitions) {}

    std::vector<MarkdownBlock> run() {
        frontMatter();
        while (cursor_ < lines_.size()) {
            const std::string& line = lines_[cursor_];
            if (isBlankLine(line)) {
                ++cursor_;
            } else if (const auto fence = fenceOpener(line)) {
                fenced(*fence);
            } else if (indentation(line) <= 3) {
                if (auto heading = atxHeading(line)) {
                    blocks_.push_back(MarkdownBlock::heading(heading->level, std::move(heading->text)));
                    ++cursor_;
                } else if (isThematicBreak(line)) {
                    blocks_.push_back(MarkdownBlock::rule());
                    ++cursor_;
                } else if (quoteContent(line)) {
                    quote();
                } else if (auto start = tableStart(lines_, cursor_)) {
                    table(std::move(*start));
                } else if (const HtmlKind kind = htmlStart(line); kind == HtmlKind::None) {
                    if (listMarker(line)) list();
                    else paragraph();
                } else {
                    html(kind);
                }
            } else {
                indentedCode();
            }
        }
        return std::move(blocks_);
    }

private:
    void frontMatter() {
        if (lines_.empty() || trimTrailingBlanks(lines_[0]) != "---") return;
        for (std::size_t i = 1; i < lines_.size(); ++i) {
            const std::string_view t = trimTrailingBlanks(lines_[i]);
            if (t == "---" || t == "...") {
                blocks_.push_back(MarkdownBlock::code(
                    "yaml", joinLines(Lines(lines_.begin() + 1, lines_.begin() + static_cast<std::ptrdiff_t>(i)))));
                cursor_ = i + 1;
                return;
            }
        }
    }

    void fenced(const Fence& fence) {
        ++cursor_;
        Lines taken;
        while (cursor_ < lines_.size() && !closesFence(lines_[cursor_], fence)) {
            const std::string& line = lines_[cursor_++];
            taken.push_back(line.substr(std::min(indentation(line), fence.indent)));
        }
        if (cursor_ < lines_.size()) ++cursor_;
        blocks_.push_back(MarkdownBlock::code(fence.language, joinLines(taken)));
    }

    void indentedCode() {
        Lines taken;
        while (cursor_ < lines_.size() && (isBlankLine(lines_[cursor_]) || indentation(lines_[cursor_]) >= 4)) {
            const std::string& line = lines_[cursor_++];
            taken.push_back(line.substr(std::min<std::size_t>(indentation(line), 4)));
        }
        while (!taken.empty() && isBlankLine(taken.back())) taken.pop_back();
        blocks_.push_back(MarkdownBlock::code(std::nullopt, joinLines(taken)));
    }

    void paragraph() {
        // Definitions open a paragraph, one a line, and are no text of it.
        bool took = false;
        while (cursor_ < lines_.size() && !isBlankLine(lines_[cursor_])) {
            auto definition = linkDefinition(lines_[cursor_]);
            if (!definition) break;
            if (definitions_) definitions_->push_back(std::move(*definition));
            ++cursor_;
            took = true;
        }
        if (took) return;  // what follows goes through the block rules afresh
        Lines taken{lines_[cursor_++]};
        while (cursor_ < lines_.size()) {
            const std::string& line = lines_[cursor_];
            if (isBlankLine(line)) break;
            if (const auto level = setextUnderline(line)) {
                ++cursor_;
                std::string text = joinAsText(taken);
                std::replace(text.begin(), text.end(), '\n', ' ');
                blocks_.push_back(MarkdownBlock::heading(*level, std::move(text)));
                return;
            }
            if (interruptsParagraph(lines_, cursor_)) break;
            taken.push_back(line);
            ++cursor_;
        }
        blocks_.push_back(MarkdownBlock::paragraph(joinAsText(taken)));
    }

    void quote() {
        Lines collected;
        bool lastBlank = true;
        while (cursor_ < lines_.size()) {
            const std::string& line = lines_[cursor_];
            if (auto content = quoteContent(line)) {
                lastBlank = isBlankLine(*content);
                collected.push_back(std::move(*content));
            } else if (!isBlankLine(line) && !collected.empty() && !lastBlank &&
                       !interruptsParagraph(lines_, cursor_)) {
                collected.push_back(line);
                lastBlank = false;
            } else {
                break;
            }
            ++cursor_;
        }
        collected.emplace_back();
        std::vector<std::string> paragraphs;
        Lines current;
        for (const std::string& line : collected) {
            if (isBlankLine(line)) {
                if (!current.empty()) paragraphs.push_back(joinAsText(current));
                current.clear();
                continue;
            }
            if (!current.empty() && listMarker(line)) {
                std::string& previous = current.back();
                previous.resize(trimTrailingBlanks(previous).size());
                previous += "  ";
            }
            current.push_back(line);
        }
        std::string text;
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            if (i > 0) text += "\n\n";
            text += paragraphs[i];
        }
        blocks_.push_back(MarkdownBlock::quote(std::move(text)));
    }

    void table(TableStart start) {
        cursor_ += 2;
        std::vector<std::vector<std::string>> rows;
        while (cursor_ < lines_.size()) {
            const std::string& line = lines_[cursor_];
            if (isBlankLine(line) || line.find('|') == std::string::npos || interruptsParagraph(lines_, cursor_)) break;
            std::vector<std::string> cells = splitRow(line);
            cells.resize(start.header.size());
            rows.push_back(std::move(cells));
            ++cursor_;
        }
        blocks_.push_back(MarkdownBlock::table(std::move(start.header), std::move(start.alignments), std::move(rows)));
    }

    void list() {
        struct Level {
            std::size_t indent;
            std::size_t contentColumn;
        };
        std::vector<Level> stack;
        std::vector<MarkdownListItem> items;
        Lines current;
        bool previousBlank = false;
        while (cursor_ < lines_.size()) {
            const std::string& line = lines_[cursor_];
            if (isBlankLine(line)) {
                previousBlank = true;
                ++cursor_;
                continue;
            }
            if (auto marker = listMarker(line); marker && !isThematicBreak(line)) {
                if (!items.empty()) items.back().text = joinAsText(current);
                while (!stack.empty()) {
                    const Level top = stack.back();
                    if (marker->indent >= std::min(top.indent + 2, top.contentColumn)) break;
                    stack.pop_back();
                    if (!(marker->indent < top.indent && !stack.empty())) break;
                }
                stack.push_back({marker->indent, marker->contentColumn});
                MarkdownListItem item;
                item.indent = static_cast<int>(stack.size()) - 1;
                item.number = marker->number;
                std::string& text = marker->text;
                if (startsWith(text, "[ ] ")) {
                    item.task = MarkdownTask::Open;
                    text.erase(0, 4);
                } else if (startsWith(text, "[x] ") || startsWith(text, "[X] ")) {
                    item.task = MarkdownTask::Done;
                    text.erase(0, 4);
                } else if (text == "[ ]") {
                    item.task = MarkdownTask::Open;
                    text.clear();
                } else if (text == "[x]" || text == "[X]") {
                    item.task = MarkdownTask::Done;
                    text.clear();
                }
                current.clear();
                if (!text.empty()) current.push_back(text);
                items.push_back(std::move(item));
                previousBlank = false;
                ++cursor_;
                continue;
            }
            if (fenceOpener(line) || atxHeading(line) || quoteContent(line) || htmlStart(line) == HtmlKind::BlockTag)
                break;
            if (previousBlank) {
                if (indentation(line) < 2) break;
                current.emplace_back();
                current.push_back(line);
            } else {
                if (indentation(line) < 2 && interruptsParagraph(lines_, cursor_)) break;
                current.push_back(line);
            }
            previousBlank = false;
            ++cursor_;
        }
        if (!items.empty()) items.back().text = joinAsText(current);
        blocks_.push_back(MarkdownBlock::list(std::move(items)));
    }

    void html(HtmlKind kind) {
        Lines taken;
        if (kind == HtmlKind::Comment) {
            while (cursor_ < lines_.size()) {
                const std::string& line = lines_[cursor_++];
                taken.push_back(line);
                if (line.find("-->") != std::string::npos) break;
            }
        } else {
            while (cursor_ < lines_.size() && !isBlankLine(lines_[cursor_])) taken.push_back(lines_[cursor_++]);
        }
        blocks_.push_back(MarkdownBlock::html(joinLines(taken)));
    }

    Lines lines_;
    std::size_t cursor_ = 0;
    std::vector<MarkdownBlock> blocks_;
    std::vector<MarkdownLinkDefinition>* definitions_ = nullptr;
};

}  // namespace

MarkdownBlock MarkdownBlock::heading(int level, std::string text) {
    MarkdownBlock b;
    b.kind = Kind::Heading;
    b.level = level;
    b.text = std::move(text);
    return b;
}
MarkdownBlock MarkdownBlock::paragraph(std::string text) {
    MarkdownBlock b;
    b.kind = Kind::Paragraph;
    b.text = std::move(text);
    return b;
}
MarkdownBlock MarkdownBlock::list(std::vector<MarkdownListItem> items) {
    MarkdownBlock b;
    b.kind = Kind::List;
    b.items = std::move(items);
    return b;
}
MarkdownBlock MarkdownBlock::quote(std::string text) {
    MarkdownBlock b;
    b.kind = Kind::Quote;
    b.text = std::move(text);
    return b;
}
MarkdownBlock MarkdownBlock::code(std::optional<std::string> language, std::string text) {
    MarkdownBlock b;
    b.kind = Kind::Code;
    b.language = std::move(language);
    b.text = std::move(text);
    return b;
}
MarkdownBlock MarkdownBlock::rule() {
    MarkdownBlock b;
    b.kind = Kind::Rule;
    return b;
}
MarkdownBlock MarkdownBlock::table(std::vector<std::string> header, std::vector<MarkdownAlignment> alignments,
                                   std::vector<std::vector<std::string>> rows) {
    MarkdownBlock b;
    b.kind = Kind::Table;
    b.header = std::move(header);
    b.alignments = std::move(alignments);
    b.rows = std::move(rows);
    return b;
}
MarkdownBlock MarkdownBlock::html(std::string text) {
    MarkdownBlock b;
    b.kind = Kind::Html;
    b.text = std::move(text);
    return b;
}

std::vector<MarkdownBlock> MarkdownBlock::parse(std::string_view text,
                                                std::vector<MarkdownLinkDefinition>* definitions) {
    return Parser(splitMarkdownLines(text), definitions).run();
}

}  // namespace tolvan
