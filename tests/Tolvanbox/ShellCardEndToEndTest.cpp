// A shell card in a real window over the program's in-process box: the
// command runs in the folder through the box's shell service, its output is
// followed by long poll to the end, and the card shows the last line.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/shellcard/ShellCards.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shellcard/ShellCardView.h"
#include "TolvanUI/views/shellcard/ShellLinesView.h"
#include "TolvanUI/views/shellcard/ShellOutputArea.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

TEST(ShellCardEndToEnd, RunsSeqInTheFolderAndShowsTheLastLine) {
    tolvan::testing::TempDir temp;
    const auto folder = temp / "site";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "index.html") << "<p>hi</p>\n";

    ShellWindow run(temp / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();
    auto adding = model.folderAdding().addFolder(folder.string(), std::nullopt, AddOrigin::Window);
    ASSERT_TRUE(eventually([&] { return !model.projectList().roots().empty(); }));

    const auto card = model.shellCards().openShellCard(model.projectList().roots().front().id, "seq 1 100000");
    ASSERT_TRUE(card);
    auto* shell = dynamic_cast<ShellCardModel*>(&card->model());
    ASSERT_NE(shell, nullptr);
    auto running = shell->run();
    ASSERT_TRUE(eventually([&] { return !shell->busy() && !shell->history().runs().empty(); }, 60'000));
    ASSERT_FALSE(shell->error()) << shell->error()->message;
    const ShellRun& done = shell->history().runs().front();
    EXPECT_TRUE(done.status.succeeded()) << done.status.summary();
    EXPECT_EQ(done.output.count, 100000);
    ASSERT_FALSE(done.output.tail().empty());
    EXPECT_EQ(done.output.tail().back().text, "100000");
    EXPECT_EQ(done.output.head.front().text, "1");
    EXPECT_TRUE(shell->history().outputText().endsWith(QStringLiteral("\n99999\n100000")));

    // The window shows the card, its output scrolled to the last line.
    ShellCardView* view = nullptr;
    ASSERT_TRUE(eventually([&] {
        view = window->findChild<ShellCardView*>();
        return view && view->outputArea().page() == ShellOutputArea::Page::Output;
    }));
    const ShellLinesView& lines = view->outputArea().outputView();
    ASSERT_GT(lines.rowCount(), 0);
    EXPECT_TRUE(lines.atEnd());
    EXPECT_TRUE(view->runButton().isVisibleTo(view));
    EXPECT_EQ(view->runButton().title(), QStringLiteral("Run Again"));

    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tolvan::ui
