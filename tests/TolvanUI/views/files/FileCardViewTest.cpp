/*
 * Opens file cards through a scripted box and drives their FileCardView as a user would, checking
 * the view, the FileCardModel behind it and the requests that reach the box. FileWindow supplies
 * the project and real card openers; FileViewRig adds a card with text, and FileBytesRig one
 * without. A test scripts the box's answer first, then starts the action, then drains the harness
 * so that the answer arrives before anything is checked. The typed text lives in the editor until
 * the model asks for it, so several tests compare the two.
 */
#include "TolvanUI/views/files/FileCardView.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTextCursor>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/definitions/DefinitionOpening.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/merge/FileMergeSession.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/definitions/DefinitionLinker.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/editor/SyntaxPainter.h"
#include "TolvanUI/views/merge/FileMergeRow.h"
#include "TolvanUI/views/merge/FileMergeTakeButton.h"
#include "TolvanUI/views/merge/FileMergeView.h"
#include "TolvanUI/views/readers/FileImageView.h"
#include "TolvanUI/views/readers/MarkdownReader.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/theme/Palette.h"
#include "TolvanUI/views/theme/ThemeController.h"
#include "tests/TolvanUI/models/files/FileCardFixture.h"
#include "tests/TolvanUI/support/FakeCardContext.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// A card context on the scripted box of the project "shop", whose openers
// open real file cards, each reading its file at once as the window's
// opener has it read.
struct FileWindow {
    explicit FileWindow(BoxHarness& h) : context(h) {
        h.seedShop();
        context.parts.open();
        context.parts.cardLookup().openRealFileCards();
    }
    std::shared_ptr<WorkspaceCard> openFile(const std::string& path) {
        return context.parts.cardLookup().openers().openFile("r", path, std::nullopt);
    }
    ProjectList& projectList() { return context.parts.projectList(); }
    Workspace& workspace() { return context.parts.workspace(); }
    Banners& banners() { return context.parts.banners(); }

    FakeCardContext context;
};

// A file card opened by the card context's opener and shown in its view.
struct FileViewRig {
    BoxHarness h;
    // The window is built from the box, so the box is declared first: members are built in this
    // order and destroyed in the reverse one.
    FileWindow app{h};
    std::shared_ptr<WorkspaceCard> card;
    std::unique_ptr<FileCardView> view;

    // Handed to the view just when the rig is made with readers; otherwise the view gets a null
    // pointer.
    RecordingSystemActions system;

    explicit FileViewRig(const std::string& text, const std::string& path = "src/app.ts", bool ownBox = true,
                         bool readers = false) {
        // A window on its own box may edit every root.
        app.projectList().setOwnBox(ownBox);
        // The answer has to be in place before the card opens, because the opener reads the file
        // at once.
        h.client->answer("readFile", fileCardVersion(text, "e1", path));
        card = app.openFile(path);
        h.drain();
        view = std::make_unique<FileCardView>(app.context.context(), model(), *h.prefs, nullptr,
                                              readers ? &system : nullptr);
        view->resize(900, 480);
        view->show();
        h.drain();
    }
    // The box's answers are let go and run out while the view still stands. The view is then
    // dropped by hand: system is declared after it and would otherwise be destroyed first, leaving
    // the view with a pointer to a dead object.
    ~FileViewRig() {
        h.client->releaseAll();
        h.drain();
        view.reset();
    }
    // The cast is unchecked, which holds because the rig's own card is opened as a file card.
    FileCardModel& model() const { return static_cast<FileCardModel&>(card->model()); }
    // Moves the caret by the given operation before typing, so a second call with End carries on
    // after the first. A \b in the keys is pressed as Backspace.
    void type(const QString& keys, QTextCursor::MoveOperation at) {
        view->editor()->setFocus();
        view->editor()->moveCursor(at);
        QTest::keyClicks(view->editor(), keys);
        h.drain();
    }
    void refresh() { h.run(model().disk().refresh()); }
};

