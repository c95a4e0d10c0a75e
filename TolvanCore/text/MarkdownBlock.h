#pragma once
// Splits Markdown text into a flat list of blocks (headings, paragraphs, lists
// with tasks, quotes, code, rules, pipe tables, HTML) for the Markdown reader.
// A CommonMark subset: inline markup stays inside the block texts. Pure.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

enum class MarkdownTask { Open, Done };
enum class MarkdownAlignment { Auto, Leading, Center, Trailing };

struct MarkdownListItem {
    int indent = 0;             // nesting depth, 0 for a top-level item
    std::optional<int> number;  // the number of an ordered item's marker
    std::optional<MarkdownTask> task;
    std::string text;
    bool operator==(const MarkdownListItem&) const = default;
};

// A link reference definition ("[label]: destination"), which shows
// nothing itself and gives its address to the links that name its label.
struct MarkdownLinkDefinition {
    std::string label;        // as written, between the brackets
    std::string destination;  // without angle brackets
    bool operator==(const MarkdownLinkDefinition&) const = default;
};

// One block; which fields are used depends on `kind`.
struct MarkdownBlock {
    enum class Kind { Heading, Paragraph, List, Quote, Code, Rule, Table, Html };

    Kind kind = Kind::Paragraph;
    int level = 0;                        // Heading
    std::string text;                     // Heading, Paragraph, Quote, Code, Html
    std::vector<MarkdownListItem> items;  // List
    std::optional<std::string> language;  // Code
    std::vector<std::string> header;      // Table
    std::vector<MarkdownAlignment> alignments;
    std::vector<std::vector<std::string>> rows;

    static MarkdownBlock heading(int level, std::string text);
    static MarkdownBlock paragraph(std::string text);
    static MarkdownBlock list(std::vector<MarkdownListItem> items);
    static MarkdownBlock quote(std::string text);
    static MarkdownBlock code(std::optional<std::string> language, std::string text);
    static MarkdownBlock rule();
    static MarkdownBlock table(std::vector<std::string> header, std::vector<MarkdownAlignment> alignments,
                               std::vector<std::vector<std::string>> rows);
    static MarkdownBlock html(std::string text);

    bool operator==(const MarkdownBlock&) const = default;

    // Never fails; a text of blank lines gives no blocks. Link reference
    // definitions at the start of a paragraph are taken out of it, and
    // handed to `definitions` in text order when it is given.
    static std::vector<MarkdownBlock> parse(std::string_view text,
                                            std::vector<MarkdownLinkDefinition>* definitions = nullptr);
};

}  // namespace tolvan
