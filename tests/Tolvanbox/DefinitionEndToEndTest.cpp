// Go to definition in a real window over the program's in-process box, with
// the Python and TypeScript packs installed from the program's own pack
// folder: a Ctrl+click on a call in a file card, and the go to definition
// key with the caret on one, land on the declaration's card and line.

#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanSymbols/grammar/GrammarCache.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/definitions/DefinitionOpening.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/palette/CommandPalette.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/definitions/DefinitionLinker.h"
#include "TolvanUI/views/design/sheets/PartPromptSheet.h"
#include "TolvanUI/views/files/FileCardView.h"
#include "TolvanUI/views/find/FindInFilesPanel.h"
#include "TolvanUI/views/palette/CommandPaletteView.h"
#include "TolvanUI/views/palette/PanelSearchField.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

const std::vector<std::string> kDefinitionEndToEndPacks = {"python", "typescript"};

void definitionEndToEndWrite(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The box's store registers installed grammars with the process's grammar
// cache: they are taken out again so that no other test sees them.
struct DefinitionEndToEndGrammars {
    DefinitionEndToEndGrammars() { forget(); }
    ~DefinitionEndToEndGrammars() { forget(); }
    static void forget() {
        for (const auto& id : kDefinitionEndToEndPacks) GrammarCache::shared().remove(id);
    }
};

struct DefinitionEndToEnd : ::testing::Test {
    DefinitionEndToEnd() {
        project = dir.path() / "project";
        definitionEndToEndWrite(project / "lib/shapes.py",
                                "import math\n\n\ndef circle_area(radius):\n    return math.pi * radius ** 2\n");
        definitionEndToEndWrite(project / "app/main.py",
                                "from lib.shapes import circle_area\n\nprint(circle_area(2))\n");
        definitionEndToEndWrite(project / "web/util.ts",
                                "export function greet(name: string): string {\n  return 'hi ' + name;\n}\n");
        definitionEndToEndWrite(project / "web/main.ts",
                                "import { greet } from './util';\n\nconsole.log(greet('you'));\n");
    }

    // Installs the packs through the box, as the language support sheet
    // does, then adds the project and waits for its first symbol build.
    void prepare() {
        client = run.box.newClient();
        client->installPack(InstallPacksRequest{kDefinitionEndToEndPacks});
        ASSERT_TRUE(eventually([&] {
            int installed = 0;
            for (const LanguagePackInfo& pack : client->languagePacks())
                if (pack.installed && (pack.id == "python" || pack.id == "typescript")) ++installed;
            return installed == 2;
        }));
        root = client->saveFileRoot(FileRoot{"proj", "project", project.string()}).id;
        ASSERT_TRUE(eventually([&] {
            const SymbolStatus status = client->symbolStatus(root);
            return status.ready && status.missing.empty() && status.indexed >= 4;
        }));
        run.open();
        window = run.window;
        ASSERT_NE(run.session, nullptr);
        ASSERT_TRUE(run.loaded());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    ~DefinitionEndToEnd() override {
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens a file card and answers its view once its text is shown.
    FileCardView* open(const std::string& path, FileCardModel*& model) {
        const auto card = run.model().openers().openFile(root, path, std::nullopt);
        model = card ? qobject_cast<FileCardModel*>(&card->model()) : nullptr;
        if (!model) return nullptr;
        run.model().workspace().setActiveId(card->id());
        FileCardView* shown = nullptr;
        const bool ready = eventually([&] {
            shown = viewOf(*model);
            return shown && shown->isVisible() && model->content() && shown->editor()->text() == model->text();
        });
        return ready ? shown : nullptr;
    }

    FileCardView* viewOf(const FileCardModel& model) const {
        for (FileCardView* view : window->findChildren<FileCardView*>())
            if (view->editor()->text() == model.text() && view->linker() && view->linker()->source() &&
                view->linker()->source()->path == model.path())
                return view;
        return nullptr;
    }

    // The middle of the character at `offset`, in the editor's viewport.
    static QPoint pointOf(const CodeEditor& editor, qsizetype offset) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(int(offset));
        const QRect left = editor.cursorRect(cursor);
        cursor.setPosition(int(offset + 1));
        const QRect right = editor.cursorRect(cursor);
        return QPoint((left.left() + right.left()) / 2, left.center().y());
    }

    // Opens web/main.ts with the focus in its editor.
    void openCaller(FileCardModel*& from, FileCardView*& view) {
        view = open("web/main.ts", from);
        ASSERT_NE(view, nullptr);
        view->editor()->setFocus();
        ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == view->editor(); }));
    }

    // The go to definition key, with the caret in the caller's call of greet,
    // brings the focus to the declaration's card.
    void goToGreet(const FileCardModel& from, FileCardView& view, FileCardModel*& landed) {
        view.editor()->setCaretOffset(from.text().indexOf(QStringLiteral("greet('you')")) + 2, false);
        QTest::keyClick(window->windowHandle(), Qt::Key_B, Qt::ControlModifier);
        ASSERT_TRUE(eventually([&] { return (landed = focusedFile("web/util.ts")) != nullptr; }, 15'000));
    }

    // The declaration's name is selected once its text is in.
    void awaitGreetSelected(const FileCardModel& landed) {
        ASSERT_TRUE(eventually(
            [&] {
                FileCardView* shown = viewOf(landed);
                return shown && shown->editor()->textCursor().selectedText() == QStringLiteral("greet");
            },
            15'000));
    }

    // Ctrl+K opens the palette with the keys in its field.
    void openPalette(const WindowPanels& panels, const CommandPaletteView& palette) {
        QTest::keyClick(window->windowHandle(), Qt::Key_K, Qt::ControlModifier);
        ASSERT_TRUE(eventually([&] { return panels.paletteOpen() && palette.field() && palette.field()->hasFocus(); }));
    }

    // The open palette, told "#util", brings forward the card of util.ts.
    void bringUtilForward(CommandPaletteView& palette) {
        QTest::keyClicks(palette.field(), QStringLiteral("#util"));
        ASSERT_TRUE(eventually([&] {
            const PaletteItem* item = palette.palette() ? palette.palette()->selected() : nullptr;
            return item && item->group == PaletteItem::Group::Cards && item->title == QStringLiteral("util.ts");
        }));
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    }

    // Typed text reaches the declaration's card and no other, and so does its
    // Go to Line key.
    void expectTheKeysReach(const FileCardModel& landed, const FileCardView& declared, const FileCardModel& from,
                            const QString& caller) {
        for (const char key : std::string("typed")) QTest::keyClick(window->windowHandle(), key);
        EXPECT_TRUE(landed.text().contains(QStringLiteral("typed"))) << landed.text().toStdString();
        EXPECT_EQ(from.text(), caller);
        QTest::keyClick(window->windowHandle(), Qt::Key_L, Qt::ControlModifier);
        EXPECT_TRUE(eventually(
            [&] { return declared.editor()->goToLinePrompt() && declared.editor()->goToLinePrompt()->isVisible(); }));
    }

    // The class of the widget with the focus, for a failure to say.
    static const char* focusedClass() {
        return QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no widget";
    }

    // The focused card, when it is the file card of `path`.
    FileCardModel* focusedFile(const std::string& path) {
        const auto& focused = run.model().workspace().focusedId();
        if (!focused) return nullptr;
        for (const auto& card : run.model().workspace().cards()) {
            if (card->id() != *focused) continue;
            auto* file = qobject_cast<FileCardModel*>(&card->model());
            return file && file->path() == path && file->content() ? file : nullptr;
        }
        return nullptr;
    }

    DefinitionEndToEndGrammars grammars;
    tolvan::testing::TempDir dir;
    std::filesystem::path project;
    ShellWindow run{dir.path() / "data", ShellWindow::Open::Later};
    std::shared_ptr<TolvanClient> client;
    std::string root;
    ProjectWindow* window = nullptr;
};

TEST_F(DefinitionEndToEnd, CtrlClickOnACallOpensItsDeclarationAtItsLine) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    const struct {
        const char* from;
        const char* call;  // the call's text on its line
        const char* to;
        std::int64_t line;  // 0-based, of the declaration
        const char* name;
    } cases[] = {
        {"app/main.py", "print(circle_area", "lib/shapes.py", 3, "circle_area"},
        {"web/main.ts", "console.log(greet", "web/util.ts", 0, "greet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        FileCardModel* from = nullptr;
        FileCardView* view = open(c.from, from);
        ASSERT_NE(view, nullptr);
        const QString call = QString::fromLatin1(c.call);
        const qsizetype name = from->text().indexOf(call) + call.size() - qsizetype(std::strlen(c.name)) + 1;
        QTest::mouseClick(view->editor()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          pointOf(*view->editor(), name));
        FileCardModel* landed = nullptr;
        ASSERT_TRUE(eventually([&] { return (landed = focusedFile(c.to)) != nullptr; }, 15'000));
        ASSERT_TRUE(eventually([&] { return landed->caret().line() == c.line; }, 15'000));
        // The name is selected in the declaration's editor.
        FileCardView* shown = nullptr;
        ASSERT_TRUE(eventually([&] {
            shown = viewOf(*landed);
            return shown && shown->editor()->textCursor().selectedText() == QString::fromLatin1(c.name);
        }));
    }
}

// The key goes through the program's own key filter, as a real key press on
// the window does, and reaches the linker of the editor with the focus.
TEST_F(DefinitionEndToEnd, TheGoToDefinitionKeyLooksUpTheNameAtTheCaret) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    FileCardModel* from = nullptr;
    FileCardView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(openCaller(from, view));
    FileCardModel* landed = nullptr;
    ASSERT_NO_FATAL_FAILURE(goToGreet(*from, *view, landed));
    EXPECT_TRUE(eventually([&] { return landed->caret().line() == 0; }, 15'000));
    EXPECT_EQ(from->text(), view->editor()->text());  // nothing typed into the text
}

// The declaration's card, opened from a call by the key, brought forward
// again from the palette's cards after work went on in the card it was
// opened from: typed text and its Go to Line key reach its editor, where the
// card it was opened from took them back.
TEST_F(DefinitionEndToEnd, TheDeclarationsCardBroughtForwardByThePaletteTakesTheKeys) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    FileCardModel* from = nullptr;
    FileCardView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(openCaller(from, view));
    FileCardModel* landed = nullptr;
    ASSERT_NO_FATAL_FAILURE(goToGreet(*from, *view, landed));
    ASSERT_NO_FATAL_FAILURE(awaitGreetSelected(*landed));
    const QString declaration = landed->text();
    const QString caller = from->text();

    // Work goes on in the calling card, picked with a click.
    QTest::mouseClick(view->editor()->viewport(), Qt::LeftButton, {}, view->editor()->viewport()->rect().center());
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == view->editor(); }));
    ASSERT_TRUE(eventually([&] { return focusedFile("web/main.ts") != nullptr; }));

    auto* panels = window->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
    auto* palette = window->findChild<CommandPaletteView*>();
    ASSERT_TRUE(panels && palette);
    ASSERT_NO_FATAL_FAILURE(openPalette(*panels, *palette));
    ASSERT_NO_FATAL_FAILURE(bringUtilForward(*palette));
    EXPECT_FALSE(panels->paletteOpen());
    ASSERT_TRUE(eventually([&] { return focusedFile("web/util.ts") != nullptr; }));
    FileCardView* declared = viewOf(*landed);
    ASSERT_NE(declared, nullptr);
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == declared->editor(); })) << focusedClass();

    expectTheKeysReach(*landed, *declared, *from, caller);
    EXPECT_FALSE(view->editor()->goToLinePrompt() && view->editor()->goToLinePrompt()->isVisible());
}

// Find in files open when the palette brings forward the declaration's card
// that the definition key opened: the panel shows again over the cards with
// the keys in its field, as before the palette, so typed text goes where its
// caret is and into no card hidden under it; once it closes, the card
// brought forward takes the keys and its Go to Line.
TEST_F(DefinitionEndToEnd, FindShownAgainAfterThePaletteKeepsTheKeysThenTheCardBroughtForwardTakesThem) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    FileCardModel* from = nullptr;
    FileCardView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(openCaller(from, view));
    FileCardModel* landed = nullptr;
    ASSERT_NO_FATAL_FAILURE(goToGreet(*from, *view, landed));
    ASSERT_NO_FATAL_FAILURE(awaitGreetSelected(*landed));
    const QString declaration = landed->text();
    const QString caller = from->text();
    QTest::mouseClick(view->editor()->viewport(), Qt::LeftButton, {}, view->editor()->viewport()->rect().center());
    ASSERT_TRUE(eventually([&] { return focusedFile("web/main.ts") != nullptr; }));

    auto* panels = window->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
    auto* palette = window->findChild<CommandPaletteView*>();
    auto* find = window->findChild<FindInFilesPanel*>();
    ASSERT_TRUE(panels && palette && find);
    QTest::keyClick(window->windowHandle(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(eventually([&] { return find->isVisible() && find->searchField()->hasFocus(); }));
    find->searchField()->selectAll();
    for (const char key : std::string("greet")) QTest::keyClick(window->windowHandle(), key);
    ASSERT_EQ(find->searchField()->text(), QStringLiteral("greet"));

    ASSERT_NO_FATAL_FAILURE(openPalette(*panels, *palette));
    EXPECT_FALSE(find->isVisible());
    ASSERT_NO_FATAL_FAILURE(bringUtilForward(*palette));
    ASSERT_TRUE(eventually([&] { return focusedFile("web/util.ts") != nullptr; }));
    FileCardView* declared = viewOf(*landed);
    ASSERT_NE(declared, nullptr);
    // Find is back over the cards with its caret, and the keys are its own.
    ASSERT_TRUE(eventually([&] { return declared->editor()->isVisible() && find->isVisible(); }));
    // A few turns of the loop, where a hand-over of the keys one turn late lands.
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    EXPECT_TRUE(find->searchField()->hasFocus()) << focusedClass();
    EXPECT_EQ(find->searchField()->selectedText(), QStringLiteral("greet"));  // selected whole, as it shows
    QTest::keyClick(window->windowHandle(), Qt::Key_S);
    EXPECT_EQ(find->searchField()->text(), QStringLiteral("s"));
    EXPECT_EQ(landed->text(), declaration);
    EXPECT_EQ(from->text(), caller);

    // Closed, it leaves the keys with the card brought forward.
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return !panels->findOpen() && !find->isVisible(); }));
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == declared->editor(); })) << focusedClass();
    expectTheKeysReach(*landed, *declared, *from, caller);
    EXPECT_FALSE(view->editor()->goToLinePrompt() && view->editor()->goToLinePrompt()->isVisible());
}

