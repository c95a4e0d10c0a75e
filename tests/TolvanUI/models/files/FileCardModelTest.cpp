/*
 * Drives a file card's model against a scripted client and checks what the card holds, warns of
 * and writes. A test queues answers or failures for the client's calls first, then starts a load,
 * save or overwrite and drains the pending work before it reads the result, since these calls
 * finish later. A deferred answer holds a request open so that the state in between can be
 * checked. Three values run through the cases: the text being edited, the saved text and the etag
 * that came with it.
 */
#include "TolvanUI/models/files/FileCardModel.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/workspace/EditorCaret.h"
#include "tests/TolvanUI/models/files/FileCardFixture.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

TEST(FileCardModel, ANewCardIsCleanWarnsOfNothingAndKeepsNoDraft) {
    FileCard card;
    EXPECT_FALSE(card.model->isDirty());
    EXPECT_EQ(card.model->closeWarning(), std::nullopt);
    const CardBody body = card.model->body();
    const auto* file = body.as<CardBody::File>();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->root, "r");
    EXPECT_EQ(file->path, "src/app.ts");
    EXPECT_EQ(file->draft, std::nullopt);
    EXPECT_EQ(card.model->title(), "app.ts");
}

TEST(FileCardModel, LoadTakesTheFileAndEditsMakeTheCardDirtyWithADraftOnItsEtag) {
    FileCard card;
    card.open("a\nb\n", "e1");
    EXPECT_EQ(card.model->text(), "a\nb\n");
    EXPECT_EQ(card.model->etag(), "e1");
    EXPECT_FALSE(card.model->isDirty());
    card.model->editing().setText("a\nB\n");
    EXPECT_TRUE(card.model->isDirty());
    EXPECT_EQ(card.model->draft(), (FileDraft{"a\nB\n", "e1"}));
    EXPECT_EQ(card.model->closeWarning()->text, "unsaved changes");
}

TEST(FileCardModel, AFileWithoutTextIsNeverDirtyAndAPictureIsReadRaw) {
    FileCard card("img/Logo.PNG");
    FileContent picture = fileCardVersion("", "p1", "img/Logo.PNG");
    picture.text.reset();
    picture.binary = true;
    card.client->answer("readFile", picture);
    card.client->answer("rawFile", std::string("\x89PNG"));
    auto loading = card.model->load();
    card.drain();
    EXPECT_EQ(card.model->text(), "");
    // text() gives "" for a picture, so it alone cannot tell one from an empty file; the absent
    // savedText() does, and without it typing makes the card neither dirty nor the holder of a
    // draft.
    EXPECT_EQ(card.model->editing().savedText(), std::nullopt);
    card.model->editing().setText("typed");
    EXPECT_FALSE(card.model->isDirty());
    EXPECT_EQ(card.model->draft(), std::nullopt);
    EXPECT_EQ(card.client->callCount("rawFile"), 1u);
    EXPECT_EQ(card.model->picture().imageBytes(), QByteArray("\x89PNG"));
}

TEST(FileCardModel, HighlightingStopsAboveAMillionUnitsExceptForPlainTextOrWhenAsked) {
    // The limit itself still passes: 1'000'000 units are highlighted and 1'000'001 are not. At
    // that greater length highlighting stays on for notes.txt, and for app.ts once it is asked for
    // anyway.
    const struct Case {
        const char* path;
        qsizetype length;
        bool anyway;
        bool off;
    } cases[] = {
        {"src/app.ts", 1'000'000, false, false},
        {"src/app.ts", 1'000'001, false, true},
        {"src/app.ts", 1'000'001, true, false},
        {"notes.txt", 1'000'001, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + std::to_string(c.length));
        FileCard card(c.path);
        card.model->editing().setText(QString(c.length, QLatin1Char('x')));
        card.model->setHighlightsAnyway(c.anyway);
        EXPECT_EQ(card.model->highlightsOff(), c.off);
    }
}

