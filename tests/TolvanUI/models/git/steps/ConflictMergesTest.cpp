/*
 * Takes a conflicted file from opening its merge window to writing and resolving it, with a faked
 * client answering for the box. Opening fetches the conflict's versions and, if they can be merged
 * as text, reads the file on disk for its etag. Applying writes the session's result under that
 * etag and then marks the conflict resolved, and only when both succeed does the window close. The
 * open window lives in the shared questions, so the tests check there for errors, a newer etag or
 * a replacement.
 */
#include "TolvanUI/models/git/steps/ConflictMerges.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/merge/FileMergeSession.h"
#include "tests/TolvanUI/models/git/steps/GitStepFixture.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

// A missing version is not the same as an empty one: no text on a side means the file was deleted
// there, and no base means there is no common ancestor to merge from.
GitConflict mergeConflict(std::optional<std::string> base, std::optional<std::string> ours,
                          std::optional<std::string> theirs, bool binary = false) {
    GitConflict conflict;
    conflict.path = "src/app.txt";
    conflict.base = std::move(base);
    conflict.ours = std::move(ours);
    conflict.theirs = std::move(theirs);
    conflict.oursLabel = "main";
    conflict.theirsLabel = "feature";
    conflict.binary = binary;
    return conflict;
}

FileContent diskFile(std::string text, std::string etag) {
    FileContent file;
    file.root = "shop";
    file.path = "src/app.txt";
    file.text = std::move(text);
    file.etag = std::move(etag);
    return file;
}

WriteFileResult writtenAs(std::string etag) {
    WriteFileResult result;
    result.etag = std::move(etag);
    return result;
}

// What the disk holds while a conflict is untouched. Text without these markers is taken as a sign
// that somebody has already edited it.
const char* kMarked = "a\n<<<<<<< HEAD\nb\n=======\nc\n>>>>>>> feature\n";

// In the clean case ours changes the first line of "a b c" and theirs the last, so the window
// opens on "A b C" with nothing to choose. A deleted side or binary content cannot be merged line
// by line and leads to the question of which side to keep.
TEST(ConflictMerges, OpeningMergesTheThreeVersionsOrAsksForASide) {
    struct Case {
        const char* what;
        GitConflict conflict;
        std::string disk;
        bool window;
        bool sideQuestion;
        std::string opened;
        // Set when the disk text has no conflict markers left, as with "b\n". The window still
        // opens on the merge of the versions, but tells the user about it.
        bool note;
    };
    const Case cases[] = {
        {"clean three-way", mergeConflict("a\nb\nc\n", "A\nb\nc\n", "a\nb\nC\n"), kMarked, true, false, "A\nb\nC\n",
         false},
        {"no base merges from empty text", mergeConflict(std::nullopt, "x\n", "x\n"), kMarked, true, false, "x\n",
         false},
        {"markers gone on disk", mergeConflict("a\n", "b\n", "b\n"), "b\n", true, false, "b\n", true},
        {"deleted on their side", mergeConflict("a\n", "b\n", std::nullopt), kMarked, false, true, "", false},
        {"binary", mergeConflict(std::nullopt, "", "", true), kMarked, false, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        h.client->answer("conflict", c.conflict);
        h.client->answer("readFile", diskFile(c.disk, "e1"));
        h.run(parts->gitSteps().conflictMerges().openConflictMerge("shop", "src/app.txt"));
        const auto& merge = parts->gitSteps().questions().conflictMerge();
        EXPECT_EQ(merge.has_value(), c.window);
        EXPECT_EQ(parts->gitSteps().questions().conflictPick().has_value(), c.sideQuestion);
        // The choice between window and side question is made from the conflict alone, so the disk
        // is not read when a side has to be picked.
        EXPECT_EQ(h.client->callCount("readFile"), c.window ? 1u : 0u);
        if (!merge) continue;
        EXPECT_EQ(merge->opened, c.opened);
        EXPECT_EQ(merge->etag, std::optional<std::string>("e1"));
        EXPECT_EQ(merge->session->labels().leftDetail, QStringLiteral("main"));
        EXPECT_EQ(merge->session->labels().right, QStringLiteral("Theirs"));
        EXPECT_EQ(merge->diskNote.has_value(), c.note);
    }
}

TEST(ConflictMerges, ApplyWritesWithTheEtagResolvesAndCloses) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    h.client->answer("conflict", mergeConflict("a\n", "b\n", "a\nc\n"));
    h.client->answer("readFile", diskFile(kMarked, "e1"));
    ConflictMerges& merges = parts->gitSteps().conflictMerges();
    h.run(merges.openConflictMerge("shop", "src/app.txt"));
    ASSERT_TRUE(parts->gitSteps().questions().conflictMerge());
    // A copy, because the stored window is gone after a successful apply while its session is
    // still needed to compare the written text.
    const ConflictMerge shown = *parts->gitSteps().questions().conflictMerge();
    // Both sides changed the text after the same base, so a conflict is open. It has to be settled
    // before applying.
    shown.session->choose(FileMergeSession::Pick::Both, shown.session->conflictIDs().front());
    h.client->answer("writeFile", writtenAs("e2"));
    h.client->answer("resolveConflict", stepResult(""));
    h.run(merges.applyConflictMerge(shown, false));
    EXPECT_FALSE(parts->gitSteps().questions().conflictMerge());
    ASSERT_EQ(h.client->callCount("writeFile"), 1u);
    const nlohmann::json written = h.client->calls("writeFile").front().args;
    EXPECT_EQ(written[0], "shop");
    // The etag read at opening goes along as the condition for the write, so a file changed since
    // then is not silently replaced.
    EXPECT_EQ(written[1],
              nlohmann::json(WriteFileRequest{"src/app.txt", shown.session->resultText().toStdString(), "e1", false}));
    EXPECT_EQ(h.client->calls("resolveConflict").front().args, nlohmann::json::array({"shop", "src/app.txt", nullptr}));
}

