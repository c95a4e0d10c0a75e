/*
 * Checks how inline Markdown turns into display text plus a list of spans that carry the marks.
 * Spans hold offsets into the output text, after the markers are gone, so the expected text and
 * spans must be read together. One table covers parsing on its own, another adds link definitions
 * collected beforehand, and a set of broken inputs checks just that spans stay in bounds. Markup
 * that doesn't close or resolve is expected back as literal text.
 */
#include "TolvanUI/models/readers/MarkdownInline.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// The marks keep their defaults here; the helpers below each set one.
MarkdownSpan inlineSpan(qsizetype start, qsizetype length) { return MarkdownSpan{start, length}; }

struct InlineCase {
    const char* name;
    QString source;
    QString text;
    // Compared as a vector, so order matters and an extra span fails the case. An empty list means
    // that no part of the text is marked.
    std::vector<MarkdownSpan> spans;
};

std::vector<InlineCase> inlineCases() {
    auto strong = [](qsizetype s, qsizetype l) {
        auto x = inlineSpan(s, l);
        x.strong = true;
        return x;
    };
    auto em = [](qsizetype s, qsizetype l) {
        auto x = inlineSpan(s, l);
        x.emphasis = true;
        return x;
    };
    auto code = [](qsizetype s, qsizetype l) {
        auto x = inlineSpan(s, l);
        x.code = true;
        return x;
    };
    auto strike = [](qsizetype s, qsizetype l) {
        auto x = inlineSpan(s, l);
        x.strike = true;
        return x;
    };
    auto link = [](qsizetype s, qsizetype l, const char* url) {
        auto x = inlineSpan(s, l);
        x.link = url;
        return x;
    };
    // Two marks on the same characters make one span with both set, not two overlapping ones. Here
    // see [**bold**](b.md) becomes see bold, so the span starts at 4 and is 4 long.
    MarkdownSpan strongLink = link(4, 4, "b.md");
    strongLink.strong = true;
    MarkdownSpan both = strong(0, 3);
    both.emphasis = true;
    // Offsets count in the output: a **b** c becomes a b c, where b sits at 2 with length 1. In
    // the double-backtick case the blank next to each fence is dropped, which leaves three
    // characters at 0. A mail autolink shows the bare address but links to it with mailto: in
    // front.
    return {
        {"plain text stays whole", "just words", "just words", {}},
        {"strong", "a **b** c", "a b c", {strong(2, 1)}},
        {"emphasis with underscores", "_x_ y", "x y", {em(0, 1)}},
        {"strong and emphasis at once", "***all***", "all", {both}},
        {"strikethrough", "~~gone~~ kept", "gone kept", {strike(0, 4)}},
        {"a code span keeps stars literal", "run `a*b*c` now", "run a*b*c now", {code(4, 5)}},
        {"a double-backtick span holds a backtick", "`` a`b ``", "a`b", {code(0, 3)}},
        {"a link keeps its address",
         "see [the guide](docs/guide.md).",
         "see the guide.",
         {link(4, 9, "docs/guide.md")}},
        {"a link with a title", "[x](a.md \"T\")", "x", {link(0, 1, "a.md")}},
        {"strong inside a link", "see [**bold**](b.md)", "see bold", {strongLink}},
        {"an autolink", "<https://example.com/a>", "https://example.com/a", {link(0, 21, "https://example.com/a")}},
        {"a mail autolink", "<me@example.com>", "me@example.com", {link(0, 14, "mailto:me@example.com")}},
        {"an escape keeps the star", "\\*not\\*", "*not*", {}},
        {"an unmatched star stays", "2 * 3 = 6", "2 * 3 = 6", {}},
        {"a star before a blank opens nothing", "a ** b **", "a ** b **", {}},
        {"underscores inside words stay", "snake_case_name", "snake_case_name", {}},
        {"an unclosed code span stays", "a `b", "a `b", {}},
        {"a bracket without address stays", "[x] done", "[x] done", {}},
        {"an inline image reads as its description", "a ![the logo](img/logo.png) b", "a the logo b", {}},
        {"an exclamation mark alone stays", "yes! [x](a.md)", "yes! x", {link(5, 1, "a.md")}},
        {"line breaks stay as written", "one\ntwo  three", "one\ntwo  three", {}},
    };
}

