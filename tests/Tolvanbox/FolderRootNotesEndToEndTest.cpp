// What the box leaves out of a search, said where the user searches, over
// the program's real in-process box: a projects folder whose subfolders are
// Git repositories of their own.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/find/FindInFiles.h"
#include "TolvanUI/models/palette/CommandPalette.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/views/find/FindInFilesPanel.h"
#include "TolvanUI/views/palette/CommandPaletteView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

// Creates the missing folders first, since opening a file for writing does not. The temporary
// stream closes at the end of its statement, so the text is on disk when the call returns.
void notesWrite(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(FolderRootNotesEndToEnd, AProjectsFoldersRepositoriesAreNamedWhereTheUserSearches) {
    tolvan::testing::TempDir dir;
    const auto projects = dir.path() / "projects";
    notesWrite(projects / "README.md", "# My projects\n");
    notesWrite(projects / "flask/app.py", "def needle():\n    pass\n");
    notesWrite(projects / "express/index.js", "const needle = 1;\n");
    // Only the two subfolders become repositories, and their files stay uncommitted. The quotes
    // keep a path with spaces in one piece for the shell, and a nonzero result from git ends the
    // test here.
    for (const char* repo : {"flask", "express"})
        ASSERT_EQ(std::system(("git init -q '" + (projects / repo).string() + "'").c_str()), 0);
    ShellWindow run(dir.path() / "data");
    ProjectWindow* window = run.window;
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    ASSERT_TRUE(run.addFolder(projects));
    // The outer folder has to join as a plain folder, or the note about repositories inside it
    // would not be what is tested.
    ASSERT_FALSE(model.projectList().roots().front().isRepo);

    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* panels = window->findChild<WindowPanels*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(panels, nullptr);
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(eventually([&] { return panels->findOpen(); }, 5'000));
    auto* panel = window->findChild<FindInFilesPanel*>();
    ASSERT_NE(panel, nullptr);
    QTest::keyClicks(panel->searchField(), QStringLiteral("needle"));
    // No hits are expected, so a hit count cannot tell when the search is over. The wait asks for
    // a shown result with no search running.
    ASSERT_TRUE(eventually([&] { return model.find().shown() && !model.find().searching(); }));
    EXPECT_TRUE(model.find().files().empty());
    // The names read in alphabetical order, express before flask, although flask was made first.
    const QString note = QStringLiteral(
        "projects holds Git repositories of their own (express, flask), which are not searched as part of the "
        "folder. Add them to the project as repositories to search them.");
    // The note gets a wait of its own, as it need not be there the moment the search ends.
    ASSERT_TRUE(eventually([&] { return panel->emptyText() == QStringLiteral("Nothing found. ") + note; }, 5'000))
        << panel->emptyText().toStdString();
    // The search time before " ms" changes from run to run, so only the end of the summary is
    // compared.
    EXPECT_TRUE(panel->summaryText().endsWith(QStringLiteral(" ms \u00B7 ") + note))
        << panel->summaryText().toStdString();

    // The palette's file search says the same when it finds nothing.
    QTest::keyClick(panel->searchField(), Qt::Key_Escape);
    // app.py does exist under flask, so finding nothing shows that the nested repository was left
    // out, not that the name is unknown.
    panels->openPalette(QStringLiteral("/app.py"));
    CommandPaletteView* palette = nullptr;
    ASSERT_TRUE(eventually(
        [&] {
            // The view is looked up again on each poll because it may not exist yet. The pointer
            // lives outside the lambda so that the failure message can print the last text read,
            // or nothing if there was no view.
            palette = window->findChild<CommandPaletteView*>();
            return palette && palette->palette() &&
                   palette->palette()->emptyText() == QStringLiteral("Nothing matches. ") + note;
        },
        10'000))
        << (palette && palette->palette() ? palette->palette()->emptyText().toStdString() : std::string());
    // The window has to go while run, which holds the shell and the box, is still alive; run
    // itself ends with the scope.
    delete window;
}

}  // namespace
}  // namespace tolvan::ui
