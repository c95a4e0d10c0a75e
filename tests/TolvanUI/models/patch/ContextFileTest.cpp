/*
 * Checks how file text is split into lines with syntax tokens, and how the lines of a diff get
 * theirs. ContextFile::make yields one token list per line; diffLineTokens yields one per hunk and
 * line. A block comment serves as the probe, because its colour must carry over from line to line.
 */
#include "TolvanUI/models/patch/ContextFile.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/patch/DiffLineTokens.h"
#include "tests/TolvanUI/models/patch/PatchFixture.h"

namespace tolvan::ui {
namespace {

// Looks for the kind alone; where the token starts and how long it is does not matter to these
// tests.
bool hasComment(const std::vector<SyntaxToken>& tokens) {
    for (const SyntaxToken& t : tokens)
        if (t.kind == SyntaxToken::Kind::Comment) return true;
    return false;
}

TEST(ContextFile, SplitsIntoLines) {
    const struct {
        const char* name;
        const char* text;
        QStringList lines;
    } cases[] = {
        {"empty", "", {}},
        {"two lines with a final line feed", "a\nb\n", {"a", "b"}},
        {"two lines without one", "a\nb", {"a", "b"}},
        {"a line and two line feeds", "a\n\n", {"a", ""}},
        {"CR LF loses the CR", "a\r\nb\r\n", {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ContextFile file = ContextFile::make(c.text, "notes.txt");
        EXPECT_EQ(QStringList(file.lines.begin(), file.lines.end()), c.lines);
        // Lines and tokens are parallel lists, so a line without tokens still needs its empty
        // entry.
        ASSERT_EQ(file.tokens.size(), file.lines.size());
        for (const auto& t : file.tokens) EXPECT_TRUE(t.empty());  // plain text has no tokens
    }
}

TEST(ContextFile, ABlockCommentRunsOverItsLines) {
    const ContextFile file = ContextFile::make("int a;\nint b;\n/* one\ntwo\nthree */\nint c;\n", "x.c");
    ASSERT_EQ(file.lines.size(), 6u);
    EXPECT_FALSE(hasComment(file.tokens[1]));
    EXPECT_TRUE(hasComment(file.tokens[2]));
    EXPECT_TRUE(hasComment(file.tokens[3]));
    EXPECT_TRUE(hasComment(file.tokens[4]));
    EXPECT_FALSE(hasComment(file.tokens[5]));
}

TEST(DiffLineTokens, EachVersionIsColouredOnItsOwn) {
    using patchtest::hunk;
    // In the first hunk the comment opens in a removed line and is never closed in the old
    // version; in the second it opens in a line both versions share.
    GitFileDiff file{"x.c"};
    file.hunks = {hunk(1, 3, 1, 3, "-/* gone\n+int kept;\n+int more;\n a;\n"),
                  hunk(10, 2, 10, 2, " /* shared\n+b\n-c\n x */\n")};
    const auto tokens = diffLineTokens(file);
    ASSERT_EQ(tokens.size(), 2u);
    ASSERT_EQ(tokens[0].size(), 4u);
    ASSERT_EQ(tokens[1].size(), 4u);
    EXPECT_TRUE(hasComment(tokens[0][0]));
    // The comment opened in a removed line leaves the added lines alone ...
    EXPECT_FALSE(hasComment(tokens[0][1]));
    EXPECT_FALSE(hasComment(tokens[0][2]));
    // ... and a context line takes the new version's colours.
    EXPECT_FALSE(hasComment(tokens[0][3]));
    // A comment opened in a context line colours both versions.
    EXPECT_TRUE(hasComment(tokens[1][1]));
    EXPECT_TRUE(hasComment(tokens[1][2]));

    // With no known language the result keeps its shape, two hunks of four lines, and the lists
    // inside are empty.
    file.path = "notes.unknownext";
    const auto plain = diffLineTokens(file);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].size(), 4u);
    for (const auto& h : plain)
        for (const auto& l : h) EXPECT_TRUE(l.empty());
    // No hunks, no token lists, even for a known language.
    EXPECT_TRUE(diffLineTokens(GitFileDiff{"x.c"}).empty());
}

}  // namespace
}  // namespace tolvan::ui
