/*
 * Adds a folder that lies inside a repository folder and checks which window asks about it and
 * what its answer saves. Two alerts share one folder-adding model, one for the Window origin and
 * one for Settings, and the folder is added with origin Window. Each case starts from a fresh
 * temporary tree and harness, clicks one button and then reads the fake client's save counts.
 */
#include "TolvanUI/views/projects/AddFolderQuestionAlert.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/ProjectAreas.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui::testing {
namespace {

namespace fs = std::filesystem;

// Finds the button by its visible text, so a title that no button carries clicks nothing and the
// checks after the call have to notice it.
void clickAlertButton(QMessageBox& box, const QString& title) {
    for (auto* button : box.findChildren<QPushButton*>())
        if (button->text() == title) QTest::mouseClick(button, Qt::LeftButton);
}

TEST(AddFolderQuestionAlert, OnlyTheAskingWindowShowsItAndTheAnswerRegistersTheChoice) {
    const struct Case {
        const char* button;
        const char* savedOp;  // none: nothing registered
    } cases[] = {
        {"Add All of shop", "saveRepo"},
        {"Add Only api", "saveFileRoot"},
        {"Cancel", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        tolvan::testing::TempDir dir;
        fs::create_directories(dir / "shop" / ".git");
        fs::create_directories(dir / "shop" / "api");
        BoxHarness h;
        h.seedShop();
        ProjectAreas areas(h);
        h.run(areas.projectList().loadProjects());
        QWidget window;
        QWidget settings;
        AddFolderQuestionAlert alert(areas.folderAdding(), AddOrigin::Window, &window);
        AddFolderQuestionAlert other(areas.folderAdding(), AddOrigin::Settings, &settings);
        window.show();
        h.run(areas.folderAdding().addFolder((dir / "shop" / "api").string(), std::nullopt, AddOrigin::Window));
        h.drain();
        ASSERT_NE(alert.dialog(), nullptr);
        EXPECT_EQ(other.dialog(), nullptr);
        EXPECT_EQ(alert.dialog()->windowTitle(), QStringLiteral("api is inside shop"));
        EXPECT_EQ(alert.dialog()->defaultButton()->text(), QStringLiteral("Add All of shop"));
        // Drops the calls made while loading and adding, so the counts below cover what the click
        // caused.
        h.client->clearCalls();
        clickAlertButton(*alert.dialog(), QString::fromUtf8(c.button));
        h.drain();
        EXPECT_FALSE(areas.folderAdding().addQuestion().has_value());
        // Adding both counts also rules out a second save of the other kind: "Add Only api" must
        // give 0 + 1, and Cancel 0 + 0.
        EXPECT_EQ(h.client->callCount("saveRepo") + h.client->callCount("saveFileRoot"), c.savedOp ? 1u : 0u);
        if (c.savedOp) {
            EXPECT_EQ(h.client->callCount(c.savedOp), 1u);
        }
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
