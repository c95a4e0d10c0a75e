// The window's file search over the program's real in-process box: a folder
// joins the window's project, then the palette's searches find its files
// by name and list its top folder.

#include "TolvanUI/models/find/FileSearch.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

void fileSearchWrite(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x\n";
}

TEST(FileSearchEndToEnd, TheWindowFindsTheFilesOfItsProjectsFolder) {
    tolvan::testing::TempDir dir;
    const auto notes = dir.path() / "notes";
    for (const char* name : {"main.go", "Readme.md", "a10.txt", "a9.txt", "src/deep/main_test.go"})
        fileSearchWrite(notes / name);
    ShellWindow run(dir.path() / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();

    ASSERT_TRUE(run.addFolder(notes));
    const std::string root = model.projectList().roots().front().id;

    // The box indexes the folder on its own time: search until it answers.
    FileSearch& search = model.fileSearch();
    ASSERT_TRUE(eventually([&] {
        bool done = false;
        auto searching = [](FileSearch& s, bool& finished) -> QCoro::Task<> {
            co_await s.findFiles(QStringLiteral(" main "), false);
            finished = true;
        }(search, done);
        if (!QTest::qWaitFor([&] { return done; }, 5'000)) return false;
        return search.hits().size() == 2;
    }));
    EXPECT_EQ(search.hitsQuery(), QStringLiteral("main"));
    EXPECT_EQ(search.hits().front(), (FileHit{root, "main.go"}));
    EXPECT_EQ(search.hits().back(), (FileHit{root, "src/deep/main_test.go"}));

    // The files scope with no text: the top folder's files in the file
    // manager's order, folders left out.
    bool listed = false;
    auto listing = [](FileSearch& s, bool& finished) -> QCoro::Task<> {
        co_await s.findFiles(QString(), true);
        finished = true;
    }(search, listed);
    ASSERT_TRUE(eventually([&] { return listed; }));
    EXPECT_EQ(search.hits(),
              (std::vector<FileHit>{{root, "a9.txt"}, {root, "a10.txt"}, {root, "main.go"}, {root, "Readme.md"}}));
    // The window and its model go before the shell and the box they use.
    delete window;
}

}  // namespace
}  // namespace tolvan::ui
