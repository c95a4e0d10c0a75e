// A project window of the program over a real in-process box: the window's
// first loads run when it shows, its strip carries the window's buttons
// before the server status, and its banners report what the box says.

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTest>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/RootView.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "TolvanUI/views/window/StatusBar.h"
#include "TolvanUI/views/window/WindowButtons.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::ShellWindow;

TEST(WindowContent, AProjectWindowLoadsFromTheBoxWhenItShows) {
    tolvan::testing::TempDir dir;
    ShellWindow run(dir.path() / "data");
    ProjectWindow* window = run.window;
    auto* root = window->findChild<RootView*>(QStringLiteral("rootView"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(window->body(), root);
    EXPECT_TRUE(root->firstLoadsStarted());

    // The window's buttons stand after the stretch and before the server status.
    QHBoxLayout* strip = window->stripLayout();
    int buttonsAt = -1;
    int statusAt = -1;
    for (int i = 0; i < strip->count(); ++i) {
        QWidget* widget = strip->itemAt(i)->widget();
        if (widget == root->windowButtons()) buttonsAt = i;
        if (widget && widget->objectName() == QLatin1String("serverStatus")) statusAt = i;
    }
    EXPECT_GE(buttonsAt, 1);
    if (statusAt >= 0) {
        EXPECT_LT(buttonsAt, statusAt);
    }

    // A fresh box has no projects; the first loads still reach the workspace
    // step, which starts the sync loop, and nothing failed on the way.
    auto* model = window->findChild<AppModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->projectList().ownBox());
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->sync().syncLoopRunning(); }, 20'000));
    EXPECT_FALSE(model->banners().errorBanner().has_value());
    for (ProjectWindow* open : run.shell.windows().windows()) delete open;
}

}  // namespace
}  // namespace tolvan::ui
