/*
 * Drives the sync bar with real mouse clicks over a scripted box, once for a save that meets a
 * newer stored copy and once for a stored workspace that cannot be decoded. Each test builds the
 * harness, then the model, then a BarHost, so the bar is destroyed before the WorkspaceSync it was
 * given. Clicks and edits only queue work, and the state of the box is read after h.drain() has
 * run it.
 */
#include "TolvanUI/views/sync/SyncConflictBar.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {
namespace {

// Matches the exact caption anywhere below the bar, first match wins, and gives null when no
// button carries it.
QPushButton* barButton(const QWidget& bar, const QString& title) {
    for (auto* button : bar.findChildren<QPushButton*>())
        if (button->text() == title) return button;
    return nullptr;
}

// The bar inside a window-like host, as the workspace column holds it.
struct BarHost {
    QWidget host;
    // Owned by host as its Qt parent, so it is never deleted here and lives as long as host.
    SyncConflictBar* bar;
    explicit BarHost(WorkspaceSync& sync) {
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        bar = new SyncConflictBar(sync, &host);
        column->addWidget(bar);
        column->addStretch(1);
        host.resize(720, 60);
        // isVisible() is true only when the ancestors are shown too, so without this the tests
        // could not see the bar appear.
        host.show();
    }

    // For a person to look at; nothing compares them.
    void shoot(const char* state) {
        std::filesystem::create_directories(TOLVAN_SCREENSHOTS);
        const QPalette light = host.palette();
        host.grab().save(QStringLiteral(TOLVAN_SCREENSHOTS "/syncbar-%1-light.png").arg(QLatin1String(state)));
        QPalette dark = light;
        dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
        dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
        dark.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
        dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
        host.setAutoFillBackground(true);
        host.setPalette(dark);
        host.grab().save(QStringLiteral(TOLVAN_SCREENSHOTS "/syncbar-%1-dark.png").arg(QLatin1String(state)));
        // Puts the light palette back so that checks after a shot see the host as it was.
        host.setPalette(light);
    }
};

TEST(SyncConflictBar, ShowsTheConflictRowAndOverwriteEndsIt) {
    BoxHarness h;
    h.seedShop();
    WorkspaceAreas model(h);
    model.open();
    BarHost view(model.sync());
    SyncConflictBar& bar = *view.bar;
    h.drain();
    EXPECT_FALSE(bar.isVisible());

    // Stores the box's own copy once more behind the model's back. The content is unchanged, but
    // the write alone makes the model's next save, the one for the note, end in a conflict.
    h.box->put(h.box->at(h.work));
    model.workspace().setNote("mine");
    h.tick();
    h.drain();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.findChildren<QLabel*>().at(1)->text(), QStringLiteral("Changed on another device."));
    view.shoot("conflict");
    QPushButton* overwrite = barButton(bar, QStringLiteral("Overwrite"));
    ASSERT_NE(overwrite, nullptr);
    QTest::mouseClick(overwrite, Qt::LeftButton);
    h.drain();
    EXPECT_FALSE(model.sync().syncConflict());
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(h.box->at(h.work).note, "mine");
}

TEST(SyncConflictBar, StartEmptyAsksFirstAndCancelChangesNothing) {
    // Each answer gets a fresh harness, because Start Empty changes the box.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "Start Empty" : "Cancel");
        BoxHarness h;
        h.seedShop();
        WorkspaceAreas model(h);
        h.run(model.projectList().loadProjects());
        h.client->fail("investigation", APIError("bad_response", "undecodable"));
        h.run(model.sync().loadWorkspace());
        BarHost view(model.sync());
        SyncConflictBar& bar = *view.bar;
        h.drain();
        ASSERT_TRUE(bar.isVisible());
        EXPECT_TRUE(bar.findChildren<QLabel*>().at(1)->text().startsWith(
            QStringLiteral("This workspace could not be read: it holds something this build does not know")));
        if (!confirm) view.shoot("unreadable");
        QTest::mouseClick(barButton(bar, QStringLiteral("Start Empty")), Qt::LeftButton);
        QMessageBox* box = bar.confirmation();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Cancel"));
        // Counted with the question already open, so the difference is due to the answer alone.
        // Start Empty adds one workspace and does not replace the unreadable one.
        const std::size_t before = h.box->workspaces.size();
        for (auto* button : box->findChildren<QPushButton*>())
            if (button->text() == (confirm ? QStringLiteral("Start Empty") : QStringLiteral("Cancel")))
                QTest::mouseClick(button, Qt::LeftButton);
        h.drain();
        EXPECT_EQ(h.box->workspaces.size(), before + (confirm ? 1 : 0));
        EXPECT_EQ(model.sync().workspaceUnloaded(), !confirm);
        EXPECT_EQ(bar.isVisible(), !confirm);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