// Whatever goes wrong, the window stays open with its reason, so the choices made in it are not
// lost. The cases fail at successive points: before the write, at the write, and at the resolve
// after it.
TEST(ConflictMerges, AFailedApplyKeepsTheWindowWithItsReason) {
    struct Case {
        const char* what;
        bool busy;
        std::optional<APIError> writeError;
        std::optional<APIError> resolveError;
        // The box's reason is tidied for display: "  outside the root" loses its leading spaces,
        // gains a capital and ends in a full stop.
        std::string error;
        bool changedOnDisk;
        std::optional<std::string> etag;  // the window's etag afterwards
    };
    const Case cases[] = {
        {"busy checkout", true, std::nullopt, std::nullopt, "shop is busy. Apply again in a moment.", false, "e1"},
        {"changed on disk", false, APIError("conflict", "changed"), std::nullopt,
         "app.txt changed on disk since the window opened. Reload it (merge again, and what you did here is lost) "
         "or overwrite it with this result.",
         true, "e1"},
        {"other write failure", false, APIError("forbidden", "  outside the root"), std::nullopt, "Outside the root.",
         false, "e1"},
        {"resolve fails", false, std::nullopt, APIError("invalid", "index locked"), "Index locked.", false, "e2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        h.client->answer("conflict", mergeConflict("a\n", "b\n", "b\n"));
        h.client->answer("readFile", diskFile(kMarked, "e1"));
        ConflictMerges& merges = parts->gitSteps().conflictMerges();
        h.run(merges.openConflictMerge("shop", "src/app.txt"));
        const ConflictMerge shown = *parts->gitSteps().questions().conflictMerge();
        // Marked only after opening, so that it is the apply that meets the busy checkout.
        if (c.busy) parts->gitSteps().runner().markBusy("shop", QStringLiteral("Pulling\u2026"));
        if (c.writeError) h.client->fail("writeFile", *c.writeError);
        else h.client->answer("writeFile", writtenAs("e2"));
        // The other cases stop before resolving, so they need no reply for it.
        if (c.resolveError) h.client->fail("resolveConflict", *c.resolveError);
        h.run(merges.applyConflictMerge(shown, false));
        const auto& merge = parts->gitSteps().questions().conflictMerge();
        ASSERT_TRUE(merge);
        EXPECT_EQ(merge->error, std::optional(c.error));
        EXPECT_EQ(merge->changedOnDisk, c.changedOnDisk);
        // When the write went through but the resolve did not, the window must hold the new "e2".
        // With "e1" a second apply would clash with its own earlier write.
        EXPECT_EQ(merge->etag, c.etag);
        EXPECT_EQ(h.client->callCount("writeFile"), c.busy ? 0u : 1u);
    }
}

// A plain apply first fails on the stale etag. Overwriting then reads the file again, writes on
// condition of the "e9" it found, and takes over the "e10" that the write returns.
TEST(ConflictMerges, OverwriteReadsTheFreshEtagFirst) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    h.client->answer("conflict", mergeConflict("a\n", "b\n", "b\n"));
    h.client->answer("readFile", diskFile(kMarked, "e1"));
    ConflictMerges& merges = parts->gitSteps().conflictMerges();
    h.run(merges.openConflictMerge("shop", "src/app.txt"));
    const ConflictMerge shown = *parts->gitSteps().questions().conflictMerge();
    h.client->fail("writeFile", tolvan::testing::FakeFailure::Conflict);
    h.run(merges.applyConflictMerge(shown, false));
    ASSERT_TRUE(parts->gitSteps().questions().conflictMerge()->changedOnDisk);
    // Someone resolved it by hand meanwhile: the window says so after the read.
    h.client->answer("readFile", diskFile("b\n", "e9"));
    h.client->answer("writeFile", writtenAs("e10"));
    // Holding the resolve keeps the window open after the write, the only moment at which the note
    // and the new etag can both be seen.
    h.client->deferNext("resolveConflict");
    auto applying = merges.applyConflictMerge(*parts->gitSteps().questions().conflictMerge(), true);
    h.drain();
    EXPECT_TRUE(parts->gitSteps().questions().conflictMerge()->diskNote);
    EXPECT_EQ(parts->gitSteps().questions().conflictMerge()->etag, std::optional<std::string>("e10"));
    h.client->releaseAll();
    h.run(std::move(applying));
    EXPECT_FALSE(parts->gitSteps().questions().conflictMerge());
    // The last write is the one that counts, as the first carried the stale etag and failed.
    EXPECT_EQ(h.client->calls("writeFile").back().args[1]["ifMatch"], "e9");
}

