/*
 * Checks how Markdown text is split into a flat sequence of blocks, and how link definitions are
 * taken out of it. Expected blocks are made with the same factory functions for both tests and
 * compared by value. Inline markup is left in the block text as written, and list items sit in one
 * list with an indent level instead of in nested lists.
 */
#include "TolvanCore/text/MarkdownBlock.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using B = MarkdownBlock;
using A = MarkdownAlignment;
using Blocks = std::vector<MarkdownBlock>;

// Puts the optional fields last so that plain items stay short in the tables below; the braces in
// the return follow the field order of MarkdownListItem, which differs.
MarkdownListItem item(int indent, std::string text, std::optional<int> number = std::nullopt,
                      std::optional<MarkdownTask> task = std::nullopt) {
    return {indent, number, task, std::move(text)};
}

// Many cases come in pairs that differ by one detail. "1. one" interrupts a paragraph, but "2.
// two" and an empty "1." are joined to it. "---" right under text makes a heading, "- - -" a rule.
// A first line "---" opens front matter only if a closing line follows, and is a rule otherwise.
TEST(MarkdownBlock, ParsesBlocks) {
    const struct {
        const char* name;
        // Indentation is removed by the amount the construct owns: a fence indented by two takes
        // two of the four spaces before "a" and leaves "  a". Likewise four spaces go from
        // indented code, so a line with six keeps two. A fence of four backticks is not closed by
        // three, and one never closed runs to the end of the text.
        const char* text;
        // Table rows are fitted to the header: with two columns, "| x |" gets an empty second cell
        // and the 3 of "| 1 | 2 | 3 |" is dropped. An escaped pipe, or one inside a code span,
        // does not split a cell. Quote content stays text: the list line in "> a" followed by "> -
        // b" is kept on its own line, while the lazy line "b" is joined with a space.
        Blocks blocks;
    } cases[] = {
        {"empty", "", {}},
        {"blank lines", "\n  \n\t\n", {}},
        {"front matter", "---\ntitle: x\nn: 1\n...\nHi", {B::code("yaml", "title: x\nn: 1"), B::paragraph("Hi")}},
        {"unclosed front matter is a rule", "---\ntitle: x", {B::rule(), B::paragraph("title: x")}},
        {"lone hash", "#", {B::heading(1, "")}},
        {"seven hashes", "####### x", {B::paragraph("####### x")}},
        {"hash then letter", "#x", {B::paragraph("#x")}},
        {"closing run after space", "## Title ##", {B::heading(2, "Title")}},
        {"closing run after letter stays", "## Title##", {B::heading(2, "Title##")}},
        {"setext level 1", "Title\n===", {B::heading(1, "Title")}},
        {"setext level 2", "Title\n---", {B::heading(2, "Title")}},
        {"spaced dashes are a rule", "Text\n- - -", {B::paragraph("Text"), B::rule()}},
        {"nested bullets", "- a\n  - b\n- c", {B::list({item(0, "a"), item(1, "b"), item(0, "c")})}},
        {"ordered 2 does not interrupt", "Text\n2. two", {B::paragraph("Text 2. two")}},
        {"ordered 1 interrupts", "Text\n1. one", {B::paragraph("Text"), B::list({item(0, "one", 1)})}},
        {"empty ordered 1 does not interrupt", "Text\n1.", {B::paragraph("Text 1.")}},
        {"digits alone", "2024", {B::paragraph("2024")}},
        {"done task", "- [x] Ship it", {B::list({item(0, "Ship it", std::nullopt, MarkdownTask::Done)})}},
        {"open task without space", "- [ ]", {B::list({item(0, "", std::nullopt, MarkdownTask::Open)})}},
        {"blank then indented continues", "- a\n\n  b", {B::list({item(0, "a\n\nb")})}},
        {"blank then column 0 ends", "- a\n\nb", {B::list({item(0, "a")}), B::paragraph("b")}},
        {"mixed markers one list", "- a\n1) b\n* c", {B::list({item(0, "a"), item(0, "b", 1), item(0, "c")})}},
        {"heading ends a list", "- a\n# h", {B::list({item(0, "a")}), B::heading(1, "h")}},
        {"table",
         "| a | b |\n|:--|--:|\n| x |\n| 1 | 2 | 3 |",
         {B::table({"a", "b"}, {A::Leading, A::Trailing}, {{"x", ""}, {"1", "2"}})}},
        {"table escapes and code",
         "a | b\n--- | :-:\n\\| | `x|y`",
         {B::table({"a", "b"}, {A::Auto, A::Center}, {{"|", "`x|y`"}})}},
        {"div block ends at blank line", "<div>\n*x*\n\ntext", {B::html("<div>\n*x*"), B::paragraph("text")}},
        {"comment runs over blank lines", "<!-- a\n\nb -->\nc", {B::html("<!-- a\n\nb -->"), B::paragraph("c")}},
        {"span after blank line", "p\n\n<span>x</span>", {B::paragraph("p"), B::html("<span>x</span>")}},
        {"span joins a paragraph", "p\n<span>x</span>", {B::paragraph("p <span>x</span>")}},
        {"fence language", "```swift extra\nlet x\n```", {B::code("swift", "let x")}},
        {"fence language in braces", "``` {.python}\nx\n```", {B::code("python", "x")}},
        {"unclosed fence", "```\na\n\nb", {B::code(std::nullopt, "a\n\nb")}},
        {"four backticks need four", "````\n```\n````", {B::code(std::nullopt, "```")}},
        {"indented fence strips its indent", "  ~~~\n    a\n ~~~", {B::code(std::nullopt, "  a")}},
        {"indented code", "    a\n\n      b\n\n", {B::code(std::nullopt, "a\n\n  b")}},
        {"tab indented code", "\tx", {B::code(std::nullopt, "x")}},
        {"hard breaks", "a  \nb\\\nc\nd", {B::paragraph("a\nb\nc d")}},
        {"quote paragraphs", "> a\n>\n> b", {B::quote("a\n\nb")}},
        {"lazy quote line", "> a\nb", {B::quote("a b")}},
        {"quote list gets hard break", "> a\n> - b", {B::quote("a\n- b")}},
        {"crlf", "# T\r\ntext\r\n", {B::heading(1, "T"), B::paragraph("text")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Blocks got = MarkdownBlock::parse(c.text);
        EXPECT_EQ(got.size(), c.blocks.size());
        // Compares the whole blocks, including fields not looked at below such as level, language
        // or cells. The checks after it serve to show which part differs.
        EXPECT_TRUE(got == c.blocks);
        // Blocks are compared by index only when the counts agree, as either vector could
        // otherwise be read past its end.
        if (got.size() == c.blocks.size())
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].kind, c.blocks[i].kind) << i;
                EXPECT_EQ(got[i].text, c.blocks[i].text) << i;
                EXPECT_EQ(got[i].items.size(), c.blocks[i].items.size()) << i;
                // The check of the item counts above does not stop the test, so the loop is
                // limited to the shorter list.
                for (std::size_t k = 0; k < std::min(got[i].items.size(), c.blocks[i].items.size()); ++k)
                    EXPECT_EQ(got[i].items[k].text, c.blocks[i].items[k].text) << i << "/" << k;
            }
    }
}

