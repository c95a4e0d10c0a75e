/*
 * Builds config listings as text, has GitConfigScan::parse read them, and checks what the scan
 * then answers: its entries and their kinds, the files and includes, the fingerprint of local
 * drivers, the overrides and whether it may be cached. setting() makes one record, local() and
 * global() fix its scope and origin, and a listing is such records joined in the order git would
 * print them. The larger sets of cases are tables run in a loop, with SCOPED_TRACE naming the case
 * that failed. The last test runs real git in a sandbox and parses its output, which holds the
 * hand-made records to the real format.
 */
#include "TolvanDaemon/git/GitConfigScan.h"

#include <gtest/gtest.h>

#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using namespace std::string_literals;
using K = GitConfigKind;
using Override = GitConfigScan::Override;

// One setting as "git config -z --show-scope --show-origin --list" prints it.
std::string setting(const std::string& scope, const std::string& origin, const std::string& key,
                    const std::optional<std::string>& value) {
    // The NULs are added as chars: as the string literal "\0" they would add nothing, since a C
    // string ends at its first NUL.
    std::string s = scope + '\0' + origin + '\0' + key;
    // A key without a value gets no newline, as git lists a bare boolean; an empty value still
    // gets one, so the two stay distinct in the listing.
    if (value) s += "\n" + *value;
    return s + '\0';
}
// The origin is relative, as git prints it for a repository's own config, so parse must complete
// it with the repository path it is given: "/r/repo" makes it /r/repo/.git/config.
std::string local(const std::string& key, const std::string& value) {
    return setting("local", "file:.git/config", key, value);
}
// The origin is absolute, so the repository path plays no part in it, and a relative include in
// this file is looked up in /home/u.
std::string global(const std::string& key, const std::string& value) {
    return setting("global", "file:/home/u/.gitconfig", key, value);
}