TEST(ConflictMerges, ALateOutcomeLeavesAReplacedWindowAlone) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    h.client->answer("conflict", mergeConflict("a\n", "b\n", "b\n"));
    h.client->answer("readFile", diskFile(kMarked, "e1"));
    ConflictMerges& merges = parts->gitSteps().conflictMerges();
    h.run(merges.openConflictMerge("shop", "src/app.txt"));
    const ConflictMerge first = *parts->gitSteps().questions().conflictMerge();
    h.client->fail("writeFile", tolvan::testing::FakeFailure::Conflict);
    // The failure is held back so that the window can be replaced while the write is still under
    // way.
    h.client->deferNext("writeFile");
    auto applying = merges.applyConflictMerge(first, false);
    ConflictMerge other = first;
    // Only the path differs and the session is shared, so a late outcome has to check which file
    // the window is for before touching it.
    other.path = "other.txt";
    parts->gitSteps().questions().setConflictMerge(other);
    h.client->releaseAll();
    h.run(std::move(applying));
    // Comparing the whole window shows that neither the error nor the changed-on-disk flag of the
    // first file leaked into it.
    EXPECT_EQ(parts->gitSteps().questions().conflictMerge(), std::optional(other));
}

TEST(ConflictMerges, CancelClosesUnchangedAsksAfterEditsAndForceCloses) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    // The window is opened twice here, so the replies must last for more than one request.
    h.client->answerAlways("conflict", mergeConflict("a\n", "b\n", "c\n"));
    h.client->answerAlways("readFile", diskFile(kMarked, "e1"));
    ConflictMerges& merges = parts->gitSteps().conflictMerges();
    GitQuestions& questions = parts->gitSteps().questions();
    h.run(merges.openConflictMerge("shop", "src/app.txt"));
    merges.cancelConflictMerge(*questions.conflictMerge(), false);
    EXPECT_FALSE(questions.conflictMerge());
    h.run(merges.openConflictMerge("shop", "src/app.txt"));
    const ConflictMerge shown = *questions.conflictMerge();
    // Any choice counts as an edit, even picking the disk's text, so a plain cancel now asks first
    // and keeps the window.
    shown.session->choose(FileMergeSession::Pick::Disk, shown.session->conflictIDs().front());
    merges.cancelConflictMerge(shown, false);
    ASSERT_TRUE(questions.conflictMerge());
    EXPECT_TRUE(questions.conflictMerge()->askCancel);
    // The true stands for the user's confirmation and closes the window despite the edits.
    merges.cancelConflictMerge(shown, true);
    EXPECT_FALSE(questions.conflictMerge());
}

}  // namespace
}  // namespace tolvan::ui::testing