// A declaration's text that comes in while the palette is open, as a
// definition opened just before Ctrl+K shows its name late: its card shows
// the name, but the keys stay in the palette's field over it, where its
// caret is, and reach the declaration's editor once the palette closes.
TEST_F(DefinitionEndToEnd, ADeclarationRevealedWhileThePaletteIsOpenLeavesItTheKeys) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    FileCardModel* declared = nullptr;
    FileCardView* declaredView = open("web/util.ts", declared);
    ASSERT_NE(declaredView, nullptr);
    FileCardModel* from = nullptr;
    FileCardView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(openCaller(from, view));
    const QString declaration = declared->text();
    const QString caller = from->text();

    auto* panels = window->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
    auto* palette = window->findChild<CommandPaletteView*>();
    ASSERT_TRUE(panels && palette);
    ASSERT_NO_FATAL_FAILURE(openPalette(*panels, *palette));
    SymbolHit hit;
    hit.root = root;
    hit.path = "web/util.ts";
    hit.name = "greet";
    hit.line = 1;
    hit.column = 16;
    DefinitionOpening::reveal(*declared, hit);
    ASSERT_TRUE(
        eventually([&] { return declaredView->editor()->textCursor().selectedText() == QStringLiteral("greet"); }));
    // A few turns of the loop, where a hand-over of the keys one turn late lands.
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    EXPECT_TRUE(palette->field()->hasFocus()) << focusedClass();
    QTest::keyClick(window->windowHandle(), Qt::Key_X);
    EXPECT_EQ(palette->field()->text(), QStringLiteral("x"));
    EXPECT_EQ(declared->text(), declaration);
    EXPECT_EQ(from->text(), caller);

    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return !panels->paletteOpen(); }));
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == declaredView->editor(); })) << focusedClass();
    QTest::keyClick(window->windowHandle(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(eventually([&] {
        return declaredView->editor()->goToLinePrompt() && declaredView->editor()->goToLinePrompt()->isVisible();
    }));
}

// The declaration's card that the definition key opened, put in the split
// column beside the card it was opened from, then brought forward from the
// palette while work goes on in the calling card: it comes back to the main
// column, its view built anew there, and that view takes typed text and its
// Go to Line key.
TEST_F(DefinitionEndToEnd, TheDeclarationsCardInTheSplitBroughtForwardByThePaletteTakesTheKeys) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    FileCardModel* from = nullptr;
    FileCardView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(openCaller(from, view));
    FileCardModel* landed = nullptr;
    ASSERT_NO_FATAL_FAILURE(goToGreet(*from, *view, landed));
    ASSERT_NO_FATAL_FAILURE(awaitGreetSelected(*landed));
    Workspace& workspace = run.model().workspace();
    const Uuid declaredId = *workspace.focusedId();
    workspace.split(declaredId);
    const QString caller = from->text();
    FileCardView* calling = nullptr;
    ASSERT_TRUE(eventually([&] {
        calling = viewOf(*from);
        return calling && calling->isVisible() && viewOf(*landed) && viewOf(*landed)->isVisible();
    }));
    QTest::mouseClick(calling->editor()->viewport(), Qt::LeftButton, {},
                      calling->editor()->viewport()->rect().center());
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == calling->editor(); }));

    auto* panels = window->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
    auto* palette = window->findChild<CommandPaletteView*>();
    ASSERT_TRUE(panels && palette);
    ASSERT_NO_FATAL_FAILURE(openPalette(*panels, *palette));
    ASSERT_NO_FATAL_FAILURE(bringUtilForward(*palette));
    ASSERT_TRUE(eventually([&] { return focusedFile("web/util.ts") != nullptr; }));
    FileCardView* declared = nullptr;
    ASSERT_TRUE(eventually([&] {
        declared = viewOf(*landed);
        return declared && declared->isVisible() && QApplication::focusWidget() == declared->editor();
    })) << focusedClass();
    expectTheKeysReach(*landed, *declared, *from, caller);
}

}  // namespace
}  // namespace tolvan::ui