// An opened definition selects its name whether the card's view was built
// before the caret was sent there or only after (a new card whose file
// loaded first).
TEST(FileCardView, AnOpenedDefinitionSelectsItsNameWhenTheViewComesBeforeOrAfter) {
    for (const bool viewFirst : {true, false}) {
        SCOPED_TRACE(viewFirst ? "view first" : "reveal first");
        BoxHarness h;
        FileWindow app(h);
        h.client->answer("readFile",
                         fileCardVersion("import os\n\ndef parse(text):\n    return text\n", "e1", "lib/p.py"));
        const auto card = app.openFile("lib/p.py");
        h.drain();
        auto& file = static_cast<FileCardModel&>(card->model());
        ASSERT_TRUE(file.content());
        SymbolHit hit;
        hit.root = "r";
        hit.path = "lib/p.py";
        hit.name = "parse";
        // Lines count from one and columns from zero. The name sits after "def " on the third
        // line, at offset 10 + 1 + 4 = 15 in the text.
        hit.line = 3;
        hit.column = 4;
        std::unique_ptr<FileCardView> view;
        auto build = [&] {
            view = std::make_unique<FileCardView>(app.context.context(), file, *h.prefs, nullptr, nullptr);
            view->resize(600, 300);
            view->show();
            h.drain();
        };
        if (viewFirst) build();
        // With the view built first, the reveal must reach an editor that already exists;
        // otherwise the model has to keep it until a view comes.
        DefinitionOpening::reveal(file, hit);
        if (!viewFirst) build();
        h.drain();
        EXPECT_EQ(view->editor()->textCursor().selectedText(), QStringLiteral("parse"));
        EXPECT_EQ(view->editor()->textCursor().selectionStart(), 15);
        view.reset();
    }
}

// A pack that arrives while the card is open: go to definition no longer
// says the file's language is missing.
TEST(FileCardView, APackInstalledWhileTheCardIsOpenEndsTheMissingLanguage) {
    FileViewRig rig("def f():\n    pass\n", "src/app.py");
    SymbolStatus lacking;
    // The status names the file's language as missing for root "r", so the linker's source reports
    // it.
    lacking.missing = {{"py", 1}};
    rig.app.context.files.store("r", lacking);
    ASSERT_TRUE(rig.view->linker()->source());
    EXPECT_TRUE(rig.view->linker()->source()->missing.has_value());
    // An empty status stands for the pack having arrived. The source is asked again straight away,
    // on the same view.
    rig.app.context.files.store("r", SymbolStatus{});
    ASSERT_TRUE(rig.view->linker()->source());
    EXPECT_FALSE(rig.view->linker()->source()->missing.has_value());
}

// The footer follows the box's reading of the root: a plain `.h` header is
// named C++ once the box says the root's headers are C++, C again once not.
TEST(FileCardView, AHeaderFollowsTheRootsReadingInTheFooter) {
    FileViewRig rig("struct point { int x; };\nint area(int w);\n", "include/point.h");
    // Matching the end of the text tells the two languages apart: a footer ending in C++ does not
    // end in " · C".
    EXPECT_TRUE(rig.view->statusText()->text().endsWith(QStringLiteral(" \u00B7 C")))
        << rig.view->statusText()->text().toStdString();
    SymbolStatus cppRoot;
    cppRoot.cppHeaders = true;
    rig.app.context.files.store("r", cppRoot);
    rig.h.drain();
    EXPECT_TRUE(rig.view->statusText()->text().endsWith(QStringLiteral(" \u00B7 C++")))
        << rig.view->statusText()->text().toStdString();
    EXPECT_EQ(rig.model().language(), SyntaxLanguage::Cpp);
    // The reading can also be taken back, so the language must not stick once it has become C++.
    rig.app.context.files.store("r", SymbolStatus{});
    rig.h.drain();
    EXPECT_TRUE(rig.view->statusText()->text().endsWith(QStringLiteral(" \u00B7 C")))
        << rig.view->statusText()->text().toStdString();
}

TEST(FileCardView, OpensTheFileInTheEditorTypingEditsTheModelAndSaveWritesIt) {
    FileViewRig rig("const a = 1;\n");
    EXPECT_EQ(rig.view->shownContent(), rig.view->editor());
    EXPECT_EQ(rig.view->editor()->text(), "const a = 1;\n");
    EXPECT_EQ(rig.view->editor()->painter()->language(), SyntaxLanguage::Script);
    EXPECT_TRUE(rig.view->statusText()->text().endsWith("JS / TS"));
    // The file ends in a newline, so the end of the text is the start of a new line and the
    // comment lands there.
    rig.type("// x", QTextCursor::End);
    EXPECT_EQ(rig.model().text(), "const a = 1;\n// x");
    EXPECT_TRUE(rig.model().isDirty());

    // The size is that of the new text: 13 units with the newline, plus the 4 typed.
    rig.h.client->answer("writeFile", WriteFileResult{"e2", 17, std::nullopt});
    rig.h.run(rig.model().save());
    const auto writes = rig.h.client->calls("writeFile");
    ASSERT_EQ(writes.size(), 1u);
    const auto sent = writes[0].args.at(1).get<WriteFileRequest>();
    EXPECT_EQ(sent.text, "const a = 1;\n// x");
    // The write names the version the text was based on, which is what lets a box refuse it when
    // the file has changed since.
    EXPECT_EQ(sent.ifMatch, "e1");
    EXPECT_FALSE(rig.model().isDirty());
    EXPECT_TRUE(rig.view->diskBar()->isHidden());
}

