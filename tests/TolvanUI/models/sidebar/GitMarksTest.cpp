/*
 * Checks how a Git status becomes the marks, counts and colours of sidebar rows. Entries are built
 * by two small helpers and handed to GitMarks, which is then asked about single files, about
 * folders, or told to write its marks into a row. Two rules run through the cases: conflict is
 * stronger than modified and modified stronger than added, and a path lies in a folder only if the
 * folder's name ends at a slash. The wording of counts in other sidebar places is checked at the
 * end.
 */
#include "TolvanUI/models/sidebar/GitMarks.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/sidebar/SidebarCount.h"
#include "TolvanUI/models/sidebar/SidebarRow.h"

namespace tolvan::ui {
namespace {

using Change = GitFileChange::Status;
using State = GitMarks::State;

// The staged change comes before the unstaged one, and both have the same type, so swapped
// arguments would compile and test something else.
GitStatusEntry gitMarksEntry(std::string path, std::optional<Change> staged, std::optional<Change> unstaged,
                             bool untracked = false, bool conflicted = false) {
    GitStatusEntry e;
    e.path = std::move(path);
    e.staged = staged;
    e.unstaged = unstaged;
    e.untracked = untracked;
    e.conflicted = conflicted;
    return e;
}

GitStatus gitMarksStatus(std::vector<GitStatusEntry> entries) {
    GitStatus s;
    s.entries = std::move(entries);
    return s;
}

// The order of precedence is conflict, then untracked, then the staged and unstaged changes. A
// file staged as added stays Added when edited afterwards, but becomes Modified when it is then
// deleted or changes type in the working tree.
TEST(GitMarks, EachEntryTakesTheMarkItsChangesGive) {
    const struct Case {
        const char* name;
        GitStatusEntry entry;
        State want;
    } cases[] = {
        {"untracked", gitMarksEntry("a", std::nullopt, std::nullopt, true), State::Added},
        {"working tree only", gitMarksEntry("a", std::nullopt, Change::Modified), State::Modified},
        {"deleted in the working tree", gitMarksEntry("a", std::nullopt, Change::Deleted), State::Modified},
        {"staged as added", gitMarksEntry("a", Change::Added, std::nullopt), State::Added},
        {"added, then edited", gitMarksEntry("a", Change::Added, Change::Modified), State::Added},
        {"added, then deleted", gitMarksEntry("a", Change::Added, Change::Deleted), State::Modified},
        {"added, then its type changed", gitMarksEntry("a", Change::Added, Change::TypeChanged), State::Modified},
        {"staged rename", gitMarksEntry("a", Change::Renamed, std::nullopt), State::Modified},
        {"staged deletion", gitMarksEntry("a", Change::Deleted, std::nullopt), State::Modified},
        {"conflict wins over all", gitMarksEntry("a", Change::Added, std::nullopt, true, true), State::Conflict},
        {"untracked wins over staged", gitMarksEntry("a", Change::Modified, std::nullopt, true), State::Added},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitMarks::markOf(c.entry), c.want);
    }
}

TEST(GitMarks, WithoutAStatusNothingIsMarked) {
    const GitMarks marks(std::nullopt);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(marks.state("a.txt"), std::nullopt);
    // The empty path asks for the root's own badge. With nothing to count the answer is no badge,
    // not one reading 0.
    EXPECT_EQ(marks.badge(""), std::nullopt);
    EXPECT_TRUE(GitMarks(gitMarksStatus({})).empty());
}

TEST(GitMarks, AFileTakesTheStrongestOfItsOwnMarkAndThoseOfFoldersHoldingIt) {
    // A trailing slash makes an entry a folder whose mark reaches everything below it: "new/"
    // marks new/deep/file.txt but not newer/file.txt. "docs" has no slash and so marks one file.
    // In both/, x.txt has a conflict of its own that beats the folder's Added, while y.txt has
    // only the folder's.
    const GitMarks marks(gitMarksStatus({
        gitMarksEntry("src/main.cpp", std::nullopt, Change::Modified),
        gitMarksEntry("new/", std::nullopt, std::nullopt, true),
        gitMarksEntry("both/", std::nullopt, std::nullopt, true),
        gitMarksEntry("both/x.txt", std::nullopt, std::nullopt, false, true),
        gitMarksEntry("docs", std::nullopt, Change::Modified),
    }));
    const struct Case {
        const char* path;
        std::optional<State> want;
    } cases[] = {
        {"src/main.cpp", State::Modified},
        {"src/other.cpp", std::nullopt},
        {"new/deep/file.txt", State::Added},
        {"both/x.txt", State::Conflict},
        {"both/y.txt", State::Added},
        // A marked file is no folder: what lies beside its name stays unmarked.
        {"docs/readme.md", std::nullopt},
        {"newer/file.txt", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(marks.state(c.path), c.want);
    }
}

TEST(GitMarks, AFolderCountsTheMarksBelowItInTheStrongestColour) {
    // Traced by folder: src/lib holds b.cpp and vendor/, which makes 2, both added. src has those
    // and a.cpp, which makes 3 and turns the colour to modified. The root has all 5, with the
    // conflict from srcs on top. That conflict must not reach src, and "sr" matches nothing
    // although several paths begin with it.
    const GitMarks marks(gitMarksStatus({
        gitMarksEntry("src/a.cpp", std::nullopt, Change::Modified),
        gitMarksEntry("src/lib/b.cpp", std::nullopt, std::nullopt, true),
        gitMarksEntry("src/lib/vendor/", std::nullopt, std::nullopt, true),
        gitMarksEntry("srcs/c.cpp", std::nullopt, std::nullopt, false, true),
        gitMarksEntry("top.txt", Change::Added, std::nullopt),
    }));
    const struct Case {
        const char* folder;
        std::optional<GitMarks::Badge> want;
    } cases[] = {
        {"", GitMarks::Badge{5, State::Conflict}},
        {"src", GitMarks::Badge{3, State::Modified}},
        {"src/lib", GitMarks::Badge{2, State::Added}},
        // The untracked folder's one entry counts once, in itself too.
        {"src/lib/vendor", GitMarks::Badge{1, State::Added}},
        // A sibling whose name merely begins the same is not below it.
        {"srcs", GitMarks::Badge{1, State::Conflict}},
        {"docs", std::nullopt},
        {"sr", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(marks.badge(c.folder), c.want);
    }
}

TEST(GitMarks, BadgesAndMarksSpeakPlainly) {
    // Only a count of one takes the singular. The state plays no part in the wording; it decides
    // the colour.
    EXPECT_EQ((GitMarks::Badge{1, State::Added}.help()), QStringLiteral("1 change"));
    EXPECT_EQ((GitMarks::Badge{7, State::Added}.help()), QStringLiteral("7 changes"));
    EXPECT_EQ((GitMarks::Badge{7, State::Added}.text()), QStringLiteral("7"));
    EXPECT_EQ(GitMarks::word(State::Conflict), QStringLiteral("Conflict"));
    // Asked for directly, an unmarked name has a colour of its own, Ink. A row without a mark
    // keeps its title role unset instead.
    EXPECT_EQ(GitMarks::nameRole(std::nullopt), PaletteRole::Ink);
    EXPECT_EQ(GitMarks::nameRole(State::Added), PaletteRole::Green);
    EXPECT_EQ(GitMarks::nameRole(State::Modified), PaletteRole::Orange);
    EXPECT_EQ(GitMarks::nameRole(State::Conflict), PaletteRole::Red);
}

TEST(GitMarks, RowsTakeTheirMarksAndUnmarkedRowsStayAsTheyWere) {
    const GitMarks marks(gitMarksStatus({gitMarksEntry("src/a.cpp", std::nullopt, std::nullopt, false, true)}));
    SidebarRow file;
    // Set before the call, because markFile adds the mark's word to the help that is already
    // there.
    file.help = QStringLiteral("src/a.cpp");
    marks.markFile(file, "src/a.cpp");
    EXPECT_EQ(file.titleRole, PaletteRole::Red);
    EXPECT_EQ(file.help, QStringLiteral("src/a.cpp · Conflict"));

    SidebarRow folder;
    marks.markFolder(folder, "src");
    EXPECT_EQ(folder.trailing, SidebarRow::Trailing::Count);
    EXPECT_EQ(folder.trailingText, QStringLiteral("1"));
    EXPECT_EQ(folder.trailingRole, PaletteRole::Red);
    EXPECT_EQ(folder.trailingHelp, QStringLiteral("1 change"));

    SidebarRow plain;
    plain.help = QStringLiteral("b.txt");
    // A copy of the whole row, so the comparison below also catches a change to a field this test
    // does not name. Both calls run on the same row, and neither path has a mark.
    const SidebarRow before = plain;
    marks.markFile(plain, "b.txt");
    marks.markFolder(plain, "docs");
    EXPECT_EQ(plain, before);
}

TEST(SidebarCount, CountsReadAsNoneOrTheNumberAndThePlainPlural) {
    const struct Case {
        // Zero drops the noun altogether, one keeps it as given, and larger counts add an "s": 12
        // gives "12 workspaces".
        std::int64_t count;
        const char* want;
    } cases[] = {{0, "None"}, {1, "1 workspace"}, {2, "2 workspaces"}, {12, "12 workspaces"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(countText(c.count, QStringLiteral("workspace")), QString::fromLatin1(c.want));
    }
    EXPECT_EQ(countText(0, QStringLiteral("service")), QStringLiteral("None"));
}

}  // namespace
}  // namespace tolvan::ui
