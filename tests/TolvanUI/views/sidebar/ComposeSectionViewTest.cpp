#include "TolvanUI/views/sidebar/ComposeSectionView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "TolvanUI/models/app/WindowAreas.h"
#include "tests/TolvanUI/models/compose/ComposeTestWindow.h"

namespace tolvan::ui::testing {
namespace {

struct ComposeScreen {
    ComposeScreen() {
        w.hold(composeTestStatus("web",
                                 {composeTestService("app", ComposeState::Running, {composeTestPort(8080, 80)}),
                                  composeTestService("db", ComposeState::Exited, {composeTestPort(5432, 5432)}, 1)}));
        view = std::make_unique<ComposeSectionView>(WindowAreas::sidebar(*w.model));
        view->resize(260, 120);
        view->show();
        settle();
    }
    void settle() {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            w.h.clock.advance(std::chrono::milliseconds(2));
            w.h.drain();
        }
    }
    int rowOf(const char* service) const {
        const auto& rows = view->shownRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].service == service) return int(i);
        return -1;
    }
    QAction* item(const QString& title) const {
        if (!view->openMenu()) return nullptr;
        for (QAction* action : view->openMenu()->actions())
            if (action->text() == title) return action;
        return nullptr;
    }
    ComposeTestWindow w;
    std::unique_ptr<ComposeSectionView> view;
};

TEST(ComposeSectionView, PaintsItsStackAndAHeaderClickFoldsIt) {
    ComposeScreen s;
    ASSERT_EQ(s.view->shownRows().size(), 3u);
    EXPECT_FALSE(s.view->grab().isNull());
    QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.view->rowRect(0).center());
    s.settle();
    ASSERT_EQ(s.view->shownRows().size(), 1u);
    EXPECT_EQ(s.view->shownRows()[0].summary, QStringLiteral("1 of 2 up"));
    EXPECT_FALSE(s.view->grab().isNull());

    s.w.h.client->clearCalls();
    s.w.h.client->answer("composeStacks", *s.w.compose().status("web"));
    QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.view->reloadRect(0).center());
    s.settle();
    EXPECT_EQ(s.w.h.client->callCount("composeStacks"), 1u);
    EXPECT_EQ(s.view->shownRows().size(), 1u);  // the reload does not unfold
}

TEST(ComposeSectionView, AClickOnAServiceOpensItsMenuAndItsItemsAct) {
    ComposeScreen s;
    s.w.h.client->answerAlways("composeAction",
                               composeTestStatus("web", {composeTestService("db", ComposeState::Running)}));
    QTest::mouseClick(s.view.get(), Qt::LeftButton, {}, s.view->rowRect(s.rowOf("db")).center());
    ASSERT_NE(s.view->openMenu(), nullptr);
    ASSERT_NE(s.item(QStringLiteral("Start")), nullptr);
    EXPECT_EQ(s.item(QStringLiteral("Stop\u2026")), nullptr);
    s.item(QStringLiteral("Start"))->trigger();
    s.settle();
    ASSERT_EQ(s.w.h.client->callCount("composeAction"), 1u);
    EXPECT_EQ(s.w.h.client->calls("composeAction")[0].args[0]["verb"], "start");
}

TEST(ComposeSectionView, StopAsksAndOnlyTheStopButtonSendsIt) {
    ComposeScreen s;
    s.w.h.client->answerAlways("composeAction",
                               composeTestStatus("web", {composeTestService("app", ComposeState::Exited)}));
    const QPoint app = s.view->rowRect(s.rowOf("app")).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, app, s.view->mapToGlobal(app));
    QApplication::sendEvent(s.view.get(), &menu);
    ASSERT_NE(s.item(QStringLiteral("Stop\u2026")), nullptr);
    s.item(QStringLiteral("Stop\u2026"))->trigger();
    s.settle();
    ASSERT_NE(s.view->stopAlert(), nullptr);
    EXPECT_EQ(s.view->stopAlert()->text(), QStringLiteral("Stop app?"));
    s.view->stopAlert()->button(QMessageBox::Cancel)->click();
    s.settle();
    EXPECT_EQ(s.w.h.client->callCount("composeAction"), 0u);

    QApplication::sendEvent(s.view.get(), &menu);
    s.item(QStringLiteral("Stop\u2026"))->trigger();
    s.settle();
    ASSERT_NE(s.view->stopAlert(), nullptr);
    for (QAbstractButton* b : s.view->stopAlert()->buttons())
        if (b->text() == QStringLiteral("Stop")) b->click();
    s.settle();
    ASSERT_EQ(s.w.h.client->callCount("composeAction"), 1u);
    EXPECT_EQ(s.w.h.client->calls("composeAction")[0].args[0]["verb"], "stop");
}

}  // namespace
}  // namespace tolvan::ui::testing
