/*
 * Checks the state behind a merge: a session turns each chunk of a merge result into a part with
 * an id, a pick, a text and a line-end flag, and joins the part texts into the result. choose()
 * and setText() change one part by id, move() steps the current conflict, and canApply() turns
 * true once no conflict is open. Sessions come either from a real three-way merge or from chunks
 * given directly. Signal spies check that partsChanged and currentChanged fire only on a real
 * change.
 */
#include "TolvanUI/models/merge/FileMergeSession.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace tolvan::ui::testing {
namespace {

using Pick = FileMergeSession::Pick;
using Lines = TextMerge::Lines;

// Three labels for mine, then three for theirs. The disk session's labels at the end of these
// tests follow the same order, with the detail text second in each group.
FileMergeSession::Labels sessionTestGitLabels() { return {"Ours", "main", "Ours", "Theirs", "feature", "Theirs"}; }

std::unique_ptr<FileMergeSession> sessionTestMerge(const char* base, const char* mine, const char* theirs) {
    // The first argument is the disk change. A plain merge has none, so change() stays empty for
    // these sessions.
    return std::make_unique<FileMergeSession>(std::nullopt, sessionTestGitLabels(),
                                              TextMerge::merge(base, mine, theirs));
}

// A session over chunks given directly, for shapes a real merge cannot make.
std::unique_ptr<FileMergeSession> sessionTestChunks(std::vector<TextMerge::Chunk> chunks) {
    return std::make_unique<FileMergeSession>(std::nullopt, sessionTestGitLabels(),
                                              TextMerge::Result(std::move(chunks)));
}

TextMerge::Chunk sessionTestConflict(Lines mine, Lines theirs) {
    // The base is one fixed line that no test here uses as a side, so base text leaking into a
    // part would show up in the comparison.
    return TextMerge::Chunk::conflict({{"base\n"}, std::move(mine), std::move(theirs)});
}

// One letter per part: C for clean, O for an open conflict; then its text
// and whether typed text would get a line break.
std::string sessionTestShape(const FileMergeSession& session) {
    std::string out;
    for (const FileMergeSession::Part& p : session.parts()) {
        // A "?" stands for a pick that a fresh part must not have: a conflict that is not open, or
        // a clean part that is not Yours. No expected shape contains one, so it fails the
        // comparison.
        out += p.isConflict() ? (p.pick == Pick::Open ? "O" : "?") : (p.pick == Pick::Yours ? "C" : "?");
        // Each part ends with a space, the last one too, which is why the expected shapes have a
        // trailing space.
        out += "[" + p.text.toStdString() + "]" + (p.endsLine ? "\\n" : "") + " ";
    }
    return out;
}

// An open conflict holds no text, so the result simply skips it: A, b, C against X, b, Z gives
// just "b\n". The current conflict starts as the first conflict's part id, which need not be 0,
// and is unset when there is none.
TEST(FileMergeSession, BuildsOnePartPerChunkWithTheFirstConflictCurrent) {
    const struct Case {
        const char* name;
        const char* base;
        const char* mine;
        const char* theirs;
        std::string shape;
        std::optional<int> current;
        std::vector<int> conflicts;
        const char* openResult;  // the result while every conflict is open
    } cases[] = {
        {"no conflict: one side's change is clean",
         "a\nb\nc\n",
         "a\nB\nc\n",
         "a\nb\nc\n",
         "C[a\nB\nc\n]\\n ",
         std::nullopt,
         {},
         "a\nB\nc\n"},
        {"conflict at the file's start",
         "a\nb\nc\n",
         "A\nb\nc\n",
         "X\nb\nc\n",
         "O[]\\n C[b\nc\n]\\n ",
         0,
         {0},
         "b\nc\n"},
        {"conflict at the end without a final break",
         "a\nb\nc",
         "a\nb\nC",
         "a\nb\nD",
         "C[a\nb\n]\\n O[] ",
         1,
         {1},
         "a\nb\n"},
        {"mine deleted the end, theirs changed it", "a\nb", "a\n", "a\nB", "C[a\n]\\n O[] ", 1, {1}, "a\n"},
        {"two conflicts around a clean line",
         "a\nb\nc\n",
         "A\nb\nC\n",
         "X\nb\nZ\n",
         "O[]\\n C[b\n]\\n O[]\\n ",
         0,
         {0, 2},
         "b\n"},
        {"carriage returns are part of the lines",
         "a\r\nb\r\n",
         "a\r\nB\r\n",
         "a\r\nX\r\n",
         "C[a\r\n]\\n O[]\\n ",
         1,
         {1},
         "a\r\n"},
        {"an empty result", "", "", "", "", std::nullopt, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = sessionTestMerge(c.base, c.mine, c.theirs);
        EXPECT_EQ(sessionTestShape(*session), c.shape);
        EXPECT_EQ(session->current(), c.current);
        EXPECT_EQ(session->conflictIDs(), c.conflicts);
        EXPECT_EQ(session->openCount(), static_cast<int>(c.conflicts.size()));
        EXPECT_EQ(session->canApply(), c.conflicts.empty());
        EXPECT_EQ(session->resultText().toStdString(), c.openResult);
        // Ids equal positions in parts(), clean parts included. The other tests rely on this when
        // they pass an id to choose() or setText() and read the same index back.
        for (std::size_t i = 0; i < session->parts().size(); ++i) EXPECT_EQ(session->parts()[i].id, int(i));
    }
}

// The last line of mine decides whether the part ends a line. Theirs is asked only when mine has
// no lines, and with both empty the answer is true.
TEST(FileMergeSession, ConflictEndsLineFollowsMineThenTheirs) {
    const struct Case {
        const char* name;
        Lines mine;
        Lines theirs;
        bool endsLine;
    } cases[] = {
        {"mine ends with a break", {"a\n"}, {"b"}, true},
        {"mine lacks a final break", {"a\n", "b"}, {"c\n"}, false},
        {"mine empty, theirs decides", {}, {"c"}, false},
        {"both empty", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = sessionTestChunks({sessionTestConflict(c.mine, c.theirs)});
        EXPECT_EQ(session->parts()[0].endsLine, c.endsLine);
    }
}

// Both puts mine before theirs and adds a break between them only when mine lacks one and theirs
// has lines. Mine "a" with theirs "b\n" becomes "a\nb\n"; without the added break the two lines
// would run together as "ab\n".
TEST(FileMergeSession, ChoosingSetsTheTextByPick) {
    const struct Case {
        const char* name;
        Lines mine;
        Lines theirs;
        Pick pick;
        const char* text;
    } cases[] = {
        {"yours", {"a\n", "b\n"}, {"x\n"}, Pick::Yours, "a\nb\n"},
        {"disk", {"a\n"}, {"x\n", "y"}, Pick::Disk, "x\ny"},
        {"both, mine without a break", {"a"}, {"b\n"}, Pick::Both, "a\nb\n"},
        {"both, mine with a break", {"a\n"}, {"b"}, Pick::Both, "a\nb"},
        {"both, mine empty", {}, {"b\n"}, Pick::Both, "b\n"},
        {"both, theirs empty adds no break", {"a"}, {}, Pick::Both, "a"},
        {"both sides empty, yours", {}, {}, Pick::Yours, ""},
        {"both sides empty, disk", {}, {}, Pick::Disk, ""},
        {"open empties", {"a\n"}, {"b\n"}, Pick::Open, ""},
        {"carriage returns kept", {"a\r\n"}, {"b\r\n"}, Pick::Both, "a\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A clean part goes first, so the conflict has id 1 and the result check also proves that
        // choosing leaves the neighbouring text alone.
        const auto session =
            sessionTestChunks({TextMerge::Chunk::clean({"top\n"}), sessionTestConflict(c.mine, c.theirs)});
        session->choose(c.pick, 1);
        EXPECT_EQ(session->parts()[1].pick, c.pick);
        EXPECT_EQ(session->parts()[1].text.toStdString(), c.text);
        EXPECT_EQ(session->resultText().toStdString(), std::string("top\n") + c.text);
    }
}

// The edited text comes without the part's final break, and the session adds it when endsLine is
// set: "b\nc" is stored as "b\nc\n". Emptied text gets no break, so no blank line is left behind,
// yet the conflict counts as settled.
TEST(FileMergeSession, TypedTextGetsTheBreakItsPartEndsWith) {
    const struct Case {
        const char* name;
        TextMerge::Chunk chunk;
        std::optional<Pick> before;  // a pick taken before typing
        QString edited;
        Pick pick;
        const char* text;
        bool notified;
    } cases[] = {
        {"a letter into a conflict ending a line",
         sessionTestConflict({"a\n"}, {"b\n"}),
         {},
         "x",
         Pick::Typed,
         "x\n",
         true},
        {"a conflict at the end without a final break",
         sessionTestConflict({"a"}, {"b"}),
         {},
         "x",
         Pick::Typed,
         "x",
         true},
        {"emptying settles with nothing", sessionTestConflict({"a\n"}, {"b\n"}), Pick::Yours, "", Pick::Typed, "",
         true},
        {"typing over a taken side", sessionTestConflict({"a\n"}, {"b\n"}), Pick::Disk, "b\nc", Pick::Typed, "b\nc\n",
         true},
        {"an unchanged edit changes nothing", sessionTestConflict({"a\n"}, {"b\n"}), Pick::Yours, "a", Pick::Yours,
         "a\n", false},
        {"a clean part keeps its pick",
         TextMerge::Chunk::clean({"a\n", "b\n"}),
         {},
         "a\nz",
         Pick::Yours,
         "a\nz\n",
         true},
        {"a clean end without a break", TextMerge::Chunk::clean({"a\n", "b"}), {}, "a\nbc", Pick::Yours, "a\nbc", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = sessionTestChunks({c.chunk});
        if (c.before) session->choose(*c.before, 0);
        const int openBefore = session->openCount();
        const std::optional<int> currentBefore = session->current();
        // The spies start after the optional first pick, so they count only what setText() sends.
        QSignalSpy parts(session.get(), &FileMergeSession::partsChanged);
        QSignalSpy current(session.get(), &FileMergeSession::currentChanged);
        // For the unchanged row, "a" plus the part's break equals the stored "a\n". Nothing is
        // sent and the pick stays Yours instead of turning into Typed.
        session->setText(c.edited, 0);
        EXPECT_EQ(session->parts()[0].pick, c.pick);
        EXPECT_EQ(session->parts()[0].text.toStdString(), c.text);
        EXPECT_EQ(parts.count(), c.notified ? 1 : 0);
        EXPECT_EQ(current.count(), 0);
        EXPECT_EQ(session->current(), currentBefore);
        // Any row with a conflict ends with none open: either the typing settles it or the earlier
        // pick already had. Clean parts never count as open.
        EXPECT_EQ(session->openCount(), c.chunk.isConflict() ? 0 : openBefore);
    }
}

// Typing replaces only the part's text. The chunk's sides survive it, so a later pick can bring
// back "a\n" in place of "typed\n".
TEST(FileMergeSession, TakingASideReplacesTypedText) {
    const auto session = sessionTestChunks({sessionTestConflict({"a\n"}, {"b\n"})});
    session->setText("typed", 0);
    ASSERT_EQ(session->parts()[0].pick, Pick::Typed);
    session->choose(Pick::Yours, 0);
    EXPECT_EQ(session->parts()[0].pick, Pick::Yours);
    EXPECT_EQ(session->parts()[0].text, "a\n");
}

// The merge gives conflicts 0 and 2 around clean part 1. Choosing on the clean part is ignored
// without a signal, while choosing on a conflict also moves the current one there.
TEST(FileMergeSession, ChoosingMakesTheConflictCurrentAndLeavesCleanPartsAlone) {
    const auto session = sessionTestMerge("a\nb\nc\n", "A\nb\nC\n", "X\nb\nZ\n");
    ASSERT_EQ(session->conflictIDs(), (std::vector<int>{0, 2}));
    QSignalSpy parts(session.get(), &FileMergeSession::partsChanged);
    QSignalSpy current(session.get(), &FileMergeSession::currentChanged);

    session->choose(Pick::Disk, 1);  // clean
    EXPECT_EQ(parts.count(), 0);
    EXPECT_EQ(session->current(), 0);
    EXPECT_EQ(session->parts()[1].pick, Pick::Yours);

    session->choose(Pick::Disk, 2);
    EXPECT_EQ(session->current(), 2);
    EXPECT_EQ(current.count(), 1);
    session->choose(Pick::Both, 2);  // already current: nobody is told again
    EXPECT_EQ(current.count(), 1);
    // This stops the test if a signal is absent, because the next line reads the second one. Its
    // first argument is the id of the changed part.
    ASSERT_EQ(parts.count(), 2);
    EXPECT_EQ(parts.at(1).at(0).toInt(), 2);
    EXPECT_EQ(session->openCount(), 1);
    EXPECT_FALSE(session->canApply());

    session->choose(Pick::Yours, 0);
    EXPECT_TRUE(session->canApply());
    // Part 0 gives "A\n", the clean part "b\n", and part 2, picked as Both, gives "C\n" followed
    // by "Z\n".
    EXPECT_EQ(session->resultText().toStdString(), "A\nb\nC\nZ\n");
}

TEST(FileMergeSession, PreviousAndNextWrapAround) {
    // Conflicts at ids 1, 3 and 5, between clean parts.
    std::vector<TextMerge::Chunk> chunks;
    // Odd positions become conflicts and even ones clean parts, so each step has to pass over a
    // clean part: next from 1 is 3, not 2.
    for (int i = 0; i < 6; ++i)
        chunks.push_back(i % 2 ? sessionTestConflict({"m\n"}, {"t\n"})
                               : TextMerge::Chunk::clean({"c" + std::to_string(i) + "\n"}));
    const struct Case {
        const char* name;
        std::optional<int> current;  // a conflict settled first, which makes it current
        int step;
        int expected;
    } cases[] = {
        {"next from the last goes to the first", 5, +1, 1},
        {"previous from the first goes to the last", 1, -1, 5},
        {"next", 1, +1, 3},
        {"previous", 5, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = sessionTestChunks(chunks);
        ASSERT_EQ(session->current(), 1);
        // choose() serves here only to place the starting point, since a fresh session begins at
        // conflict 1.
        if (c.current) session->choose(Pick::Yours, *c.current);
        session->move(c.step);
        EXPECT_EQ(session->current(), c.expected);
    }

    // With no conflict to step to, moving either way must leave the current one unset and send
    // nothing.
    const auto none = sessionTestChunks({TextMerge::Chunk::clean({"a\n"})});
    QSignalSpy current(none.get(), &FileMergeSession::currentChanged);
    none->move(+1);
    none->move(-1);
    EXPECT_EQ(none->current(), std::nullopt);
    EXPECT_EQ(current.count(), 0);
}

TEST(FileMergeSession, DiskSessionsKeepTheChangeAndNameTheModificationTime) {
    const struct Case {
        const char* name;
        std::optional<Timestamp> modified;
        const char* detail;
    } cases[] = {
        {"a modification time of day", Timestamp::fromMillis(1'741'100'767'000), "Modified 3:06 PM"},
        {"no modification time", std::nullopt, "Now"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileDiskChange change;
        change.file.path = "src/a.txt";
        change.file.text = "a\nX\n";
        change.file.modified = c.modified;
        change.disk = "a\nX\n";
        change.mine = "a\nM\n";
        // Both sides change the second line differently, so "a\n" is clean part 0 and the conflict
        // is part 1. The same result is kept in the change and passed to the session.
        change.result = TextMerge::merge("a\nb\n", "a\nM\n", "a\nX\n");
        const auto session = FileMergeSession::labelsForDisk(change, change.result);
        // The value is dereferenced next, so an empty change has to end the test here.
        ASSERT_TRUE(session->change().has_value());
        EXPECT_EQ(*session->change(), change);
        const FileMergeSession::Labels expected{"Yours", "Unsaved in the card", "Yours", "On Disk", c.detail, "Disk"};
        EXPECT_EQ(session->labels(), expected);
        EXPECT_EQ(session->conflictIDs(), (std::vector<int>{1}));
    }
    EXPECT_FALSE(sessionTestMerge("a\n", "b\n", "c\n")->change().has_value());
}

}  // namespace
}  // namespace tolvan::ui::testing
