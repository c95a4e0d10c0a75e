/*
 * Shows real Qt windows and checks what can be seen and reached in them: widgets found by object
 * name, the geometry between them, and the effect of keys and links. The about window takes its
 * texts as an AboutInfo and opens its link through a recorder, so a test reads the address instead
 * of starting a browser. The project window is built from a menu bar factory and a second callback
 * that does nothing here.
 */
#include "TolvanUI/views/about/AboutWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTest>

#include "TolvanUI/models/shell/AppMenus.h"
#include "TolvanUI/views/design/marks/BrandMark.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/views/shell/ShellScreenshot.h"

namespace tolvan::ui {
namespace {

TEST(AboutWindow, EscapeClosesIt) {
    testing::RecordingSystemActions system;
    AboutWindow window(AboutInfo{"1.2", "345", ""}, system);
    // The window lives on the stack, so Qt must not delete it when it closes. It is also asked for
    // its visibility after the close.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(window.isVisible());  // only a plain Escape
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(AboutWindow, ShowsVersionLinkAndCopyrightOnlyWhenThereIsOne) {
    for (const bool withCopyright : {true, false}) {
        SCOPED_TRACE(withCopyright ? "with copyright" : "without copyright");
        testing::RecordingSystemActions system;
        AboutInfo info{"1.2", "345", withCopyright ? "Copyright © 2024 Tolvan" : ""};
        AboutWindow window(info, system);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        // The column opens with the brand's lockup at height 56: the tiled
        // mark and the wordmark beside it.
        auto* brand = window.findChild<BrandLockup*>("aboutBrand");
        ASSERT_NE(brand, nullptr);
        EXPECT_EQ(window.layout()->itemAt(0)->widget(), brand);
        EXPECT_EQ(brand->height(), 56);
        EXPECT_EQ(brand->mark()->size(), QSize(56, 56));
        EXPECT_TRUE(brand->mark()->tile());
        EXPECT_EQ(brand->wordmark()->height(), 33);
        EXPECT_GE(brand->wordmark()->width(), 168);
        auto* version = window.findChild<QLabel*>("aboutVersion");
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->text(), "Version 1.2 (345)");
        EXPECT_TRUE(version->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Compares presence with the loop's flag, so one line checks both runs: the label exists
        // with a text and is not created at all for an empty one.
        EXPECT_EQ(window.findChild<QLabel*>("aboutCopyright") != nullptr, withCopyright);
        EXPECT_EQ(window.width(), AboutWindow::kWidth);
        EXPECT_EQ(window.minimumSize(), window.maximumSize());  // not resizable
        EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

        auto* link = window.findChild<QLabel*>("aboutLink");
        ASSERT_NE(link, nullptr);
        // Emits the label's signal directly instead of finding the link's pixels. The argument is
        // no address, so the URL recorded below must come from the window and not from the signal.
        Q_EMIT link->linkActivated("ignored");
        ASSERT_EQ(system.opened.size(), 1u);
        EXPECT_EQ(system.opened.front(), QUrl("https://tolvanbox.dev"));

        testing::saveShellScreenshots(window, "about", withCopyright ? "default" : "no-copyright", [] {});
    }
}

// The frame a project window starts with: the menu bar with the server's
// menu, and under it the strip across the whole width above the body.
TEST(ProjectWindowScreenshots, FrameWithStrip) {
    ProjectWindow window([](ProjectWindow&) { return AppMenus::menuBar({.hasServer = true}); },
                         [](ProjectWindow&, const QString&) {});
    window.resize(1000, 600);
    window.show();
    QMenuBar* bar = window.menuBar();
    ASSERT_NE(bar->findChild<QMenu*>(QStringLiteral("server")), nullptr);
    QWidget* strip = window.strip();
    QWidget* body = window.findChild<QWidget*>(QStringLiteral("windowBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(strip->isVisible());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a bar at y 0 that is 24
    // pixels high has its bottom at 23, and the strip starts at 24.
    EXPECT_EQ(strip->mapTo(&window, QPoint(0, 0)), QPoint(0, bar->geometry().bottom() + 1));
    EXPECT_EQ(strip->size(), QSize(window.width(), ProjectWindow::kStripHeight));
    EXPECT_EQ(body->mapTo(&window, QPoint(0, 0)).y(), strip->mapTo(&window, QPoint(0, 0)).y() + strip->height());
    testing::saveShellScreenshots(window, "window", "frame", [] {});
}

}  // namespace
}  // namespace tolvan::ui
