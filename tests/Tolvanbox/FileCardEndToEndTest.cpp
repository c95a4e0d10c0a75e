// A file card in a real window over the program's in-process box on a
// temporary project folder: the window opens the file, text typed into the
// editor is saved to disk, a change made on disk is merged into unsaved
// text, and a save over a version the card has not seen is refused and
// merged, then saved with the disk's version.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <QTest>
#include <QTextCursor>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/deck/CodeEditor.h"
#include "TolvanUI/views/files/FileCardView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

void fileCardWrite(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string fileCardRead(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a model operation to its end.
void fileCardRun(QCoro::Task<> task) {
    bool done = false;
    auto wrapper = [](QCoro::Task<> t, bool& finished) -> QCoro::Task<> {
        co_await std::move(t);
        finished = true;
    }(std::move(task), done);
    ASSERT_TRUE(eventually([&] { return done; }));
}

TEST(FileCardEndToEnd, OpensTypesSavesMergesDiskChangesAndSavesOverAStaleVersion) {
    tolvan::testing::TempDir dir;
    const auto project = dir.path() / "project";
    std::filesystem::create_directories(project / "src");
    const auto file = project / "src" / "app.ts";
    fileCardWrite(file, "const a = 1;\nconst b = 2;\nconst c = 3;\nconst d = 4;\n");
    ShellWindow run(dir.path() / "data", ShellWindow::Open::Later);
    std::shared_ptr<TolvanClient> client = run.box.newClient();
    const FileRoot root = client->saveFileRoot(FileRoot{"proj", "project", project.string()});
    run.open();
    ProjectWindow* window = run.window;
    auto closeWindow = qScopeGuard([&] {
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());

    const auto card = run.model().openers().openFile(root.id, "src/app.ts", std::nullopt);
    auto* model = dynamic_cast<FileCardModel*>(&card->model());
    ASSERT_NE(model, nullptr);
    run.model().workspace().setActiveId(card->id());
    FileCardView* view = nullptr;
    ASSERT_TRUE(eventually([&] {
        view = window->findChild<FileCardView*>();
        return view && view->isVisible() && model->content();
    }));
    ASSERT_FALSE(model->error()) << model->error()->message;
    EXPECT_EQ(view->editor()->text(), "const a = 1;\nconst b = 2;\nconst c = 3;\nconst d = 4;\n");

    // Typed, then saved to disk.
    view->editor()->setFocus();
    view->editor()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(view->editor(), QStringLiteral("// top"));
    QTest::keyClick(view->editor(), Qt::Key_Return);
    ASSERT_TRUE(model->isDirty());
    fileCardRun(model->save());
    ASSERT_FALSE(model->error()) << model->error()->message;
    EXPECT_EQ(fileCardRead(file), "// top\nconst a = 1;\nconst b = 2;\nconst c = 3;\nconst d = 4;\n");
    EXPECT_FALSE(model->isDirty());

    // Another program changes the last line while the card has unsaved text
    // on the first: the look at the disk merges it in.
    QTest::keyClicks(view->editor(), QStringLiteral("// more"));
    QTest::keyClick(view->editor(), Qt::Key_Return);
    fileCardWrite(file, "// top\nconst a = 1;\nconst b = 2;\nconst c = 3;\nconst d = 40;\n");
    fileCardRun(model->disk().refresh());
    EXPECT_EQ(view->editor()->text(), "// top\n// more\nconst a = 1;\nconst b = 2;\nconst c = 3;\nconst d = 40;\n");
    EXPECT_EQ(model->disk().mergeNote(), QString::fromUtf8(FileCardDisk::kMergedNote));
    EXPECT_TRUE(model->isDirty());

    // The disk changes again before Save: the box refuses the stale version,
    // the card merges the disk in and the next Save writes over it.
    fileCardWrite(file, "// top\nconst a = 1;\nconst b = 2;\nconst c = 30;\nconst d = 40;\n");
    fileCardRun(model->save());
    EXPECT_FALSE(model->conflict());
    EXPECT_EQ(model->disk().mergeNote(), QString::fromUtf8(FileCardDisk::kMergedSaveAgainNote));
    EXPECT_EQ(fileCardRead(file), "// top\nconst a = 1;\nconst b = 2;\nconst c = 30;\nconst d = 40;\n");
    fileCardRun(model->save());
    ASSERT_FALSE(model->error()) << model->error()->message;
    EXPECT_EQ(fileCardRead(file), "// top\n// more\nconst a = 1;\nconst b = 2;\nconst c = 30;\nconst d = 40;\n");
    EXPECT_FALSE(model->isDirty());
}

}  // namespace
}  // namespace tolvan::ui