TEST(GitConfigKind, ClassifiesTheKeysThatMatter) {
    const struct Case {
        const char* key;
        // nullopt stands for a key without a kind; parse leaves such keys out of the entries, as
        // it does with user.name in the next test.
        std::optional<K> kind;
    } cases[] = {
        {"filter.lfs.smudge", K::Driver},
        {"Filter.LFS.Smudge", K::Driver},
        {"FILTER.x.Required", K::Driver},
        {"filter.x.process", K::Driver},
        {"filter.smudge", std::nullopt},
        {"diff.pdf.textconv", K::Driver},
        {"diff.x.command", K::Driver},
        {"diff.textconv", std::nullopt},
        {"gpg.program", K::Driver},
        {"gpg.ssh.program", K::Driver},
        {"merge.ours.driver", K::Driver},
        {"merge.driver", std::nullopt},
        {"remote.origin.proxy", K::Network},
        {"core.sshCommand", K::Network},
        {"core.x.sshcommand", std::nullopt},
        {"core.askPass", K::Network},
        {"core.alternateRefsCommand", K::Network},
        {"protocol.allow", K::Network},
        {"protocol.file.allow", K::Network},
        {"credential.helper", K::Credential},
        {"credential.https://example.com.helper", K::Credential},
        {"url.git@host:.insteadOf", K::Fixed},
        {"url.x.pushInsteadOf", K::Fixed},
        {"remote.origin.uploadpack", K::Fixed},
        {"remote.origin.receivepack", K::Fixed},
        {"remote.origin.vcs", K::Fixed},
        {"core.gitProxy", K::Fixed},
        {"core.x.gitproxy", std::nullopt},
        {"remote.origin.promisor", K::Promisor},
        {"extensions.partialClone", K::Promisor},
        {"includeIf.gitdir:~/work/.path", K::Include},
        {"include.path", K::Include},
        {"includeif.path", std::nullopt},
        {"user.name", std::nullopt},
        {"nodot", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(classifyGitConfigKey(c.key), c.kind);
    }
}

TEST(GitConfigScan, ParsesAListingIntoEntriesFilesAndIncludes) {
    // The listing ends in a fragment of two fields where a record has three, so it must yield no
    // entry. The s suffix keeps the NUL inside it; a plain literal would be cut after "trailing".
    const std::string listing =
        setting("system", "file:/etc/gitconfig", "user.name", "Sys") + global("credential.helper", "store") +
        setting("global", "file:/home/u/.gitconfig", "includeif.gitdir:~/work/.path", "work.inc") +
        setting("local", "file:.git/config", "filter.lfs.required", std::nullopt) +  // a bare boolean
        local("include.path", "../shared.inc") + setting("command", "command line:", "core.sshcommand", "ssh -v") +
        "trailing\0junk"s;
    const GitConfigScan scan = GitConfigScan::parse(listing, "/r/repo");
    // Six records give three entries: user.name has no kind, and the two include keys are told
    // through files, repoIncludes and conditions instead. The bare boolean comes out with an empty
    // value.
    const std::vector<GitConfigScan::Entry> entries = {
        {"global", "credential.helper", "store", K::Credential},
        {"local", "filter.lfs.required", "", K::Driver},
        {"command", "core.sshcommand", "ssh -v", K::Network},
    };
    EXPECT_EQ(scan.entries, entries);
    // Each file stands once, although two records name /home/u/.gitconfig, and an included file
    // follows the one that names it. Relative includes start at the directory of that file, so
    // "../shared.inc" in /r/repo/.git/config is /r/repo/shared.inc. The origin "command line:" is
    // no file and adds nothing.
    EXPECT_EQ(scan.files, (std::vector<std::string>{"/etc/gitconfig", "/home/u/.gitconfig", "/home/u/work.inc",
                                                    "/r/repo/.git/config", "/r/repo/shared.inc"}));
    // Only the include of the local scope counts here; work.inc comes from the user's config and
    // is left out.
    EXPECT_EQ(scan.repoIncludes, (std::vector<std::string>{"/r/repo/shared.inc"}));
    EXPECT_EQ(scan.conditions, (std::vector<std::string>{"gitdir:~/work/"}));
    EXPECT_TRUE(scan.located);
    // parse leaves this unset even with a gitdir condition in the listing, while a scan taken
    // through GitConfigCache for such a condition has it set.
    EXPECT_FALSE(scan.realCheckout);
}

TEST(GitConfigScan, ReadsBrokenBytesAndShortListings) {
    EXPECT_TRUE(GitConfigScan::parse("", "/r").entries.empty());
    // The record breaks off before its key, so it is dropped rather than read as a partial entry.
    EXPECT_TRUE(GitConfigScan::parse("local\0file:x"s, "/r").entries.empty());
    const GitConfigScan scan = GitConfigScan::parse(local("filter.x.clean", "caf\xff"), "/r");
    ASSERT_EQ(scan.entries.size(), 1u);
    // The byte 0xff never occurs in UTF-8, so it is replaced by U+FFFD, whose encoding is EF BF
    // BD; the bytes before it are kept.
    EXPECT_EQ(scan.entries[0].value, "caf\xEF\xBF\xBD");
}

TEST(GitConfigScan, FingerprintsExactlyTheLocalDrivers) {
    const std::string base = local("filter.lfs.smudge", "git-lfs smudge") + local("diff.pdf.textconv", "pdftotext");
    const std::string fp = GitConfigScan::parse(base, "/r").driverFingerprint();
    EXPECT_EQ(fp.size(), 64u);
    // Each listing is compared with the fingerprint of base. Value, order, scope and number of the
    // repository's drivers all count; a driver from the global scope does not.
    const struct Case {
        const char* name;
        std::string listing;
        bool same;
    } cases[] = {
        {"same set", base, true},
        {"a global driver added", base + global("filter.x.clean", "x"), true},
        {"changed value", local("filter.lfs.smudge", "other") + local("diff.pdf.textconv", "pdftotext"), false},
        {"reordered", local("diff.pdf.textconv", "pdftotext") + local("filter.lfs.smudge", "git-lfs smudge"), false},
        {"moved scope",
         setting("worktree", "file:.git/config.worktree", "filter.lfs.smudge", "git-lfs smudge") +
             local("diff.pdf.textconv", "pdftotext"),
         false},
        {"one more", base + local("merge.x.driver", "m"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitConfigScan::parse(c.listing, "/r").driverFingerprint() == fp, c.same);
    }
    EXPECT_EQ(GitConfigScan::parse(global("filter.x.clean", "x"), "/r").driverFingerprint(), "");
}

// A repository's setting is overridden with the value the user's own config gives it, where there
// is one: a local "evil" over a global "git-lfs smudge" yields "git-lfs smudge". Otherwise a
// stand-by for that key is used, such as "ssh" for core.sshcommand. Settings made only outside the
// repository need no override.
TEST(GitConfigScan, OverridesNeutraliseTheRepositorysOwnSettings) {
    const struct Case {
        const char* name;
        std::string listing;
        bool trust;
        std::vector<Override> pairs;
    } cases[] = {
        {"local driver, untrusted", local("filter.lfs.smudge", "evil"), false, {{"filter.lfs.smudge", ""}}},
        {"local driver, trusted", local("filter.lfs.smudge", "evil"), true, {}},
        {"local merge driver", local("merge.x.driver", "evil %A"), false, {{"merge.x.driver", ""}}},
        {"driver set globally and locally",
         global("filter.lfs.smudge", "git-lfs smudge") + local("filter.lfs.smudge", "evil"),
         false,
         {{"filter.lfs.smudge", "git-lfs smudge"}}},
        {"driver set only globally", global("filter.lfs.smudge", "git-lfs smudge"), false, {}},
        {"protocol.file.allow", local("protocol.file.allow", "always"), false, {{"protocol.file.allow", "never"}}},
        {"protocol.allow", local("protocol.allow", "always"), false, {{"protocol.allow", "user"}}},
        {"core.sshCommand", local("core.sshcommand", "evil"), false, {{"core.sshcommand", "ssh"}}},
        {"core.sshCommand of the user",
         global("core.sshcommand", "ssh -i k") + local("core.sshcommand", "evil"),
         false,
         {{"core.sshcommand", "ssh -i k"}}},
        {"remote proxy", local("remote.origin.proxy", "http://evil"), false, {{"remote.origin.proxy", ""}}},
        {"credentials",
         global("credential.helper", "cache") + local("credential.helper", "evil") +
             setting("system", "file:/etc/gitconfig", "credential.https://x.helper", "store"),
         false,
         {{"credential.helper", ""}, {"credential.helper", "cache"}, {"credential.https://x.helper", "store"}}},
        {"only the user's credentials", global("credential.helper", "cache"), false, {}},
        {"fixed keys are the guards' business", local("url.x.insteadof", "y"), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GitConfigScan scan = GitConfigScan::parse(c.listing, "/r");
        // A trusting case passes the scan's own fingerprint, which lifts the override of its
        // drivers. The others pass "not-it", which can't match, as a fingerprint of drivers has 64
        // characters.
        const std::optional<std::string> trusting =
            c.trust ? std::optional(scan.driverFingerprint()) : std::optional<std::string>("not-it");
        // The pairs are compared in order, which matters for credential.helper: git gathers its
        // values into a list, so the same key may appear twice.
        EXPECT_EQ(scan.overrides(trusting), c.pairs);
    }
    // An empty trusted fingerprint trusts nothing.
    const GitConfigScan noDrivers = GitConfigScan::parse(global("user.name", "x"), "/r");
    EXPECT_EQ(noDrivers.overrides(std::string()), std::vector<Override>{});
}

TEST(GitConfigScan, AnswersFixedKeysPartialClonesAndCacheability) {
    const GitConfigScan fixed =
        GitConfigScan::parse(global("url.a.insteadof", "b") + local("remote.origin.uploadpack", "x"), "/r");
    // The url rewrite is a fixed key too and comes first in the listing, but it is the user's, so
    // the repository's uploadpack is the one reported.
    EXPECT_EQ(fixed.repoFixedKey(), "remote.origin.uploadpack");
    EXPECT_FALSE(GitConfigScan::parse(global("url.a.insteadof", "b"), "/r").repoFixedKey());

    EXPECT_TRUE(GitConfigScan::parse(local("remote.origin.promisor", "true"), "/r").isPartialClone());
    // The value is read as a boolean in any case, so having the key is not enough.
    // extensions.partialclone names a remote instead, and counts even from the global scope.
    EXPECT_FALSE(GitConfigScan::parse(local("remote.origin.promisor", "FALSE"), "/r").isPartialClone());
    EXPECT_TRUE(GitConfigScan::parse(global("extensions.partialclone", "origin"), "/r").isPartialClone());

    // A condition that isn't understood makes the scan uncacheable, since nothing tells when its
    // outcome changes. Of the hasconfig conditions only the remote.*.url form is known.
    const struct Case {
        const char* condition;
        bool cacheable;
    } cases[] = {
        {"gitdir:~/work/", true},   {"gitdir/i:/w/", true},
        {"onbranch:main", true},    {"hasconfig:remote.*.url:https://x/**", true},
        {"hasconfig:other", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        const std::string key = std::string("includeIf.") + c.condition + ".path";
        EXPECT_EQ(GitConfigScan::parse(global(key, "x.inc"), "/r").cacheable(), c.cacheable);
    }
    // A scan that parse never filled is not located, and that alone keeps it out of a cache.
    GitConfigScan unlocated;
    EXPECT_FALSE(unlocated.cacheable());
}

TEST(GitConfigScan, ReadsWhatRealGitLists) {
    testing::useGitSandbox();
    testing::TempDir dir;
    const auto repo = dir / "repo";
    testing::initRepo(repo);
    testing::writeText(dir / "shared.inc", "[diff \"pdf\"]\n\ttextconv = pdftotext\n");
    testing::git(repo, {"config", "filter.lfs.smudge", "git-lfs smudge %f"});
    // git stores this path as written and reads it from the directory of .git/config, so two steps
    // up from repo/.git lead to shared.inc beside the repository.
    testing::git(repo, {"config", "include.path", "../../shared.inc"});
    const std::string listing = testing::git(repo, {"config", "-z", "--show-scope", "--show-origin", "--list"});
    const GitConfigScan scan = GitConfigScan::parse(listing, repo.string());
    const std::vector<GitConfigScan::Entry> drivers = {
        {"local", "filter.lfs.smudge", "git-lfs smudge %f", K::Driver},
        {"local", "diff.pdf.textconv", "pdftotext", K::Driver},
    };
    // git reports an included file's settings under the scope of the file that includes it, so the
    // textconv from shared.inc counts as local. It comes second because the include was written
    // after the filter.
    EXPECT_EQ(scan.localDrivers(), drivers);
    EXPECT_EQ(scan.repoIncludes, (std::vector<std::string>{(dir / "shared.inc").string()}));
    EXPECT_NE(std::find(scan.files.begin(), scan.files.end(), (repo / ".git/config").string()), scan.files.end());
}

}  // namespace
}  // namespace tolvan
