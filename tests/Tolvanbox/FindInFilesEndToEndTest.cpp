// Find in files over the program's real in-process box: a folder joins the
// window's project, the window's key opens the panel, a typed word finds
// its lines, and Enter opens the chosen line in a file card with the caret
// on it.

#include "TolvanUI/models/find/FindInFiles.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/EditorCaret.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/find/FindInFilesPanel.h"
#include "TolvanUI/views/find/FindResultList.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

// The parent folders come first because an output stream creates no directories and would fail to
// open without raising anything. The stream is a temporary, so the file is closed and its text
// written out before the function returns.
void findEndToEndWrite(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(FindInFilesEndToEnd, AWordIsFoundInFilesAndAHitOpensAtItsLine) {
    tolvan::testing::TempDir dir;
    const auto project = dir.path() / "shop";
    // "export " and "function " take 7 and 9 characters, so totalPrice starts at column 16 counted
    // from zero, while lines count from one. README.md adds the second hit, and notes.txt has
    // none, so two files out of three must come back.
    findEndToEndWrite(project / "src/cart.ts", "import x\n\nexport function totalPrice(items) {\n  return 0;\n}\n");
    findEndToEndWrite(project / "README.md", "# Shop\nCall totalPrice for the sum.\n");
    findEndToEndWrite(project / "notes.txt", "nothing here\n");
    ShellWindow run(dir.path() / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    ASSERT_TRUE(run.addFolder(project));

    window->show();
    window->activateWindow();
    // Qt matches window shortcuts only in the active window, so the key below waits for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* panels = window->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(panels, nullptr);
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(eventually([&] { return panels->findOpen(); }, 5'000));
    auto* panel = window->findChild<FindInFilesPanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(eventually([&] { return panel->isVisible(); }, 5'000));

    QTest::keyClicks(panel->searchField(), QStringLiteral("totalPrice"));
    // The count alone could be reached while a search is still running, so both conditions must
    // hold before the results are read.
    ASSERT_TRUE(eventually([&] { return model.find().lineCount() == 2 && !model.find().searching(); }));
    const auto& files = model.find().files();
    ASSERT_EQ(files.size(), 2u);
    // The hit in the code: line 3, the name 16 units in.
    std::int64_t codeHit = 0;
    const auto& lists = panel->list()->lists();
    // The hits form one flat list, each pointing at its file by index. Looking the hit up by path
    // keeps the test free of any order between the two files.
    for (std::size_t i = 0; i < lists.hits.size(); ++i)
        if (files[lists.hits[i].file].path == "src/cart.ts") codeHit = static_cast<std::int64_t>(i);
    const TextLineHit& line = files[lists.hits[static_cast<std::size_t>(codeHit)].file].lines.front();
    EXPECT_EQ(line.line, 3);
    EXPECT_EQ(line.column, 16);
    // One Down for each hit above the wanted one, counting from the first hit as the starting
    // choice.
    for (std::int64_t i = 0; i < codeHit; ++i) QTest::keyClick(panel->searchField(), Qt::Key_Down);
    QTest::keyClick(panel->searchField(), Qt::Key_Return);
    EXPECT_FALSE(panels->findOpen());

    FileCardModel* file = nullptr;
    // The card can be active before its caret is placed, so each poll starts over from the active
    // card and accepts it only with the right path and a caret request.
    ASSERT_TRUE(eventually([&] {
        const auto card = model.workspace().activeCard();
        file = card ? qobject_cast<FileCardModel*>(&card->model()) : nullptr;
        return file && file->path() == "src/cart.ts" && file->caret().request().has_value();
    }));
    const QString text = file->text();
    // The first two lines take 9 and 1 characters with their newlines, so the name stands at 10 +
    // 16 = 26, with two newlines before it.
    const std::int64_t offset = file->caret().request()->offset;
    EXPECT_EQ(text.mid(offset, 10), QStringLiteral("totalPrice"));
    EXPECT_EQ(text.left(offset).count(QLatin1Char('\n')), 2);
    // The window and its model go before the shell and the box they use.
    delete window;
}

}  // namespace
}  // namespace tolvan::ui
