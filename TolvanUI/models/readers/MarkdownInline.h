#pragma once
// The inline marks of one prose text of the Markdown reader: strong and
// plain emphasis, strikethrough, code spans, links (inline, and reference
// links through the text's definitions) and autolinks, and backslash
// escapes. Block syntax is not looked at, and white space and line
// breaks stay as written. Delimiters without a partner stay literal text.
// Pure; any thread.

#include <vector>

#include <QHash>
#include <QString>

#include "TolvanCore/text/MarkdownBlock.h"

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

// A text's link reference definitions: address by matching key.
using MarkdownLinks = QHash<QString, QString>;

struct MarkdownInline {
    QString text;                     // the shown text, marks removed
    std::vector<MarkdownSpan> spans;  // marked ranges in order; unmarked text has none
    bool operator==(const MarkdownInline&) const = default;

    // `links` resolves "[text][label]", "[label][]" and "[label]"; without
    // it, or for a label it lacks, the brackets stay text.
    static MarkdownInline parse(const QString& source, const MarkdownLinks* links = nullptr);
    // Labels match case-insensitively, with runs of white space as one
    // space and none at the ends.
    static QString linkKey(const QString& label);
    // The first definition of a label wins.
    static MarkdownLinks links(const std::vector<MarkdownLinkDefinition>& definitions);
};

}  // namespace tolvan::ui
