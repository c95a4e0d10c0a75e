// A diff card in a real window over the program's in-process box on a git
// repository: the Changes key opens the working-tree card of the checkout, the
// card's view loads it when it comes on screen and lists the changed files,
// and the first file's diff arrives for its pane.

#include <algorithm>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/changes/FileList.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/changes/FileListView.h"
#include "TolvanUI/views/diff/DiffCardView.h"
#include "TolvanUI/views/diff/FileDiffPane.h"
#include "TolvanUI/views/patch/PatchPane.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/GitSandbox.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

TEST(DiffCardEndToEnd, TheWorkingTreeCardListsTheChangedFiles) {
    tolvan::testing::GitSandbox sandbox;
    const auto repo = sandbox.makeRepo("shop");
    tolvan::testing::GitSandbox::write(repo, "a.txt", "one\n");
    tolvan::testing::GitSandbox::write(repo, "b.txt", "two\n");
    sandbox.git(repo, {"add", "a.txt", "b.txt"});
    sandbox.git(repo, {"commit", "-q", "-m", "Add a and b"});
    tolvan::testing::GitSandbox::write(repo, "a.txt", "one\nmore\n");
    tolvan::testing::GitSandbox::write(repo, "new.txt", "fresh\n");

    ShellWindow run(sandbox.root() / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    auto adding = model.folderAdding().addFolder(repo.string(), std::nullopt, AddOrigin::Window);
    ASSERT_TRUE(eventually([&] { return !model.projectList().repos().empty(); }));
    const std::string id = model.projectList().repos().front().id;

    // The Changes key opens the working-tree card of the project's repository.
    run.shell.windows().focusWindowChanged(window->windowHandle());
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    ASSERT_EQ(model.workspace().cards().size(), 1u);
    const auto card = model.workspace().cards().front();
    ASSERT_EQ(card, model.gitSteps().runner().openChanges(id)) << "the same card, not a second";
    auto* diff = dynamic_cast<DiffCardModel*>(&card->model());
    ASSERT_NE(diff, nullptr) << "diff cards open as their own model";
    EXPECT_TRUE(diff->range().isWorkingTree());

    DiffCardView* view = nullptr;
    ASSERT_TRUE(eventually([&] {
        view = window->findChild<DiffCardView*>();
        return view && view->shows() == DiffCardView::Shows::Files;
    }));
    ASSERT_FALSE(diff->result().error()) << diff->result().error()->message;
    std::vector<std::string> files;
    for (const auto& entry : view->fileList()->list().entries())
        if (!entry.isFolder()) files.push_back(entry.path);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "new.txt"}));
    // The working tree of the window's own box stages and discards.
    EXPECT_TRUE(diff->staging().canStage());
    EXPECT_TRUE(diff->staging().canDiscard());
    // The selected file's diff arrives for the pane.
    ASSERT_TRUE(diff->selectedPath());
    ASSERT_TRUE(eventually([&] { return view->filePane()->shows() == FileDiffPane::Shows::Patch; }));
    EXPECT_FALSE(diff->files().diffs().at(*diff->selectedPath()).hunks.empty());
    // The active card's patch takes the keys when no field holds them.
    window->activateWindow();
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    auto* patch = view->findChild<PatchPane*>();
    ASSERT_NE(patch, nullptr);
    patch->offerFocus();
    EXPECT_TRUE(eventually([&] {
        const QWidget* focused = QApplication::focusWidget();
        return focused && patch->isAncestorOf(focused);
    }));

    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tolvan::ui
