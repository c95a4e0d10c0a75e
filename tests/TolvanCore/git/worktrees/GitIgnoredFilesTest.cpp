/*
 * Pins the JSON text of the ignored-file and copy records, and the two path rules that decide
 * which ignored files are offered and which are suggested. Wire checks compare against exact text
 * with keys in alphabetical order, then feed in bodies that lack a required key. The rule tests
 * walk tables, with the path itself as trace text so that a failure names its row.
 */
#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"

#include <gtest/gtest.h>

#include "TolvanCore/gitactions/GitCopyIgnoredRequest.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

TEST(GitIgnoredFiles, WireText) {
    test::expectWireText(GitIgnoredFiles{"falcon", {{".env", 120, true}}, 3},
                         R"({"files":[{"path":".env","size":120,"suggested":true}],"from":"falcon","more":3})");
    test::expectRoundTrips<GitIgnoredFiles>({{"", {}, 0}, {"f", {{"a/b.local", 0, true}, {"x", 1, false}}, 0}});
    // The first body lacks `more` and the second lacks `suggested` inside its entry, so neither
    // may be read as zero or false.
    test::expectRefused<GitIgnoredFiles>(
        {R"({"files":[],"from":"f"})", R"({"files":[{"path":"a","size":1}],"from":"f","more":0})"});
}

// Empty pieces do not count towards depth: "/.env" is still top level, while "//" has no name left
// and is not offered. A deeper path needs a last name that looks like a local setting.
TEST(GitIgnoredFile, OffersTopLevelFilesAndLocalSettings) {
    const struct {
        const char* path;
        bool offered;
    } cases[] = {
        {".env", true},
        {"notes.txt", true},
        {"/.env", true},
        {"config/.env.local", true},
        {"app/settings.local", true},
        {"app/db.local.json", true},
        {"build/out.bin", false},
        {".DS_Store", false},
        {"app/.DS_Store", false},
        {"", false},
        {"//", false},
        {"a//b/.env", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GitIgnoredFile::isOffered(c.path), c.offered);
    }
}

// "local" counts only after a dot, so "db.local.json" matches and "local.txt" does not.
TEST(GitIgnoredFile, SuggestsLocalSettings) {
    const struct {
        const char* name;
        bool suggested;
    } cases[] = {
        {".env.production", true}, {"settings.local", true}, {"db.local.json", true},
        {"notes.txt", false},      {"local.txt", false},     {"env", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitIgnoredFile::isSuggested(c.name), c.suggested);
    }
}

TEST(GitCopyIgnored, WireTexts) {
    EXPECT_EQ(encodeJson(GitCopyIgnoredRequest{{".env", "a/b"}}), R"({"paths":[".env","a/b"]})");
    test::expectRefused<GitCopyIgnoredRequest>({"{}"});
    test::expectWireText(GitCopyIgnoredResult{{".env"}, {{"big.db", "it is larger than 100 MB"}}},
                         R"({"copied":[".env"],"skipped":[{"path":"big.db","reason":"it is larger than 100 MB"}]})");
    test::expectRoundTrips<GitCopyIgnoredResult>({{{}, {}}});
    test::expectRefused<GitCopyIgnoredResult>({R"({"copied":[]})", R"({"copied":[],"skipped":[{"path":"p"}]})"});
}

}  // namespace
}  // namespace tolvan
