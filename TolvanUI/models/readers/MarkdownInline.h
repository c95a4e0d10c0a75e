#pragma once
// The inline marks of one prose text of the Markdown reader: strong and
// plain emphasis, strikethrough, code spans, links and autolinks, and
// backslash escapes. Block syntax is not looked at, and white space and line
// breaks stay as written. Delimiters without a partner stay literal text.
// Pure; any thread.

#include <vector>

#include <QString>

namespace tolvan::ui {

struct MarkdownSpan {
    qsizetype start = 0;  // UTF-16 offsets into MarkdownInline::text
    qsizetype length = 0;
    bool strong = false;
    bool emphasis = false;
    bool strike = false;
    bool code = false;
    QString link;  // the link's address as written; empty outside links
    bool operator==(const MarkdownSpan&) const = default;
};

struct MarkdownInline {
    QString text;                     // the shown text, marks removed
    std::vector<MarkdownSpan> spans;  // marked ranges in order; unmarked text has none
    bool operator==(const MarkdownInline&) const = default;

    static MarkdownInline parse(const QString& source);
};

}  // namespace tolvan::ui
