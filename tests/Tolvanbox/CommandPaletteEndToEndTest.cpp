// The command palette over the program's real in-process box: its key opens
// it in the window, a typed file name finds the project's file, and Return
// opens that file in a file card.

#include "TolvanUI/models/palette/CommandPalette.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/design/sheets/PartPromptSheet.h"
#include "TolvanUI/views/files/FileCardView.h"
#include "TolvanUI/views/palette/CommandPaletteView.h"
#include "TolvanUI/views/palette/PanelSearchField.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

void paletteEndToEndWrite(const std::filesystem::path& file, const char* text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(CommandPaletteEndToEnd, TheKeyOpensThePaletteAndATypedFileOpensInAFileCard) {
    tolvan::testing::TempDir dir;
    const auto notes = dir.path() / "notes";
    paletteEndToEndWrite(notes / "Readme.md", "# notes\n");
    paletteEndToEndWrite(notes / "src/billing/invoice_total.py", "def total():\n    return 1\n");
    ShellWindow run(dir.path() / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();

    ASSERT_TRUE(run.addFolder(notes));
    const std::string root = model.projectList().roots().front().id;

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    auto* panels = window->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(panels, nullptr);
    auto* view = window->findChild<CommandPaletteView*>();
    ASSERT_NE(view, nullptr);

    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return panels->paletteOpen() && view->field() && view->field()->hasFocus(); }, 5'000));
    PanelSearchField* field = view->field();
    QTest::keyClicks(field, QStringLiteral("invtotal"));
    EXPECT_EQ(view->palette()->query(), QStringLiteral("invtotal"));

    // The box indexes the folder on its own time: the hit comes once it has.
    const QString wanted = QStringLiteral("src/billing/invoice_total.py");
    ASSERT_TRUE(eventually([&] {
        const PaletteItem* first = view->palette() ? view->palette()->selected() : nullptr;
        if (first && first->title == wanted) return true;
        // Type the last letter again so a search after the indexing runs.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QStringLiteral("l"));
        return QTest::qWaitFor(
            [&] {
                const PaletteItem* item = view->palette() ? view->palette()->selected() : nullptr;
                return item && item->title == wanted;
            },
            1'000);
    }));
    EXPECT_EQ(view->palette()->selected()->group, PaletteItem::Group::Files);

    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(panels->paletteOpen());
    ASSERT_TRUE(eventually([&] {
        const auto focused = model.workspace().focusedId();
        if (!focused) return false;
        const auto card = model.workspace().card(*focused);
        const auto* file = card ? qobject_cast<const FileCardModel*>(&card->model()) : nullptr;
        return file && file->rootId() == root && file->path() == wanted.toStdString();
    }));
    // The window and its model go before the shell and the box they use.
    delete window;
}

// A card already open, brought forward from the palette's cards, takes the
// keys: typing goes into its text and its editor's Go to Line key works,
// where the keys stayed with no card (the one that was active lost them)
// until a click.
TEST(CommandPaletteEndToEnd, ACardBroughtForwardTakesTheKeys) {
    tolvan::testing::TempDir dir;
    const auto notes = dir.path() / "notes";
    paletteEndToEndWrite(notes / "alpha.txt", "alpha\n");
    paletteEndToEndWrite(notes / "beta.txt", "beta one\nbeta two\nbeta three\n");
    ShellWindow run(dir.path() / "data");
    ProjectWindow* window = run.window;
    auto closeWindow = qScopeGuard([&] { delete window; });
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    ASSERT_TRUE(run.addFolder(notes));
    const std::string root = model.projectList().roots().front().id;
    window->resize(1200, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    run.shell.windows().focusWindowChanged(window->windowHandle());

    const auto beta = model.openers().openFile(root, "beta.txt", std::nullopt);
    const auto alpha = model.openers().openFile(root, "alpha.txt", std::nullopt);
    const auto* betaText = qobject_cast<const FileCardModel*>(&beta->model());
    const auto* alphaText = qobject_cast<const FileCardModel*>(&alpha->model());
    // Each card's view, known by its text before anything is typed.
    QPointer<CodeEditor> alphaEditor;
    QPointer<CodeEditor> betaEditor;
    ASSERT_TRUE(eventually([&] {
        for (FileCardView* view : window->findChildren<FileCardView*>()) {
            if (!view->isVisible()) continue;
            if (view->editor()->text() == QStringLiteral("alpha\n")) alphaEditor = view->editor();
            if (view->editor()->text().startsWith(QStringLiteral("beta one"))) betaEditor = view->editor();
        }
        return alphaEditor && betaEditor;
    }));
    // Work starts in alpha: a click puts the keys there.
    QTest::mouseClick(alphaEditor->viewport(), Qt::LeftButton, {}, alphaEditor->viewport()->rect().center());
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == alphaEditor; }));
    ASSERT_EQ(model.workspace().activeId(), alpha->id());

    auto* panels = window->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
    auto* palette = window->findChild<CommandPaletteView*>();
    QTest::keyClick(window->windowHandle(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return panels->paletteOpen() && palette->field() && palette->field()->hasFocus(); }));
    QTest::keyClicks(palette->field(), QStringLiteral("#beta"));
    ASSERT_TRUE(eventually([&] {
        const PaletteItem* item = palette->palette() ? palette->palette()->selected() : nullptr;
        return item && item->group == PaletteItem::Group::Cards && item->title == QStringLiteral("beta.txt");
    }));
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(panels->paletteOpen());
    EXPECT_EQ(model.workspace().focusedId(), beta->id());
    ASSERT_TRUE(eventually([&] { return betaEditor && QApplication::focusWidget() == betaEditor; }));

    for (const char key : std::string("typed")) QTest::keyClick(window->windowHandle(), key);
    EXPECT_TRUE(betaText->text().contains(QStringLiteral("typed"))) << betaText->text().toStdString();
    EXPECT_EQ(alphaText->text(), QStringLiteral("alpha\n"));
    QTest::keyClick(window->windowHandle(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return betaEditor->goToLinePrompt() && betaEditor->goToLinePrompt()->isVisible(); }));
}

}  // namespace
}  // namespace tolvan::ui