// The disk-change bar's wash must not make its texts think the look is
// light: in the dark look they read light on the dark card.
TEST(FileCardView, TheDiskBarsTextsFollowTheDarkLook) {
    FileViewRig rig("a\nb\n", "src/a.txt");
    QApplication::setPalette(ThemeController::palette(Appearance::Dark));
    // The palette is shared by the whole application; the guard puts the light one back however
    // the test ends.
    auto back = qScopeGuard([] { QApplication::setPalette(ThemeController::palette(Appearance::Light)); });
    // A second view is built after the switch, so its bar is styled in the dark look from the
    // start.
    FileCardView view(rig.app.context.context(), rig.model(), *rig.h.prefs);
    // Lightness runs from 0 to 255, so a value over 160 is a light text, as a dark card needs.
    EXPECT_GT(view.diskBarText()->palette().color(QPalette::WindowText).lightness(), 160);
    EXPECT_TRUE(Palette::isDark(view.diskBar()));
}

// A Markdown file reads as a document; its links open cards of the same
// root or go to the system, and unsaved text shows in the editor.
TEST(FileCardView, AMarkdownFileReadsAsADocumentWhoseLinksOpenFilesOfTheRoot) {
    FileViewRig rig("# Guide\n\nSee [setup](setup.md).\n", "docs/index.md", true, true);
    ASSERT_NE(rig.view->markdownReader(), nullptr);
    EXPECT_EQ(rig.view->shownContent(), rig.view->markdownReader());
    EXPECT_FALSE(rig.view->markdownReader()->blocks().isEmpty());

    // Links are resolved against the folder of the file, not the root: from docs, ../README.md is
    // README.md at the root.
    rig.view->openLink(QUrl(QStringLiteral("../README.md")));
    rig.h.drain();
    const auto& cards = rig.app.workspace().cards();
    ASSERT_EQ(cards.size(), 2u);  // this card and the new one
    const auto* opened = dynamic_cast<const FileCardModel*>(&cards.back()->model());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->path(), "README.md");
    EXPECT_EQ(cards.back()->origin()->card, rig.card->id());

    rig.view->openLink(QUrl(QStringLiteral("https://example.com/docs")));
    // From docs this climbs one step above the root. It opens no card, and it is not passed to the
    // system either.
    rig.view->openLink(QUrl(QStringLiteral("../../outside.md")));
    rig.h.drain();
    EXPECT_EQ(rig.app.workspace().cards().size(), 2u);
    EXPECT_EQ(rig.system.opened, (std::vector<QUrl>{QUrl(QStringLiteral("https://example.com/docs"))}));

    // The document view shows the saved file, so a text with unsaved changes switches the card
    // back to the editor.
    rig.model().editing().setText(QStringLiteral("# Guide, changed\n"));
    rig.view->refresh();
    EXPECT_EQ(rig.view->shownContent(), rig.view->editor());
}

