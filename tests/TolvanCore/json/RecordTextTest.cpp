/*
 * Compares two ways of writing a record as JSON: text appended directly, and a dump of the
 * record's Json value. The dump serves as the reference, so no expected strings are kept here.
 * Status records are also checked in parts, which are joined and held against the same dump. The
 * inputs concentrate on escapes, broken UTF-8, absent members and lists long enough to be split.
 */
#include "TolvanCore/json/RecordText.h"

#include <thread>

#include <gtest/gtest.h>

#include "TolvanCore/git/log/GitLogResponse.h"
#include "TolvanCore/git/status/GitStatus.h"

namespace tolvan {
namespace {

// The directly written text must be the very text a dump of the record's
// value gives: peers and the in-process client read both, and key order,
// absent optionals and text escapes are where a second writer drifts.
template <class Record>
void expectSameTextAsDump(const Record& record) {
    std::string text;
    appendJsonText(text, record);
    EXPECT_EQ(text, compactJson(Json(record)));
}

// A status's text in parts, sent one after another, is the same text.
std::size_t expectSamePartedText(const GitStatus& status) {
    const std::vector<std::string> parts = jsonTextParts(status);
    std::string joined;
    for (const std::string& part : parts) joined += part;
    EXPECT_EQ(joined, compactJson(Json(status)));
    // The count goes back to the caller because the right number depends on the list's length: one
    // for a short list, several for a long one.
    return parts.size();
}

TEST(RecordText, StatusTextIsTheDumpedValue) {
    // Designated initializers must follow the order in which the members are declared, and members
    // left out keep their defaults. The tab and quotes in the old path need escaping.
    const GitStatusEntry renamed{.path = "src/new name.c",
                                 .oldPath = "src/old\t\"name\".c",
                                 .staged = GitFileChange::Status::Renamed,
                                 .unstaged = GitFileChange::Status::Modified};
    const GitStatusEntry untracked{.path = "caf\xC3\xA9/\xE2\x82\xAC.txt", .untracked = true};
    // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte character that the following space
    // breaks off. A control byte and a backslash follow. When editing such literals, note that a
    // hex escape swallows any hex digits after it.
    const GitStatusEntry conflicted{.path = "bad \xFF\xC3 bytes\x01\\", .conflicted = true};
    const GitStatusEntry deleted{.path = "gone.txt",
                                 .unstaged = GitFileChange::Status::Modified,
                                 .conflicted = true,
                                 .conflict = GitConflictKind::DeletedByThem};
    // The full case sets behind to 0, localDriversOff to false and nestedRepos to an empty list:
    // values that a writer could mistake for absent and drop.
    const struct {
        const char* what;
        GitStatus status;
    } cases[] = {
        {"nothing known", GitStatus{}},
        {"a clean branch", GitStatus{.branch = "main", .head = std::string(40, 'a')}},
        {"every member", GitStatus{.branch = "feature",
                                   .head = std::string(40, 'b'),
                                   .upstream = "origin/feature",
                                   .ahead = 3,
                                   .behind = 0,
                                   .entries = {renamed, untracked, conflicted, deleted},
                                   .operation = GitOperation::CherryPick,
                                   .localDriversOff = false,
                                   .nestedRepos = std::vector<std::string>{},
                                   .detachedAt = "v3.0.0",
                                   .detachedFrom = "origin/main",
                                   .editStop = std::string(40, 'c')}},
        {"every kind of change on either side",
         GitStatus{.entries = {{.path = "a", .staged = GitFileChange::Status::Added},
                               {.path = "d", .unstaged = GitFileChange::Status::Deleted},
                               {.path = "c", .oldPath = "b", .staged = GitFileChange::Status::Copied},
                               {.path = "t",
                                .staged = GitFileChange::Status::TypeChanged,
                                .unstaged = GitFileChange::Status::TypeChanged}}}},
        {"nested repositories and a negative count",
         GitStatus{.ahead = -1, .nestedRepos = std::vector<std::string>{"vendor/lib", "tools/x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectSameTextAsDump(c.status);
        EXPECT_EQ(expectSamePartedText(c.status), 1u);
    }
}

// A long list's parted text is written on several threads: the parts must
// break between entries in list order, whatever the count per part, with the
// members before and after the list at either end.
TEST(RecordText, LongStatusTextIsTheDumpedValue) {
    const GitStatusEntry kinds[] = {
        {.path = "src/new name.c", .oldPath = "src/old\t\"name\".c", .staged = GitFileChange::Status::Renamed},
        {.path = "caf\xC3\xA9/\xE2\x82\xAC.txt", .untracked = true},
        {.path = "bad \xFF\xC3 bytes\x01\\", .conflicted = true},
        {.path = "added.txt", .conflicted = true, .conflict = GitConflictKind::AddedByUs},
        {.path = "m", .unstaged = GitFileChange::Status::Modified},
    };
    // From 20,000 entries on, more than one part is expected; 19,999 sits just below, where only
    // the text is compared. The two larger counts are odd, so they do not divide evenly into two,
    // four or eight parts.
    for (const std::size_t count : {19'999, 20'000, 80'001, 100'003}) {
        SCOPED_TRACE(count);
        GitStatus status{.branch = "main", .ahead = 2, .operation = GitOperation::Merge};
        for (std::size_t i = 0; i < count; ++i) {
            GitStatusEntry entry = kinds[i % std::size(kinds)];
            // The index makes each path distinct. Entries 4 and 9 share a kind and become "m4" and
            // "m9"; without the number, swapping them would leave the text unchanged and go
            // unnoticed.
            entry.path += std::to_string(i);
            status.entries.push_back(std::move(entry));
        }
        expectSameTextAsDump(status);
        const std::size_t parts = expectSamePartedText(status);
        // hardware_concurrency may return 0 when the number is unknown. Then, as on a single core,
        // no split is demanded, but the joined text has still been compared.
        if (count >= 20'000 && std::thread::hardware_concurrency() > 1) {
            EXPECT_GT(parts, 1u);
        }
    }
}

TEST(RecordText, LogTextIsTheDumpedValue) {
    // The subject holds the DEL byte, which JSON lets stand unescaped, and the author has quotes
    // beside a three-byte character; both writers must make the same choice for each.
    const GitCommit root{.hash = std::string(40, 'c'),
                         .shortHash = "ccccccc",
                         .author = "Ann \"A\" O\xE2\x80\x99Neil",
                         .email = "ann@example.invalid",
                         .date = "2026-01-02T03:04:05+00:00",
                         .subject = "first\x7F line",
                         .parents = std::vector<std::string>{}};
    GitCommit merge = root;
    merge.hash = std::string(40, 'd');
    merge.parents = std::vector<std::string>{std::string(40, 'c'), std::string(40, 'e')};
    GitCommit unknownParents = root;
    // An empty parents list, as in root, and no list at all are different states, and the log text
    // has to agree with the dump for both.
    unknownParents.parents.reset();
    expectSameTextAsDump(GitLogResponse{.ref = "HEAD", .commits = {}});
    expectSameTextAsDump(GitLogResponse{.ref = "refs/heads/main", .commits = {root, merge, unknownParents}});
}

}  // namespace
}  // namespace tolvan
