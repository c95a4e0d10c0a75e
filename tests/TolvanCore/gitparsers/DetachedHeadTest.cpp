/*
 * Checks the steps that lead from a detached HEAD to a name worth showing. lastSwitch takes the
 * target and the commit of the newest checkout from reflog text, candidates lists the full ref
 * names that target could mean, parseRefs reads a listing of refs, and shownName settles on a name
 * if exactly one ref fits. Each step is tested apart on values built in place, so no repository is
 * needed.
 */
#include "TolvanCore/gitparsers/DetachedHead.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

using Switch = DetachedHead::Switch;
using Ref = DetachedHead::Ref;

// Builds one reflog entry. The tab matters, as it parts the message from an identity that itself
// holds blanks. Entries are appended oldest first, so the newest stands last in the text.
std::string line(const std::string& from, const std::string& to, const std::string& message) {
    return from + " " + to + " A U Thor <a@example.com> 1700000000 +0100\t" + message + "\n";
}

TEST(DetachedHead, TheNewestSwitchOfTheReflogCounts) {
    const std::string a(40, 'a'), b(40, 'b'), c(40, 'c');
    const struct {
        const char* what;
        std::string reflog;
        std::optional<Switch> last;
    } cases[] = {
        {"no reflog", "", std::nullopt},
        {"commits only", line(a, b, "commit: one") + line(b, c, "commit: two"), std::nullopt},
        {"one switch", line(a, b, "checkout: moving from main to v3.0.0"), Switch{"v3.0.0", b}},
        {"the newest of two, commits after it",
         line(a, b, "checkout: moving from main to v1") + line(b, c, "checkout: moving from v1 to origin/main") +
             line(c, a, "commit: on top"),
         Switch{"origin/main", c}},
        {"a switch to a revision", line(a, b, "checkout: moving from main to HEAD~2"), Switch{"HEAD~2", b}},
        {"a line without its message", a + " " + b + " A U Thor 1 +0000\n", std::nullopt},
        {"a message that only looks like one", line(a, b, "rebase (finish): checkout: moving from a to b"),
         std::nullopt},
        {"a last line without its line feed",
         line(a, b, "checkout: moving from main to v1") + a + " " + c + " X 1 +0000\tcheckout: moving from v1 to v2",
         Switch{"v2", c}},
    };
    // The commit expected is the entry's second id, the one moved to. In the case with two
    // switches that is c, although the commit after them moves on to a.
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(DetachedHead::lastSwitch(t.reflog), t.last);
    }
}

TEST(DetachedHead, OnlyANameARefCanHaveIsLookedUp) {
    // A short name is tried under the prefixes in the order git itself resolves them.
    EXPECT_EQ(DetachedHead::candidates("v3.0.0"),
              (std::vector<std::string>{"refs/v3.0.0", "refs/tags/v3.0.0", "refs/heads/v3.0.0", "refs/remotes/v3.0.0",
                                        "refs/remotes/v3.0.0/HEAD"}));
    EXPECT_EQ(DetachedHead::candidates("refs/heads/main"), std::vector<std::string>{"refs/heads/main"});
    // Revision syntax, a glob, a leading dash, a blank and a trailing slash all give an empty
    // list, as does plain HEAD.
    for (const char* revision : {"HEAD", "HEAD^", "main~2", "@{-1}", "v1:path", "a..b", "*", "-x", "x y", "", "a/"})
        EXPECT_TRUE(DetachedHead::candidates(revision).empty()) << revision;
}

TEST(DetachedHead, NamesTheOneRefThatStillStandsOnTheCommit) {
    const std::string a(40, 'a'), b(40, 'b'), t(40, '7');
    const struct {
        const char* what;
        Switch last;
        std::vector<Ref> refs;
        std::optional<std::string> name;
    } cases[] = {
        {"a tag", {"v1", a}, {{"refs/tags/v1", "", a, ""}}, "v1"},
        {"an annotated tag, by its commit", {"v1", a}, {{"refs/tags/v1", "", t, a}}, "v1"},
        {"an annotated tag whose object is not the commit", {"v1", t}, {{"refs/tags/v1", "", t, a}}, std::nullopt},
        {"a remote branch", {"origin/main", a}, {{"refs/remotes/origin/main", "", a, ""}}, "origin/main"},
        {"a remote's HEAD",
         {"origin", a},
         {{"refs/remotes/origin/HEAD", "refs/remotes/origin/main", a, ""}},
         "origin/main"},
        {"a branch keeps its whole name", {"main", a}, {{"refs/heads/main", "", a, ""}}, "refs/heads/main"},
        {"a ref that moved on", {"v1", a}, {{"refs/tags/v1", "", b, ""}}, std::nullopt},
        {"two refs of the name",
         {"dup", a},
         {{"refs/heads/dup", "", a, ""}, {"refs/tags/dup", "", a, ""}},
         std::nullopt},
        {"only a ref below the name", {"v1", a}, {{"refs/tags/v1/rc", "", a, ""}}, std::nullopt},
        {"no ref", {"v1", a}, {}, std::nullopt},
    };
    // Ref holds the full name, the target of a symbolic ref, the object's id and, for an annotated
    // tag, the commit behind it. That last id decides when it is present: a tag with object t and
    // commit a matches a, not t.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DetachedHead::shownName(c.last, c.refs), c.name);
    }
}

TEST(DetachedHead, ReadsTheRefListing) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs, where a plain literal would end at the first one. A
    // line without the fields is dropped.
    const std::string listing = "refs/tags/v1\0\0aaa\0ccc\nrefs/remotes/o/HEAD\0refs/remotes/o/main\0bbb\0\ngarbage\n"s;
    EXPECT_EQ(DetachedHead::parseRefs(listing),
              (std::vector<Ref>{{"refs/tags/v1", "", "aaa", "ccc"},
                                {"refs/remotes/o/HEAD", "refs/remotes/o/main", "bbb", ""}}));
}

}  // namespace
}  // namespace tolvan