TEST(FileCardModel, ADraftIsKeptUpToAMillionUtf8BytesAndTheWarningSaysWhenItIsNot) {
    const struct Case {
        std::size_t bytes;
        bool kept;
        bool tooBig;
    } cases[] = {{1'000'000, true, false}, {1'000'001, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        FileCard card;
        card.open("x", "e1");
        // Two-byte characters: the UTF-16 length is half the UTF-8 size.
        QString text(static_cast<qsizetype>(c.bytes / 2), QChar(0xE9));
        // 1'000'001 / 2 drops the odd byte and gives 500'000 characters of two bytes each; the
        // one-byte letter brings the text to 1'000'001 bytes. That is only 500'001 UTF-16 units,
        // so a limit counted in QString length would keep this draft.
        if (c.bytes % 2) text += QLatin1Char('a');
        card.model->editing().setText(text);
        EXPECT_EQ(card.model->draft().has_value(), c.kept);
        EXPECT_EQ(card.model->closeWarning()->tooBigToReopen, c.tooBig);
    }
}

TEST(FileCardModel, APendingDraftWarnsAndStaysInTheBodyUntilTheLoadAppliesIt) {
    FileCard card;
    CardBody body;
    body.value = CardBody::File{"r", "src/app.ts", FileDraft{"mine\n", "e1"}};
    // The read is held back before make() runs, because make() starts the load itself: no load()
    // is called here. Until the release the editor does not have the draft, so the card is not
    // dirty, but closing it would lose the draft, hence the warning and the draft in body().
    card.client->deferNext("readFile");
    card.client->answer("readFile", fileCardVersion("disk\n", "e1"));
    auto model = FileCardModel::make(body, TestClientExecutor::calls(card.client, card.clock), card.clock);
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->isDirty());
    EXPECT_EQ(model->closeWarning()->text, "unsaved changes");
    EXPECT_EQ(model->body().as<CardBody::File>()->draft, (FileDraft{"mine\n", "e1"}));
    card.client->release("readFile");
    card.drain();
    EXPECT_EQ(model->text(), "mine\n");
    EXPECT_TRUE(model->isDirty());
    EXPECT_TRUE(model->baseKnown());
}

TEST(FileCardModel, ApplyingABodyRefusesOtherFilesAndReloadsADirtyCardWithoutDraft) {
    FileCard card;
    card.open("a\n", "e1");
    CardBody other;
    other.value = CardBody::File{"r", "src/other.ts", std::nullopt};
    EXPECT_FALSE(card.model->apply(other));
    CardBody same;
    same.value = CardBody::File{"r", "src/app.ts", std::nullopt};
    EXPECT_TRUE(card.model->apply(same));
    card.drain();
    EXPECT_EQ(card.client->callCount("readFile"), 1u);  // clean: left alone
    // The body without a draft now meets unsaved typing: apply() reads the file again by itself,
    // and the typed text gives way to the one on disk.
    card.model->editing().setText("typed\n");
    card.client->answer("readFile", fileCardVersion("a\n", "e1"));
    EXPECT_TRUE(card.model->apply(same));
    card.drain();
    EXPECT_EQ(card.client->callCount("readFile"), 2u);
    EXPECT_EQ(card.model->text(), "a\n");
}

TEST(FileCardModel, DraftBasesDecideWhetherTheBaseIsKnown) {
    FileCard card;
    card.open("a\n", "e1");
    card.model->applyDraft(FileDraft{"x\n", "e1"});
    EXPECT_TRUE(card.model->baseKnown());
    // e0 is not the loaded e1, so the text this draft was edited from is not at hand. The draft
    // still goes in and brings its etag along; keeping e1 would let a save pass as an edit of the
    // loaded version.
    card.model->applyDraft(FileDraft{"y\n", "e0"});
    EXPECT_FALSE(card.model->baseKnown());
    EXPECT_EQ(card.model->etag(), "e0");  // the next save writes only over that version
}

TEST(FileCardModel, SavesOnlyADirtyCardOnceAtATimeWithItsEtag) {
    FileCard card;
    card.open("a\n", "e1");
    card.save();
    EXPECT_TRUE(card.writes().empty());
    card.model->editing().setText("b\n");
    // Holding the write open makes the second save() arrive while the first is still running; it
    // must add no request, so one write is expected below.
    card.client->deferNext("writeFile");
    card.client->answer("writeFile", WriteFileResult{"e2", 2, std::nullopt});
    auto first = card.model->save();
    auto second = card.model->save();
    card.model->editing().setText("bc\n");  // typed while the write runs
    card.client->release("writeFile");
    card.drain();
    const auto sent = card.writes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "b\n");
    EXPECT_EQ(sent[0].ifMatch, "e1");
    EXPECT_FALSE(sent[0].create);
    // What was sent becomes the saved text, not what the editor holds when the answer comes: b was
    // written and bc is in the editor, so the card stays dirty. Taking bc as saved would lose the
    // last letter without a warning.
    EXPECT_EQ(card.model->editing().savedText(), "b\n");
    EXPECT_EQ(card.model->etag(), "e2");
    EXPECT_TRUE(card.model->isDirty());
}

