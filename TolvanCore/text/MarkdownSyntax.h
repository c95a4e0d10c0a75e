#pragma once
// The line tests of the Markdown block parser: fences, headings, breaks,
// quotes, HTML starts, list markers, tables and joining lines as text. They
// work on lines whose leading tabs are already expanded.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/text/MarkdownBlock.h"

namespace tolvan::markdown {

using Lines = std::vector<std::string>;

struct Fence {
    char ch = '`';
    std::size_t count = 0;
    std::size_t indent = 0;
    std::optional<std::string> language;
};

struct Heading {
    int level = 0;
    std::string text;
};

enum class HtmlKind { None, Comment, BlockTag, OtherTag };

struct ListMarker {
    std::size_t indent = 0;
    std::optional<int> number;
    std::size_t contentColumn = 0;
    std::string text;
};

struct TableStart {
    std::vector<std::string> header;
    std::vector<MarkdownAlignment> alignments;
};

std::string_view trimTrailingBlanks(std::string_view s);
bool isBlankLine(std::string_view line);
std::size_t indentation(std::string_view line);
// Splits at LF, drops one CR per line, expands the leading tabs.
Lines splitMarkdownLines(std::string_view text);
std::optional<Fence> fenceOpener(std::string_view line);
bool closesFence(std::string_view line, const Fence& fence);
std::optional<Heading> atxHeading(std::string_view line);
bool isThematicBreak(std::string_view line);
std::optional<std::string> quoteContent(std::string_view line);
HtmlKind htmlStart(std::string_view line);
std::optional<ListMarker> listMarker(std::string_view line);
std::optional<int> setextUnderline(std::string_view line);
std::vector<std::string> splitRow(std::string_view line);
std::optional<TableStart> tableStart(const Lines& lines, std::size_t i);
bool interruptsParagraph(const Lines& lines, std::size_t i);
std::string joinAsText(const Lines& lines);
std::string joinLines(const Lines& lines);

}  // namespace tolvan::markdown