// The model reads the typed text from the editor only when asked: every
// reader must still see the latest keystroke, and so must the model once
// the view is gone.
TEST(FileCardView, EveryReaderOfTheModelSeesTheLatestTypedText) {
    const std::string typed = "one\ntwo\nthree!";
    struct Case {
        const char* name;
        // Runs on a fresh rig whose editor already holds the typed text, so a case does not see
        // what another one saved or merged.
        std::function<void(FileViewRig&)> check;
    };
    const Case cases[] = {
        {"the save writes it",
         [&](FileViewRig& rig) {
             rig.h.client->answer("writeFile", WriteFileResult{"e2", 15, std::nullopt});
             rig.h.run(rig.model().save());
             const auto writes = rig.h.client->calls("writeFile");
             ASSERT_EQ(writes.size(), 1u);
             EXPECT_EQ(writes[0].args.at(1).get<WriteFileRequest>().text, typed);
             EXPECT_FALSE(rig.model().isDirty());
         }},
        {"the workspace snapshot keeps it as the draft",
         [&](FileViewRig& rig) {
             const CardBody body = rig.model().body();
             const auto* file = body.as<CardBody::File>();
             ASSERT_TRUE(file && file->draft);
             EXPECT_EQ(file->draft->text, typed);
             // The draft keeps the version it was typed over, so it can still be compared with the
             // disk later.
             EXPECT_EQ(file->draft->base, "e1");
         }},
        {"closing asks about it", [&](FileViewRig& rig) { EXPECT_TRUE(rig.model().closeWarning().has_value()); }},
        {"a change on disk merges with it",
         [&](FileViewRig& rig) {
             // The disk changed the same last line that was typed into, so the two cannot be
             // merged silently and the change is kept together with the typed text.
             rig.h.client->answer("readFileIfChanged", std::optional(fileCardVersion("one\ntwo\nTHREE", "e2")));
             rig.refresh();
             ASSERT_TRUE(rig.model().disk().diskChange().has_value());
             EXPECT_EQ(rig.model().disk().diskChange()->mine, QString::fromStdString(typed));
         }},
        {"the model keeps it when the view goes",
         [&](FileViewRig& rig) {
             // The text must have moved from the editor to the model by the time the view is gone;
             // the checks below have no editor to ask.
             rig.view.reset();
             EXPECT_EQ(rig.model().text(), QString::fromStdString(typed));
             EXPECT_TRUE(rig.model().isDirty());
             const CardBody body = rig.model().body();
             const auto* file = body.as<CardBody::File>();
             ASSERT_TRUE(file && file->draft);
             EXPECT_EQ(file->draft->text, typed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileViewRig rig("one\ntwo\nthree");
        rig.type("?", QTextCursor::End);
        // The text goes from three? over three to three!, the same length with another last
        // letter. A reader that noticed changes by length alone would still hold the question
        // mark.
        rig.type("\b!", QTextCursor::End);  // the same length as before the last key
        EXPECT_EQ(rig.model().text(), QString::fromStdString(typed));
        c.check(rig);
    }
}

TEST(FileCardView, TypingBackToTheSavedTextMakesTheCardCleanAgain) {
    FileViewRig rig("one\ntwo\n");
    rig.type("x", QTextCursor::End);
    EXPECT_TRUE(rig.model().isDirty());
    rig.type("\b", QTextCursor::End);
    // Dirty means that the text differs from the saved one, not that something was typed: one
    // letter in and out again leaves nothing to save.
    EXPECT_FALSE(rig.model().isDirty());
    EXPECT_FALSE(rig.model().closeWarning().has_value());
    const CardBody body = rig.model().body();
    // Without a draft, a workspace snapshot has no unsaved text to bring back.
    EXPECT_FALSE(body.as<CardBody::File>()->draft.has_value());
}

TEST(FileCardView, ASecondViewOfTheCardTakesTheTextOverFromTheFirst) {
    FileViewRig rig("one\n");
    rig.type("a", QTextCursor::End);
    // Both views stand on the same model. The new one must start from what was typed in the first,
    // not from the file as it was read.
    auto second = std::make_unique<FileCardView>(rig.app.context.context(), rig.model(), *rig.h.prefs);
    EXPECT_EQ(second->editor()->text(), "one\na");
    second->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(second->editor(), "b");
    // The first editor still holds "one\na". If it handed its text over on the way out, the b
    // typed in the second view would be lost.
    rig.view.reset();  // the first view going takes nothing back
    EXPECT_EQ(rig.model().text(), "one\nab");
    second.reset();
    EXPECT_EQ(rig.model().text(), "one\nab");
    EXPECT_TRUE(rig.model().isDirty());
}

// A long text goes into a new view's editor in parts: the card shows the
// editor at once and reads, saves and takes keys as the whole text.
TEST(FileCardView, ALongFileIsWholeForTheCardWhileItsEditorFillsIn) {
    std::string text;
    // Fills at least three pieces, so that a new editor cannot take the text in one go. Building
    // the current size into each line makes the lines differ, so a piece lost, doubled or out of
    // place would show in the comparison.
    while (text.size() < static_cast<std::size_t>(3 * EditorTextView::kFillPiece))
        text +=
            "export const value" + std::to_string(text.size()) + " = compute(" + std::to_string(text.size()) + ");\n";
    const QString whole = QString::fromStdString(text);
    FileViewRig rig(text);
    // The rig drained after showing the view, so by now the filling is over and the document
    // itself holds the whole text.
    EXPECT_EQ(rig.view->editor()->document()->toPlainText(), whole);
    // Filling must not leave undo steps, or the first undo would take away a part of the file.
    EXPECT_FALSE(rig.view->editor()->document()->isUndoAvailable());
    rig.type("// a", QTextCursor::Start);  // unsaved, so the first case has a text to write
    rig.view.reset();

    struct Case {
        const char* name;
        bool types;
    };
    // The typing case comes last because it changes the model's text, while each round starts by
    // expecting just "// a" before the file.
    for (const Case c : {Case{"saved at once", false}, Case{"typed into and saved at once", true}}) {
        SCOPED_TRACE(c.name);
        auto view = std::make_unique<FileCardView>(rig.app.context.context(), rig.model(), *rig.h.prefs);
        view->resize(900, 480);
        view->show();
        CodeEditor* editor = view->editor();
        // There is no drain after show, so the editor is caught while parts of the text are still
        // to come.
        ASSERT_TRUE(editor->isFilling());
        EXPECT_EQ(view->shownContent(), editor);
        // The editor answers for the full text even though its document does not hold all of it
        // yet.
        EXPECT_EQ(editor->text(), rig.model().text());
        QString expected = rig.model().text();
        EXPECT_EQ(expected, QStringLiteral("// a") + whole);
        if (c.types) {
            editor->setFocus();
            const qsizetype at = editor->caretOffset();  // the card's caret, after the first typing
            // A key press cannot wait for the rest: it completes the filling at once, so the
            // letters go into a whole document at the card's caret.
            QTest::keyClicks(editor, "// k");
            expected.insert(at, QStringLiteral("// k"));
            EXPECT_FALSE(editor->isFilling());
            // A document has one block more than it has newlines.
            EXPECT_EQ(editor->document()->blockCount(), expected.count(QLatin1Char('\n')) + 1);
        }
        EXPECT_EQ(rig.model().text(), expected);
        rig.h.client->answer("writeFile",
                             WriteFileResult{"e2", static_cast<std::int64_t>(expected.size()), std::nullopt});
        rig.h.run(rig.model().save());
        const auto writes = rig.h.client->calls("writeFile");
        // The client keeps the writes of earlier rounds, so the last one is the write of this
        // save.
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(QString::fromStdString(writes.back().args.at(1).get<WriteFileRequest>().text), expected);
        EXPECT_FALSE(editor->isFilling());
        EXPECT_EQ(editor->document()->toPlainText(), expected);
    }
}

TEST(FileCardView, AChangeOnDiskMergesIntoTheTypedTextAndTheNoteShows) {
    FileViewRig rig("one\ntwo\nthree\nfour\n");
    rig.type("ONE ", QTextCursor::Start);
    // The disk adds a line at the end while the typing touched the first one. The changes do not
    // overlap, so they merge without asking.
    rig.h.client->answer("readFileIfChanged", std::optional(fileCardVersion("one\ntwo\nthree\nfour\nfive\n", "e2")));
    rig.refresh();
    EXPECT_EQ(rig.view->editor()->text(), "ONE one\ntwo\nthree\nfour\nfive\n");
    EXPECT_EQ(rig.view->editor()->caretOffset(), 4);  // still after what was typed
    EXPECT_FALSE(rig.view->noteText()->isHidden());
    EXPECT_EQ(rig.view->noteText()->text(), "Merged changes from disk.");
    EXPECT_TRUE(rig.view->diskBar()->isHidden());
    // The note goes away by the harness's clock, so the test moves that clock on and does not
    // wait.
    rig.h.clock.advance(FileCardDisk::kNoteDuration);
    rig.h.drain();
    EXPECT_TRUE(rig.view->noteText()->isHidden());
}

TEST(FileCardView, AnOverlappingChangeShowsTheBarWithItsCountAndReloadDropsTheText) {
    FileViewRig rig("one\ntwo\n");
    rig.type("ONE ", QTextCursor::Start);
    // Here the disk changed the very line that was typed into, which makes one conflict and brings
    // up the bar.
    rig.h.client->answer("readFileIfChanged", std::optional(fileCardVersion("uno\ntwo\n", "e2")));
    rig.refresh();
    ASSERT_FALSE(rig.view->diskBar()->isHidden());
    EXPECT_FALSE(rig.view->mergeButton()->isHidden());
    EXPECT_EQ(rig.view->diskBarText()->text(), "Changed on disk while you were editing · 1 conflict");
    // Reload reads the file afresh, so this answer is scripted before the click.
    rig.h.client->answer("readFile", fileCardVersion("uno\ntwo\n", "e2"));
    QTest::mouseClick(rig.view->reloadButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_EQ(rig.view->editor()->text(), "uno\ntwo\n");
    EXPECT_TRUE(rig.view->diskBar()->isHidden());
}

// The program's merge window for the test's length; none again after.
struct ProgramMergeWindow {
    // The merge window is set on the class, not on one view, so it would outlast the test. Tests
    // declare this after the rig, so it is taken down while the rig's preferences still exist.
    explicit ProgramMergeWindow(Prefs& prefs) { FileCardView::setMergeWindow(FileCardView::mergeWindow(prefs)); }
    ~ProgramMergeWindow() { FileCardView::setMergeWindow({}); }
};

// Typed over line one while the disk changed line one (a conflict) and
// line three (clean); "Merge…" opens the merge window over the card.
FileMergeView* fileCardOpenMerge(FileViewRig& rig) {
    rig.type("ONE ", QTextCursor::Start);
    // Line one differs on both sides and line three on the disk alone, so the window has one
    // conflict to ask about and one change that merges by itself.
    rig.h.client->answer("readFileIfChanged", std::optional(fileCardVersion("uno\ntwo\nTHREE\n", "e2")));
    rig.refresh();
    // Without an offer to merge there is no window; callers check for null before they use the
    // result.
    if (rig.view->mergeButton()->isHidden()) return nullptr;
    QTest::mouseClick(rig.view->mergeButton(), Qt::LeftButton);
    rig.h.drain();
    return rig.view->findChild<FileMergeView*>();
}

void fileCardSettle(FileViewRig& rig) {
    rig.h.drain();
    // An object closed with deleteLater stays a child of the view until its deferred delete is
    // delivered. Sending that event here lets findChild show whether the window is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FileCardView, ApplyInTheMergeWindowPutsTheChosenMergeIntoTheCard) {
    struct Case {
        const char* name;
        FileMergeSession::Pick pick;
        QString merged;
        bool dirty;
    };
    const Case cases[] = {
        {"yours", FileMergeSession::Pick::Yours, QStringLiteral("ONE one\ntwo\nTHREE\n"), true},
        {"the disk's", FileMergeSession::Pick::Disk, QStringLiteral("uno\ntwo\nTHREE\n"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileViewRig rig("one\ntwo\nthree\n");
        ProgramMergeWindow program(*rig.h.prefs);
        FileMergeView* window = fileCardOpenMerge(rig);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->title(), "app.ts");
        EXPECT_FALSE(window->isHidden());
        const std::vector<int> conflicts = window->session()->conflictIDs();
        ASSERT_EQ(conflicts.size(), 1u);
        QTest::mouseClick(window->row(conflicts[0])->takeButton(c.pick), Qt::LeftButton);
        QTest::mouseClick(window->applyButton(), Qt::LeftButton);
        fileCardSettle(rig);
        EXPECT_EQ(rig.view->findChild<FileMergeView*>(), nullptr);
        EXPECT_EQ(rig.model().text(), c.merged);
        EXPECT_EQ(rig.view->editor()->text(), c.merged);
        EXPECT_FALSE(rig.model().disk().merge().has_value());
        EXPECT_FALSE(rig.model().disk().diskChange().has_value());
        // The card now stands on the disk's version, so the next save is matched against e2 and
        // not refused for the old e1.
        EXPECT_EQ(rig.model().etag(), "e2");
        EXPECT_EQ(rig.model().isDirty(), c.dirty);
        EXPECT_TRUE(rig.view->diskBar()->isHidden());
    }
}

TEST(FileCardView, CancelInTheMergeWindowKeepsTheTextAndTheChangePending) {
    FileViewRig rig("one\ntwo\nthree\n");
    ProgramMergeWindow program(*rig.h.prefs);
    FileMergeView* window = fileCardOpenMerge(rig);
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    fileCardSettle(rig);
    EXPECT_EQ(rig.view->findChild<FileMergeView*>(), nullptr);
    EXPECT_EQ(rig.model().text(), "ONE one\ntwo\nthree\n");
    EXPECT_EQ(rig.view->editor()->text(), "ONE one\ntwo\nthree\n");
    EXPECT_FALSE(rig.model().disk().merge().has_value());
    ASSERT_TRUE(rig.model().disk().diskChange().has_value());
    // The text is still based on the version first read, so the change on disk stays unresolved
    // and the bar stays up.
    EXPECT_EQ(rig.model().etag(), "e1");
    EXPECT_FALSE(rig.view->diskBar()->isHidden());
    // The change is still there to merge: the window opens again.
    QTest::mouseClick(rig.view->mergeButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_NE(rig.view->findChild<FileMergeView*>(), nullptr);
}

TEST(FileCardView, TheMergeWindowClosesWhenTheCardsMergeEndsElsewhere) {
    FileViewRig rig("one\ntwo\nthree\n");
    ProgramMergeWindow program(*rig.h.prefs);
    ASSERT_NE(fileCardOpenMerge(rig), nullptr);
    // The merge is ended on the model, with no click in the window; the view has to follow the
    // model and close it.
    rig.model().disk().closeMerge();
    fileCardSettle(rig);
    EXPECT_EQ(rig.view->findChild<FileMergeView*>(), nullptr);
    EXPECT_EQ(rig.model().text(), "ONE one\ntwo\nthree\n");
}

TEST(FileCardView, ARefusedSaveWithoutAKeptChangeOffersOnlyReloadAndOverwrite) {
    FileViewRig rig("one\n");
    rig.type("x", QTextCursor::End);
    rig.h.client->fail("writeFile", FakeFailure::Conflict);
    // The save is refused because the file changed, and reading the new version fails as well.
    // With no disk text at hand there is nothing to merge with, so the merge button stays hidden.
    rig.h.client->fail("readFile", FakeFailure::Transport);
    rig.h.run(rig.model().save());
    ASSERT_FALSE(rig.view->diskBar()->isHidden());
    EXPECT_TRUE(rig.view->mergeButton()->isHidden());
    EXPECT_EQ(rig.view->diskBarText()->text(), "Changed on disk since you opened it, not saved");
    EXPECT_TRUE(rig.view->errorText()->isHidden());  // the bar speaks instead
}

TEST(FileCardView, AFileOverAMillionUnitsIsUncolouredUntilHighlightAnyway) {
    // Eleven units, doubled until they pass a million: 17 doublings give 1,441,792.
    std::string text = "let x = 1;\n";
    while (text.size() <= 1'000'000) text += text;
    FileViewRig rig(text);
    EXPECT_FALSE(rig.view->highlightButton()->isHidden());
    EXPECT_EQ(rig.view->editor()->painter()->limit(), FileCardModel::kHighlightLimit);
    QTest::mouseClick(rig.view->highlightButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_TRUE(rig.view->highlightButton()->isHidden());
    // The button raises the painter's limit for this card above the usual one; it does not switch
    // the check off by another path.
    EXPECT_GT(rig.view->editor()->painter()->limit(), FileCardModel::kHighlightLimit);
}

TEST(FileCardView, AnotherBoxsRootWithoutFileEditsIsReadOnlyAndSaysSo) {
    // The rig is told that the window is not on its own box, which is what takes the right to edit
    // away.
    FileViewRig rig("one\n", "src/app.ts", false);
    EXPECT_TRUE(rig.view->editor()->isReadOnly());
    EXPECT_FALSE(rig.view->readOnlyNote()->isHidden());
    EXPECT_EQ(rig.view->readOnlyNote()->text(),
              "Read-only here: file edits from other devices are off for this project. Turn them on on the "
              "computer, in Settings → Projects.");
    // A card that cannot be typed into has no unsaved text to protect, so a change on disk raises
    // no bar.
    rig.h.client->answer("readFileIfChanged", std::optional(fileCardVersion("uno\n", "e2")));
    rig.refresh();
    EXPECT_TRUE(rig.view->diskBar()->isHidden());
}

TEST(FileCardView, BinaryAndTooLargeFilesShowTheirPlaceholder) {
    const struct Case {
        bool tooLarge;
        const char* text;
    } cases[] = {{false, "Binary file, not shown."}, {true, "Over 2 MB, not opened here."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BoxHarness h;
        FileWindow app(h);
        FileContent file = fileCardVersion("", "e1", "data.bin");
        // Neither kind of file comes with text; one of the two flags says why, and the placeholder
        // has to follow that flag.
        file.text.reset();
        file.binary = !c.tooLarge;
        file.tooLarge = c.tooLarge;
        h.client->answer("readFile", file);
        auto card = app.openFile("data.bin");
        h.drain();
        FileCardView view(app.context.context(), static_cast<FileCardModel&>(card->model()), *h.prefs);
        view.show();
        h.drain();
        EXPECT_NE(view.shownContent(), view.editor());
        EXPECT_NE(view.findChild<QLabel*>(QString())->window(), nullptr);
        bool found = false;
        // The sentence is looked for among the labels of the whole view, so the test does not
        // depend on where the placeholder puts it.
        for (const QLabel* label : view.findChildren<QLabel*>()) found = found || label->text() == c.text;
        EXPECT_TRUE(found);
    }
}

// A file without text (a picture or a binary) opened in a card of root "r",
// whose folder on this computer is `folder`; `raw` answers the byte read.
struct FileBytesRig {
    BoxHarness h;
    FileWindow app{h};
    std::shared_ptr<WorkspaceCard> card;
    // Declared before the view, which holds a pointer to it, so it also outlives the view by order
    // of destruction.
    RecordingSystemActions system;
    std::unique_ptr<FileCardView> view;

    FileBytesRig(const std::string& path, const std::string& folder, const QByteArray& raw = {}) {
        app.projectList().setOwnBox(true);
        // Ties root "r" to a folder on this computer; without one, a path in the card could not be
        // matched to a real file.
        app.projectList().setAllRoots({FileRoot{"r", "r", folder, false}});
        FileContent file = fileCardVersion("", "e1", path);
        file.text.reset();
        file.binary = true;
        file.size = raw.size();
        h.client->answer("readFile", file);
        // The bytes are a second answer apart from the file's description, because the description
        // of a file without text does not carry them.
        h.client->answer("rawFile", raw.toStdString());
        card = app.openFile(path);
        h.drain();
        view = std::make_unique<FileCardView>(app.context.context(), static_cast<FileCardModel&>(card->model()),
                                              *h.prefs, nullptr, &system);
        view->resize(900, 480);
        view->show();
        h.drain();
    }
    ~FileBytesRig() {
        h.client->releaseAll();
        h.drain();
        view.reset();
    }
};

QByteArray fileCardPng(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    // A new image's pixels are undefined, so they are filled before it is encoded.
    image.fill(Qt::transparent);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name to tell it from. The encoded picture
    // lands in bytes, which the buffer writes into.
    image.save(&buffer, "png");
    return bytes;
}

TEST(FileCardView, APictureLargerThanTheCardIsShrunkWholeIntoItAndNamesItsPixels) {
    // The ending in capitals must still be taken for a picture. At 2000 by 1000 it is larger than
    // the card's 900 by 480 both ways.
    FileBytesRig rig("art/wide.PNG", "/nowhere", fileCardPng(2000, 1000));
    auto* picture = rig.view->pictureView();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(rig.view->shownContent(), picture);
    const QRectF drawn = picture->pictureRect();
    // Whole inside the card with its padding, the aspect kept, not cropped.
    EXPECT_TRUE(QRectF(picture->rect()).adjusted(20, 20, -20, -20).contains(drawn)) << drawn.width();
    // The drawn size keeps the picture's 2000 to 1000, that is 2 to 1, within a hundredth for
    // rounding.
    EXPECT_NEAR(drawn.width() / drawn.height(), 2.0, 0.01);
    // Shrunk as far as the tighter side asks, and no further.
    EXPECT_TRUE(std::abs(drawn.width() - (picture->width() - 40)) < 0.5 ||
                std::abs(drawn.height() - (picture->height() - 40)) < 0.5)
        << drawn.width() << " x " << drawn.height() << " in " << picture->width() << " x " << picture->height();
    // The status line gives the picture's own size, not the size it was shrunk to.
    EXPECT_TRUE(rig.view->statusText()->text().contains(QStringLiteral("2000 \u00D7 1000")))
        << rig.view->statusText()->text().toStdString();
}

TEST(FileCardView, CopyPathAtTheEndOfTheStatusLineCopiesTheCardsPath) {
    FileViewRig rig("one\n", "src/app.ts", true, true);
    PartButton* copy = rig.view->copyPathButton();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isHidden());
    EXPECT_EQ(copy->text(), "Copy Path");
    EXPECT_TRUE(copy->toolTip().startsWith(QStringLiteral("Copy the file's path (")));
    QTest::mouseClick(copy, Qt::LeftButton);
    // The preference is changed after the button was built, so the second click shows that the
    // form of the path is chosen at the click.
    rig.h.prefs->setString(QStringLiteral("copy.path"), QStringLiteral("full"));
    rig.app.projectList().setAllRoots({FileRoot{"r", "r", "/home/you/shop", false}});
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(rig.system.copied,
              (std::vector<QString>{QStringLiteral("src/app.ts"), QStringLiteral("/home/you/shop/src/app.ts")}));
}

TEST(FileCardView, OpenInEditorShowsOnlyForABinaryFileInsideItsRootOnThisComputer) {
    tolvan::testing::TempDir dir;
    const std::filesystem::path root = dir / "root";
    std::filesystem::create_directories(root / "assets");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before a card looks for it.
    std::ofstream(root / "assets" / "logo.psd") << "8BPS";
    std::ofstream(dir / "outside.bin") << "secret";
    // The link's own path lies inside the root while its target does not, so a check of the path's
    // text alone would let it pass.
    std::filesystem::create_symlink(dir / "outside.bin", root / "link.bin");
    std::filesystem::create_directories(root / "folder.bin");
    const struct Case {
        const char* path;
        bool shown;
    } cases[] = {
        {"assets/logo.psd", true}, {"assets/missing.psd", false}, {"../outside.bin", false},  // climbs out of the root
        {"link.bin", false},                                                                  // a link out of the root
        {"folder.bin", false},                                                                // not a regular file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // No bytes are given, so the card has no picture to show and falls back to the placeholder
        // that holds the button.
        FileBytesRig rig(c.path, root.string());
        BarButton* open = rig.view->openInEditorButton();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(rig.view->shownContent()->isAncestorOf(open), true);
        // The button is there in all five cases and is merely hidden where the file must not be
        // opened.
        EXPECT_EQ(!open->isHidden(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(open->title(), "Open in Editor");
        QTest::mouseClick(open, Qt::LeftButton);
        // The system gets the full path on this computer, joined from the root's folder and the
        // card's path.
        EXPECT_EQ(rig.system.openedFiles, std::vector<QString>{QString::fromStdString((root / c.path).string())});
    }
}

TEST(FileCardView, OpenInEditorWithNothingToOpenTheFileSaysSoInTheWindow) {
    tolvan::testing::TempDir dir;
    const std::filesystem::path root = dir / "root";
    std::filesystem::create_directories(root);
    std::ofstream(root / "logo.psd") << "8BPS";
    FileBytesRig rig("logo.psd", root.string());
    // The recording system now answers that nothing could open the file, as on a computer with no
    // program set for it.
    rig.system.opensFiles = false;
    QTest::mouseClick(rig.view->openInEditorButton(), Qt::LeftButton);
    // The failure is told in the window's banner and names the file, so the click does not go
    // unanswered.
    ASSERT_TRUE(rig.app.banners().errorBanner().has_value());
    EXPECT_EQ(rig.app.banners().errorBanner()->sentence,
              "Could not open logo.psd: no program on this computer is set to open it.");
}

}  // namespace
}  // namespace tolvan::ui::testing
