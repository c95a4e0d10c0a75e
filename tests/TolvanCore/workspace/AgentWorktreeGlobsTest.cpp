/*
 * Follows glob patterns for worktrees from settings text to a decision: the text is split into
 * trimmed lines, a line is resolved to an absolute glob, and a path is tested against a list of
 * lines. The matching takes lines as the user wrote them, so relative, commented and ~ forms work
 * there too.
 */
#include "TolvanCore/workspace/AgentWorktreeGlobs.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using GlobPatterns = std::vector<std::string>;

TEST(AgentWorktreeGlobs, GlobPatterns) {
    const struct {
        const char* name;
        std::string text;
        // Text without any content gives nullopt, not an empty list. Comment lines are kept at
        // this step and dropped by resolve.
        std::optional<GlobPatterns> patterns;
    } cases[] = {
        {"empty", "", std::nullopt},
        {"only blank lines", " \n\t\n\r\n  ", std::nullopt},
        {"crlf between blanks", "  a \r\n\r\n\t b\t", GlobPatterns{"a", "b"}},
        {"every line end",
         "a\x0b"
         "b\x0c"
         "c\rd\u0085e\u2028f\u2029g",
         GlobPatterns{"a", "b", "c", "d", "e", "f", "g"}},
        {"duplicates and comments stay", "x\n# note\nx", GlobPatterns{"x", "# note", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentWorktreeGlobs::patterns(c.text), c.patterns);
    }
}

TEST(AgentWorktreeGlobs, Resolve) {
    const struct {
        const char* pattern;
        // A final slash means the entries of that folder, so agents/ gains a *. A .. removes the
        // plain name before it, but stays after a part with a wildcard, because the folder it will
        // match is not known yet, and at the root. The form ~other is not expanded and counts as a
        // relative name.
        std::optional<std::string> resolved;
    } cases[] = {
        {"", std::nullopt},
        {"  \t # a comment", std::nullopt},
        {"worktrees/*", "/src/app/worktrees/*"},
        {"  worktrees/*\t", "/src/app/worktrees/*"},
        {"../wt-*", "/src/wt-*"},
        {"agents/", "/src/app/agents/*"},
        {"./a/./b", "/src/app/a/b"},
        {"/x/./y//z/", "/x/y/z/*"},
        {"/a/*/../b", "/a/*/../b"},
        {"/a/[xy]/../b", "/a/[xy]/../b"},
        {"/a/b/../c", "/a/c"},
        {"/..", "/.."},
        {"/../x", "/../x"},
        {"~", "/home/me"},
        {"~/wt/*", "/home/me/wt/*"},
        {"~other/x", "/src/app/~other/x"},
        {"/", "/*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(AgentWorktreeGlobs::resolve(c.pattern, "/src/app", "/home/me"), c.resolved);
    }
}

TEST(AgentWorktreeGlobs, Matches) {
    const struct {
        const char* path;
        GlobPatterns patterns;
        // One fitting pattern is enough. A * stays within one path part, also covers names that
        // start with a dot, and a backslash makes ? an ordinary character. A final slash on the
        // path is ignored.
        bool matches;
    } cases[] = {
        {"/src/wt-a/", {"/src/wt-*"}, true},
        {"/src/wt-a", {"../wt-*"}, true},
        {"/src/wt-a/sub", {"/src/wt-*"}, false},
        {"/src/app/agents/one", {"# skip", "agents/"}, true},
        {"/src/app/agents/one/two", {"agents/"}, false},
        {"/src/app/.hidden", {"*"}, true},
        {"/src/app/w?", {"w\\?"}, true},
        {"/src/app/wx", {"w\\?"}, false},
        {"/home/me/wt/a", {"x", "~/wt/*"}, true},
        {"/src/app", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AgentWorktreeGlobs::matches(c.path, c.patterns, "/src/app", "/home/me"), c.matches);
    }
}

}  // namespace
}  // namespace tolvan
