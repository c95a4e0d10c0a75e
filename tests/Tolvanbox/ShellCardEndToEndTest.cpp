// A shell card in a real window over the program's in-process box: the
// command runs in the folder through the box's shell service, its output is
// followed by long poll to the end, and the card shows the last line.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/shellcard/ShellCardModel.h"
#include "TolvanUI/models/shellcard/ShellCardTexts.h"
#include "TolvanUI/models/shellcard/ShellCards.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shellcard/ShellCardView.h"
#include "TolvanUI/views/shellcard/ShellLinesView.h"
#include "TolvanUI/views/shellcard/ShellOutputArea.h"
#include "TolvanUI/views/shellcard/ShellRunHeader.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"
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

// Two runs longer than the kept head and tail, run again by the card's
// button and compared by its switch: the counts are of the kept lines, and
// the comparison says that the lines cut between head and tail were not
// compared, nor calls two runs the same when only their kept lines are.
TEST(ShellCardEndToEnd, TheComparisonOfCutRunsSaysTheCutLinesWereNotCompared) {
    const struct Case {
        const char* name;
        const char* command;
        QString counts;
        QString note;
        QString same;  // empty: the rows of the comparison follow
    } cases[] = {
        {"every line differs",
         "n=$(cat n 2>/dev/null || echo 0); echo $((n + 1)) > n; seq -f \"run $n line %g\" 20000",
         QStringLiteral("+9827</span>"),
         QStringLiteral(
             "\u2026 Only the kept lines are compared: 10,173 lines cut from this run and 10,173 from the run "
             "before are not \u2026"),
         {}},
        {"the kept lines are the same", "seq -f 'line %g' 20000", QStringLiteral("+0</span>"),
         QStringLiteral("\u2026 Only the kept lines are compared: 4,506 lines cut from this run and 4,506 from the run "
                        "before are not \u2026"),
         QString::fromUtf8(ShellCardTexts::kSameKeptOutput)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tolvan::testing::TempDir temp;
        const auto folder = temp / "site";
        std::filesystem::create_directories(folder);
        ShellWindow run(temp / "data");
        ProjectWindow* window = run.window;
        auto closeWindow = qScopeGuard([&] {
            delete window;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        ASSERT_TRUE(run.loaded());
        ASSERT_TRUE(run.addFolder(folder));
        AppModel& model = run.model();
        const auto card = model.shellCards().openShellCard(model.projectList().roots().front().id, c.command);
        auto* shell = dynamic_cast<ShellCardModel*>(&card->model());
        ASSERT_NE(shell, nullptr);
        ShellCardView* view = nullptr;
        ASSERT_TRUE(eventually([&] {
            view = window->findChild<ShellCardView*>();
            return view && view->isVisible();
        }));
        for (std::size_t runs = 1; runs <= 2; ++runs) {
            QTest::mouseClick(&view->runButton(), Qt::LeftButton);
            ASSERT_TRUE(eventually([&] { return !shell->busy() && shell->history().runs().size() == runs; }, 60'000));
        }
        ASSERT_EQ(shell->history().runs().front().output.count, 20000);
        QTest::mouseClick(&view->header().diffButton(), Qt::LeftButton);
        ASSERT_EQ(view->outputArea().page(), ShellOutputArea::Page::Comparison);
        const ShellLinesView& shown = view->outputArea().comparisonView();
        ASSERT_TRUE(eventually([&] { return shown.rowCount() > 0; }));
        EXPECT_TRUE(view->outputArea().comparisonHeader().contains(c.counts))
            << view->outputArea().comparisonHeader().toStdString();
        EXPECT_EQ(shown.row(0).kind, ShellLinesView::Kind::Note);
        EXPECT_EQ(shown.row(0).note, c.note);
        if (!c.same.isEmpty()) {
            EXPECT_EQ(shown.rowCount(), 2);
            EXPECT_EQ(shown.row(1).note, c.same);
        } else {
            ASSERT_NE(shown.row(1).text, nullptr);
            EXPECT_EQ(shown.row(1).kind, ShellLinesView::Kind::Removed);
            EXPECT_EQ(*shown.row(1).text, "run 0 line 1");
        }

        // In a narrow card the note wraps between its words, every one of
        // them shown, above the rows it speaks of.
        window->resize(760, window->height());
        ASSERT_TRUE(eventually([&] { return shown.width() < 560; }));
        const auto settle = [] {
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
        };
        for (const auto& shot :
             testing::shootBothLooks(const_cast<ShellLinesView&>(shown), QStringLiteral("shell-window"),
                                     QStringLiteral("narrow-compared-note"), settle)) {
            const QStringList lines = shot.lines(&shown, &shown);
            ASSERT_GE(lines.size(), 3) << lines.join(u'|').toStdString();
            EXPECT_TRUE(shot.cutTexts().isEmpty()) << shot.cutTexts().join(u'|').toStdString();
            const QStringList words = c.note.split(u' ');
            // The note's lines, word by word: no word is split or lost.
            QStringList read;
            int noteLines = 0;
            for (const QString& line : lines) {
                if (read.size() >= words.size()) break;
                read << line.split(u' ');
                ++noteLines;
            }
            EXPECT_EQ(read, words) << lines.join(u'|').toStdString();
            EXPECT_GE(noteLines, 2) << lines.join(u'|').toStdString();
            if (!c.same.isEmpty()) EXPECT_EQ(lines.mid(noteLines), QStringList{c.same});
        }
    }
}

}  // namespace
}  // namespace tolvan::ui
