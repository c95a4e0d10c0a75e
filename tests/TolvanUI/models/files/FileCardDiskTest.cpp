/*
 * Checks how a file card keeps up with its file on disk. A refresh sends the version the card
 * holds and then follows the disk, merges its change into typed text, or keeps the change for the
 * user to settle. Each test scripts the box's answers by call name before it triggers the call,
 * and drains so that the pending work finishes before anything is checked. The text, the saved
 * text, the etag, the kept change and the note are looked at together, because a wrong merge can
 * show in just one of them.
 */
#include "TolvanUI/models/files/FileCardDisk.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/workspace/EditorCaret.h"
#include "tests/TolvanUI/models/files/FileCardFixture.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// The common ancestor of the merges below. Edits to its first and last lines are far enough apart
// to merge, while two different edits to the first line conflict.
const std::string kBase = "one\ntwo\nthree\nfour\n";

// What the box answers to the card's look at the disk.
struct DiskAnswer {
    std::optional<std::string> text;  // none with `error`
    std::optional<APIError> error;
};

TEST(FileCardDisk, ARefreshOfADirtyCardMergesKeepsOrDropsWhatTheDiskSays) {
    const struct Case {
        const char* name;
        DiskAnswer disk;
        // Replaces the opened text before the refresh, which makes the card dirty.
        std::string typed;
        std::string text;  // the card's text after the refresh
        // Moves on to "e2" when the disk's version was merged in. In a conflict it stays "e1", so
        // the card still counts as based on the version it opened.
        std::optional<std::string> etag;
        bool pending;  // a disk change is kept for the user
        bool note;
    } cases[] = {
        {"clean merge",
         {"one\ntwo\nthree\nFOUR\n", {}},
         "ONE\ntwo\nthree\nfour\n",
         "ONE\ntwo\nthree\nFOUR\n",
         "e2",
         false,
         true},
        {"conflict",
         {"uno\ntwo\nthree\nfour\n", {}},
         "ONE\ntwo\nthree\nfour\n",
         "ONE\ntwo\nthree\nfour\n",
         "e1",
         true,
         false},
        {"file deleted",
         {std::nullopt, APIError("not_found", "src/app.ts was not found")},
         "ONE\n",
         "ONE\n",
         "e1",
         false,
         false},
        {"replaced by a folder",
         {std::nullopt, APIError("invalid", "src/app.ts is not a file")},
         "ONE\n",
         "ONE\n",
         "e1",
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileCard card;
        card.open(kBase, "e1");
        card.model->editing().setText(QString::fromStdString(c.typed));
        // The error is looked at first, because a case with an error has no text to dereference.
        if (c.disk.error) card.client->fail("readFileIfChanged", *c.disk.error);
        else card.client->answer("readFileIfChanged", std::optional(fileCardVersion(*c.disk.text, "e2")));
        card.refresh();
        ASSERT_EQ(card.client->callCount("readFileIfChanged"), 1u);
        // The third argument is the version the card holds; the box compares against it to tell
        // whether the file has changed.
        EXPECT_EQ(card.client->calls("readFileIfChanged")[0].args.at(2), "e1");
        EXPECT_EQ(card.model->text().toStdString(), c.text);
        EXPECT_EQ(card.model->etag(), c.etag);
        EXPECT_EQ(card.model->disk().diskChange().has_value(), c.pending);
        EXPECT_EQ(card.model->disk().mergeNote().has_value(), c.note);
        // True even after the clean merge: the disk has "one" while the card has "ONE", so there
        // is still something to save.
        EXPECT_TRUE(card.model->isDirty());
        EXPECT_EQ(card.model->error(), std::nullopt);  // a failed look shows nothing
    }
}

TEST(FileCardDisk, ACleanCardFollowsTheDiskUnlessItsLastSaveConflicted) {
    FileCard card;
    card.open(kBase, "e1");
    // An empty answer means the file is unchanged, so the card keeps its text.
    card.client->answer("readFileIfChanged", std::optional<FileContent>());
    card.refresh();
    EXPECT_EQ(card.model->text().toStdString(), kBase);
    card.model->caret().move(4, card.model->text(), true);
    card.client->answer("readFileIfChanged", std::optional(fileCardVersion("zero\n" + kBase, "e2")));
    card.refresh();
    EXPECT_EQ(card.model->text().toStdString(), "zero\n" + kBase);
    EXPECT_EQ(card.model->editing().savedText()->toStdString(), "zero\n" + kBase);
    EXPECT_EQ(card.model->etag(), "e2");
    EXPECT_EQ(card.model->disk().mergeNote(), std::nullopt);
    // Taking the disk's text leaves the offset as it was, although five characters, "zero" and its
    // line break, now stand before the old place.
    EXPECT_EQ(card.model->caret().offset(), 4);  // not moved

    // A save refused as a conflict whose merge was not clean, then undone by typing.
    card.model->editing().setText(QString::fromStdString("ZERO\n" + kBase));
    card.client->fail("writeFile", FakeFailure::Conflict);
    // Saved "zero", typed "ZERO" and the disk's "nil" are three versions of one line, so the merge
    // after the refused save can't be clean.
    card.client->answer("readFile", fileCardVersion("nil\n" + kBase, "e3"));
    card.save();
    ASSERT_TRUE(card.model->conflict());
    // The text now equals the saved one, yet the conflict is still open. The refresh must not
    // treat the card as clean and take "e4" over it.
    card.model->editing().setText(*card.model->editing().savedText());
    card.client->answer("readFileIfChanged", std::optional(fileCardVersion("null\n" + kBase, "e4")));
    card.refresh();
    EXPECT_EQ(card.model->etag(), "e2");
    EXPECT_TRUE(card.model->conflict());
}

TEST(FileCardDisk, AKeptChangeIsNotMergedAgainUntilTheUserTypes) {
    FileCard card;
    card.open(kBase, "e1");
    card.model->editing().setText("ONE\ntwo\nthree\nfour\n");
    // The same answer serves every refresh here, so a second merge could come only from the card
    // and not from a new version on disk.
    card.client->answerAlways("readFileIfChanged", std::optional(fileCardVersion("uno\ntwo\nthree\nfour\n", "e2")));
    card.refresh();
    ASSERT_TRUE(card.model->disk().diskChange());
    const auto kept = *card.model->disk().diskChange();
    card.refresh();
    EXPECT_EQ(*card.model->disk().diskChange(), kept);
    card.model->editing().setText("Uno\ntwo\nthree\nfour\n");
    card.refresh();
    // Typing makes the kept change out of date. The next refresh merges again, and its own side
    // now holds "Uno" instead of "ONE".
    EXPECT_EQ(card.model->disk().diskChange()->mine, "Uno\ntwo\nthree\nfour\n");
}

// The change feed's look and the tick's can overlap: the second answer
// brings the version the first already took, and it must not be merged
// into what the user typed since as if it were a change from disk.
TEST(FileCardDisk, ALateAnswerWithTheVersionAlreadyTakenIsDropped) {
    FileCard card;
    card.open(kBase, "e1");
    card.client->answerAlways("readFileIfChanged", std::optional(fileCardVersion("zero\n" + kBase, "e2")));
    // Holds back both answers, so the two looks are under way at once and both start from "e1".
    card.client->deferNext("readFileIfChanged", 2);
    auto first = card.model->disk().refresh();
    auto second = card.model->disk().refresh();
    card.drain();
    ASSERT_EQ(card.client->waiting("readFileIfChanged"), 2u);
    ASSERT_TRUE(card.client->release("readFileIfChanged"));
    card.drain();
    ASSERT_EQ(card.model->etag(), "e2");
    card.model->caret().move(0, card.model->text(), true);
    // Typed between the two answers. The late one carries "e2", which the card already holds;
    // merging it would set the disk's "zero" against "ZERO".
    card.model->editing().setText(QString::fromStdString("ZERO\n" + kBase));
    ASSERT_TRUE(card.client->release("readFileIfChanged"));
    card.drain();
    EXPECT_EQ(card.model->text().toStdString(), "ZERO\n" + kBase);
    EXPECT_EQ(card.model->editing().savedText()->toStdString(), "zero\n" + kBase);
    EXPECT_EQ(card.model->disk().mergeNote(), std::nullopt);
    EXPECT_EQ(card.model->disk().diskChange(), std::nullopt);
    EXPECT_TRUE(card.model->isDirty());
}

TEST(FileCardDisk, AnUnknownBaseNeverMergesSilently) {
    FileCard card;
    card.open(kBase, "e1");
    // The draft was made on "e0" but the card opened "e1", so the text the draft started from
    // isn't known. First and last line would merge cleanly against kBase, as in the first test,
    // but here the change is kept for the user.
    card.model->applyDraft(FileDraft{"ONE\ntwo\nthree\nfour\n", "e0"});
    ASSERT_FALSE(card.model->baseKnown());
    card.client->answer("readFileIfChanged", std::optional(fileCardVersion("one\ntwo\nthree\nFOUR\n", "e2")));
    card.refresh();
    EXPECT_TRUE(card.model->disk().diskChange().has_value());
    EXPECT_EQ(card.model->text(), "ONE\ntwo\nthree\nfour\n");
}

TEST(FileCardDisk, TheCaretKeepsItsPlaceAcrossAReplacedStretch) {
    const struct Case {
        const char* before;
        const char* after;
        int caret;
        // An insertion at the caret leaves it in place: 3 stays 3, while 4 lies behind the three
        // new letters and becomes 7. Inside a replaced stretch the offset keeps its number up to
        // the new length: 4 stays 4 in "abQf", and 5 becomes 2 in "ab".
        int moved;
    } cases[] = {
        {"abcdef", "abcXYZdef", 3, 3},
        {"abcdef", "abcXYZdef", 4, 7},
        {"abcdef", "abQf", 4, 4},
        {"abcdef", "ab", 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after + " at " + std::to_string(c.caret));
        FileCard card;
        // No file is loaded: keepCaret works from the two texts it is given and the caret's
        // offset.
        card.model->caret().move(c.caret, QString::fromLatin1(c.before), true);
        card.model->disk().keepCaret(QString::fromLatin1(c.before), QString::fromLatin1(c.after));
        EXPECT_EQ(card.model->caret().offset(), c.moved);
    }
}

TEST(FileCardDisk, ASecondNoteStaysItsOwnFiveSeconds) {
    FileCard card;
    card.model->disk().showMergeNote("first");
    card.clock.advance(std::chrono::milliseconds(3000));
    card.model->disk().showMergeNote("second");
    // Now at 6 seconds: the first note's time ran out at 5, but its end must not clear the second,
    // which was shown at 3 and lasts until 8.
    card.clock.advance(std::chrono::milliseconds(3000));
    card.drain();
    EXPECT_EQ(card.model->disk().mergeNote(), "second");
    card.clock.advance(std::chrono::milliseconds(2000));
    card.drain();
    EXPECT_EQ(card.model->disk().mergeNote(), std::nullopt);
}

TEST(FileCardDisk, MergeByHandTakesAMergeTheUserResolvedOrOpensTheWindow) {
    FileCard card;
    card.open(kBase, "e1");
    card.model->editing().setText("ONE\ntwo\nthree\nfour\n");
    card.client->answer("readFileIfChanged", std::optional(fileCardVersion("uno\ntwo\nthree\nfour\n", "e2")));
    card.refresh();
    card.model->disk().openMerge();
    ASSERT_TRUE(card.model->disk().merge().has_value());
    EXPECT_EQ(card.model->disk().merge()->result.conflictCount, 1u);
    // While the window is open the disk is not read.
    card.refresh();
    EXPECT_EQ(card.client->callCount("readFileIfChanged"), 1u);
    // Closing the window settles nothing, so the change stays kept and can be opened again.
    card.model->disk().closeMerge();
    EXPECT_TRUE(card.model->disk().diskChange().has_value());
    // Typing the disk's line settles the overlap: Merge… takes it at once.
    card.model->editing().setText("uno\ntwo\nthree\nfour\nfive\n");
    card.model->disk().openMerge();
    EXPECT_FALSE(card.model->disk().merge().has_value());
    EXPECT_FALSE(card.model->disk().diskChange().has_value());
    // The disk's version has become the card's base, so the next look asks with "e2".
    EXPECT_EQ(card.model->etag(), "e2");
    EXPECT_EQ(card.model->disk().mergeNote(), "Merged changes from disk.");
}

TEST(FileCardDisk, APictureIsReadAgainOnlyWhenItsVersionChanged) {
    FileCard card("a.png");
    FileContent picture = fileCardVersion("", "p1", "a.png");
    // A picture comes without text and is marked binary; its bytes are fetched by a separate
    // rawFile call, which is what this test counts.
    picture.text.reset();
    picture.binary = true;
    picture.size = 10;
    card.client->answer("readFile", picture);
    card.client->answerAlways("rawFile", std::string("png"));
    auto loading = card.model->load();
    card.drain();
    ASSERT_EQ(card.client->callCount("rawFile"), 1u);
    FileContent same = picture;
    // The box answers with a file here, not with "unchanged", so the equal etag "p1" alone has to
    // keep the card from fetching the bytes again.
    card.client->answer("readFileIfChanged", std::optional(same));
    card.refresh();
    EXPECT_EQ(card.client->callCount("rawFile"), 1u);
    FileContent bigger = picture;
    bigger.size = 11;
    bigger.etag = "p2";
    card.client->answer("readFileIfChanged", std::optional(bigger));
    card.refresh();
    EXPECT_EQ(card.client->callCount("rawFile"), 2u);
}

TEST(FileCardDisk, AFailedFirstReadIsTriedAgainByTheRefresh) {
    FileCard card;
    card.client->fail("readFile", FakeFailure::Transport);
    auto loading = card.model->load();
    card.drain();
    ASSERT_TRUE(card.model->error().has_value());
    // Scripted for readFile and not readFileIfChanged: the first read failed, so the card holds no
    // version to compare with and the refresh has to load from the start.
    card.client->answer("readFile", fileCardVersion(kBase, "e1"));
    card.refresh();
    EXPECT_EQ(card.model->text().toStdString(), kBase);
    // The successful read also clears the error that the failed one left.
    EXPECT_EQ(card.model->error(), std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui::testing
