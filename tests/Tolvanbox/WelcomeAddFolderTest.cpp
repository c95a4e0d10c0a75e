// The first step of a new window over the program's real in-process box: the
// welcome's Add Folder button opens the folder dialog, and the folder chosen
// there joins the window's project on the box.

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "tests/TolvanUI/support/FileDialogAnswer.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/GitSandbox.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

TEST(WelcomeAddFolder, TheChosenFolderJoinsTheWindowsProjectOnTheBox) {
    tolvan::testing::GitSandbox sandbox;
    const auto notes = sandbox.root() / "notes";
    std::filesystem::create_directories(notes);
    const auto shop = sandbox.makeRepo("shop");
    ShellWindow run(sandbox.root() / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    const std::string project = run.model().projectList().projectId().value_or("");
    ASSERT_FALSE(project.empty());
    const auto client = run.box.newClient();
    const auto projectOnBox = [&] {
        const auto projects = client->projects();
        const auto found =
            std::find_if(projects.begin(), projects.end(), [&](const Project& p) { return p.id == project; });
        return found == projects.end() ? Project{} : *found;
    };

    const struct Case {
        const char* name;
        std::filesystem::path folder;
        bool isRepo;
        std::optional<QString> startsIn;
    } cases[] = {
        {"a plain folder", notes, false, QDir::homePath()},
        {"a git repository", shop, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The welcome stays while no card is open; it is rebuilt as the project changes.
        QAbstractButton* addFolder = nullptr;
        ASSERT_TRUE(eventually([&] {
            addFolder = window->findChild<QAbstractButton*>(QStringLiteral("addFolder"));
            return addFolder && addFolder->isVisible();
        }));
        QTest::mouseClick(addFolder, Qt::LeftButton);
        ASSERT_NE(tolvan::testing::openFileDialog(), nullptr);
        // While the project has no folder the chooser opens at home, never
        // in the folder the program was started in.
        if (c.startsIn)
            EXPECT_EQ(QDir::cleanPath(tolvan::testing::openFileDialog()->directory().absolutePath()),
                      QDir::cleanPath(*c.startsIn));
        ASSERT_TRUE(tolvan::testing::chooseInFileDialog(QString::fromStdString(c.folder.string())));

        const std::string path = canonicalPath(c.folder.string());
        std::string member;
        ASSERT_TRUE(eventually([&] {
            if (c.isRepo) {
                for (const GitRepo& repo : client->repos())
                    if (repo.path == path) member = repo.id;
            } else {
                for (const FileRoot& root : client->fileRoots())
                    if (!root.isRepo && root.path == path) member = root.id;
            }
            if (member.empty()) return false;
            const Project stored = projectOnBox();
            const auto& list = c.isRepo ? stored.repos : stored.folders;
            return std::find(list.begin(), list.end(), member) != list.end();
        }));
    }
    // The untouched first project took the first folder's name.
    ASSERT_TRUE(eventually([&] { return projectOnBox().name == "notes"; })) << projectOnBox().name;
    delete window;
}

}  // namespace
}  // namespace tolvan::ui