TEST(MarkdownInline, MarksAndText) {
    for (const InlineCase& c : inlineCases()) {
        SCOPED_TRACE(c.name);
        const MarkdownInline parsed = MarkdownInline::parse(c.source);
        EXPECT_EQ(parsed.text, c.text);
        EXPECT_EQ(parsed.spans, c.spans);
    }
}

TEST(MarkdownInline, SpansStayInsideTheText) {
    // Whatever the input, no span reaches past the text it marks.
    for (const char* source : {"**a", "a**", "[a](", "[a](b", "`", "~~a~", "*a **b* c**", "<a@", "\\", "[[a](b)](c)"}) {
        SCOPED_TRACE(source);
        const MarkdownInline parsed = MarkdownInline::parse(QString::fromUtf8(source));
        for (const MarkdownSpan& span : parsed.spans) {
            EXPECT_GE(span.start, 0);
            // The end is exclusive, so a span may finish exactly at the text size.
            EXPECT_LE(span.start + span.length, parsed.text.size());
        }
    }
}

TEST(MarkdownInline, ReferenceLinksTakeTheirDefinitionsAddress) {
    // PyPI and pypi are the same label because case doesn't count, and the first keeps its
    // address, so second.md must not appear in the results below.
    const MarkdownLinks links = MarkdownInline::links(
        {{"docs", "https://x.org/docs/"}, {"PyPI", "https://p.org/"}, {"Two  Words", "two.md"}, {"pypi", "second.md"}});
    auto link = [](qsizetype s, qsizetype l, const char* url) {
        MarkdownSpan x{s, l};
        x.link = url;
        return x;
    };
    // Labels match regardless of case and the amount of white space, but the text is shown as
    // written: the label with a line break finds Two  Words, and its span covers 3 + 1 + 5 = 9
    // characters including the break. An image's description is plain text, so a badge inside a
    // link leaves just the outer link's span.
    const InlineCase cases[] = {
        {"full reference", "See [the docs][docs].", "See the docs.", {link(4, 8, "https://x.org/docs/")}},
        {"collapsed reference", "[PyPI][] now", "PyPI now", {link(0, 4, "https://p.org/")}},
        {"shortcut, any case, the first definition wins", "on [pypi].", "on pypi.", {link(3, 4, "https://p.org/")}},
        {"white space in a label counts once", "[two\nwords]", "two\nwords", {link(0, 9, "two.md")}},
        {"an unknown label stays text", "[nope] and [x][nope]", "[nope] and [x][nope]", {}},
        {"an inline address comes first", "[docs](a.md)", "docs", {link(0, 4, "a.md")}},
        {"an image by reference reads as its description", "![logo][docs] here", "logo here", {}},
        {"a shortcut image", "![PyPI]", "PyPI", {}},
        {"an image with an unknown label stays text", "![logo][nope]", "![logo][nope]", {}},
        {"an image inside a link leaves the link",
         "[![badge](b.svg)][docs]",
         "badge",
         {link(0, 5, "https://x.org/docs/")}},
    };
    for (const InlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MarkdownInline parsed = MarkdownInline::parse(c.source, &links);
        EXPECT_EQ(parsed.text, c.text);
        EXPECT_EQ(parsed.spans, c.spans);
    }
    // Without the definitions the brackets are only text.
    EXPECT_EQ(MarkdownInline::parse(QStringLiteral("[docs]")).text, QStringLiteral("[docs]"));
}

}  // namespace
}  // namespace tolvan::ui