// A definition needs a label that is not blank, a destination on the same line and nothing after
// an optional title. It may be indented by up to three spaces, since four make code, and cannot
// interrupt a paragraph. Lines that fail any of this stay ordinary text, as "[a]: /u \"T\" x"
// does.
TEST(MarkdownBlock, TakesLinkDefinitionsOutOfTheText) {
    using D = MarkdownLinkDefinition;
    const struct {
        const char* name;
        const char* text;
        Blocks blocks;
        // Label and destination in order of appearance. Labels keep their case, as in "PyPI",
        // angle brackets are removed from the destination, and titles are not kept.
        std::vector<D> definitions;
    } cases[] = {
        {"definitions after a paragraph",
         "See [the docs][docs] and [PyPI].\n\n[docs]: https://x.org/docs/\n[PyPI]: <https://p.org/a b>",
         {B::paragraph("See [the docs][docs] and [PyPI].")},
         {{"docs", "https://x.org/docs/"}, {"PyPI", "https://p.org/a b"}}},
        {"titles and indent",
         "   [a]: /u \"T\"\n[b]: /v 'T'\n[c]: /w (T)\ntext",
         {B::paragraph("text")},
         {{"a", "/u"}, {"b", "/v"}, {"c", "/w"}}},
        {"a heading right after", "[a]: /u\n# H", {B::heading(1, "H")}, {{"a", "/u"}}},
        {"not inside a paragraph", "text\n[a]: /u", {B::paragraph("text [a]: /u")}, {}},
        {"no destination", "[a]:\ntext", {B::paragraph("[a]: text")}, {}},
        {"text after the title", "[a]: /u \"T\" x", {B::paragraph("[a]: /u \"T\" x")}, {}},
        {"blank label", "[ ]: /u", {B::paragraph("[ ]: /u")}, {}},
        {"four spaces is code", "    [a]: /u", {B::code(std::nullopt, "[a]: /u")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<D> definitions;
        EXPECT_EQ(MarkdownBlock::parse(c.text, &definitions), c.blocks);
        EXPECT_EQ(definitions, c.definitions);
        // Without the output argument the definitions are not reported, yet their lines must still
        // be missing from the blocks.
        EXPECT_EQ(MarkdownBlock::parse(c.text), c.blocks);
    }
}

}  // namespace
}  // namespace tolvan