TEST(FileCardModel, ARefusedWriteOtherThanAConflictKeepsTheCardDirty) {
    FileCard card;
    card.open("a\n", "e1");
    card.model->editing().setText("b\n");
    card.client->fail("writeFile", FakeFailure::Busy);
    card.save();
    EXPECT_EQ(card.model->error()->code, "busy");
    EXPECT_FALSE(card.model->conflict());
    EXPECT_TRUE(card.model->isDirty());
    EXPECT_EQ(card.model->etag(), "e1");
}

TEST(FileCardModel, ASaveWithAStaleEtagMergesTheDiskInOrKeepsTheChange) {
    // The loaded text, a b c d, is the base of the merge. Apart, mine changes the first line and
    // the disk the last, so both fit: A b c D. Overlapping, both change the first line, so my text
    // stays as it is and the disk's version is kept beside it as a change with one conflict.
    const struct Case {
        const char* name;
        std::string mine;
        std::string disk;
        bool clean;
        std::string text;
    } cases[] = {
        {"apart", "A\nb\nc\nd\n", "a\nb\nc\nD\n", true, "A\nb\nc\nD\n"},
        {"overlapping", "X\nb\nc\nd\n", "Y\nb\nc\nd\n", false, "X\nb\nc\nd\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileCard card;
        card.open("a\nb\nc\nd\n", "e1");
        card.model->editing().setText(QString::fromStdString(c.mine));
        card.client->fail("writeFile", FakeFailure::Conflict);
        card.client->answer("readFile", fileCardVersion(c.disk, "e2"));
        card.save();
        EXPECT_FALSE(card.model->saving());
        EXPECT_EQ(card.model->text().toStdString(), c.text);
        EXPECT_EQ(card.model->conflict(), !c.clean);
        EXPECT_EQ(card.model->error().has_value(), !c.clean);
        EXPECT_EQ(card.model->disk().diskChange().has_value(), !c.clean);
        if (c.clean) {
            EXPECT_EQ(card.model->disk().mergeNote(), "Merged changes from disk, save again.");
            card.client->answer("writeFile", WriteFileResult{"e3", 8, std::nullopt});
            card.save();
            // The merged text is not saved until this second save, which must name e2, the version
            // merged in; e1 is no longer the one on disk.
            EXPECT_EQ(card.writes().back().ifMatch, "e2");
        } else {
            EXPECT_EQ(card.model->disk().diskChange()->mine.toStdString(), c.mine);
            EXPECT_EQ(card.model->disk().diskChange()->result.conflictCount, 1u);
        }
    }
}

TEST(FileCardModel, OverwriteWritesOverTheVersionNowOnDisk) {
    FileCard card;
    card.open("a\n", "e1");
    card.model->editing().setText("mine\n");
    card.client->answer("readFile", fileCardVersion("theirs\n", "e9"));
    card.client->answer("writeFile", WriteFileResult{"e10", 5, std::nullopt});
    // The card was loaded at e1, but overwrite() reads the file first and writes with the etag
    // found there, e9. The write is still conditional, just on the newer version, and the text
    // read is not merged in.
    auto writing = card.model->overwrite();
    card.drain();
    ASSERT_EQ(card.writes().size(), 1u);
    EXPECT_EQ(card.writes()[0].ifMatch, "e9");
    EXPECT_EQ(card.writes()[0].text, "mine\n");
    EXPECT_FALSE(card.model->isDirty());
}

TEST(FileCardModel, TheReaderAndPreviewShowOnlyForACleanFileOfTheirKind) {
    const struct Case {
        const char* path;
        bool dirty;
        bool reader;
        bool preview;
    } cases[] = {
        {"README.MD", false, true, false},
        {"README.md", true, false, false},
        {"site/index.html", false, false, true},
        {"src/app.ts", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileCard card(c.path);
        card.open("# x\n", "e1");
        if (c.dirty) card.model->editing().setText("# y\n");
        EXPECT_EQ(card.model->showsReader(true), c.reader);
        EXPECT_FALSE(card.model->showsReader(false));
        EXPECT_EQ(card.model->showsPreview(true), c.preview);
    }
}

TEST(FileCardModel, TheSvgPictureFollowsTheSavedTextNotTheEdits) {
    FileCard card("icon.svg");
    card.open("<svg/>", "e1");
    ASSERT_TRUE(card.model->picture().svgBytes().has_value());
    // The edit is not saved, so the picture stays as loaded and half-typed markup does not reach
    // it.
    card.model->editing().setText("<svg><g/></svg>");
    EXPECT_EQ(*card.model->picture().svgBytes(), QByteArray("<svg/>"));
}

}  // namespace
}  // namespace tolvan::ui::testing
