// The connection sheet of a project window over the real in-process box:
// connections added one after the other whose names or pasted URLs give the
// same id are all kept, none stored over another.

#include "TolvanUI/views/connections/ConnectionSheet.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/connections/ConnectionSheetForm.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::ShellWindow;

// Asks the window for a new connection's sheet, as Add Connection… does.
ConnectionSheet* connectionSheetWiringOpen(ProjectWindow& window, AppModel& model) {
    model.workspace().setAsksForConnection(true);
    ConnectionSheet* sheet = nullptr;
    const bool shown =
        QTest::qWaitFor([&] { return (sheet = window.findChild<ConnectionSheet*>()) && sheet->isVisible(); }, 5'000);
    return shown ? sheet : nullptr;
}

void connectionSheetWiringAdd(ProjectWindow& window, ConnectionSheet* sheet) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->saveButton()->isEnabled(); }, 10'000));
    QPointer<ConnectionSheet> open(sheet);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !open || !window.findChild<ConnectionSheet*>(); }, 5'000));
}

TEST(ConnectionSheetWiring, ConnectionsWhoseIdsComeOutAlikeAreAllKept) {
    tolvan::testing::TempDir dir;
    const auto file = dir / "shop.db";
    std::ofstream(file).flush();  // an empty file is an empty SQLite database
    ShellWindow run(dir.path() / "data");
    ProjectWindow* window = run.window;
    // The shell owns no window: this one goes before the shell and its clock.
    const std::unique_ptr<ProjectWindow> owned(window);
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();

    // A SQLite file with the name left empty is named and identified "shop".
    ConnectionSheet* sheet = connectionSheetWiringOpen(*window, model);
    ASSERT_NE(sheet, nullptr);
    PartSwitcher* kinds = sheet->form()->kindSwitcher();
    QTest::mouseClick(kinds, Qt::LeftButton, {}, kinds->segmentRect(3).center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->form()->fileField() != nullptr; }, 5'000));
    QTest::keyClicks(sheet->form()->fileField(), QString::fromStdString(file.string()));
    connectionSheetWiringAdd(*window, sheet);

    // The box reads the same id out of these URLs; each sheet renames its own.
    const struct Pasted {
        const char* url;
        const char* name;
    } pasted[] = {
        {"postgres://postgres:secret@127.0.0.1:55432/shop", "shop pg"},
        {"mariadb://root:secret@127.0.0.1:53306/shop", "shop maria"},
    };
    for (const Pasted& p : pasted) {
        SCOPED_TRACE(p.url);
        sheet = connectionSheetWiringOpen(*window, model);
        ASSERT_NE(sheet, nullptr);
        QTest::keyClicks(sheet->form()->pasteEdit(), QString::fromLatin1(p.url));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->state().draft().connection().database == "shop"; }, 5'000));
        PartField* name = sheet->form()->nameField();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(name, QString::fromLatin1(p.name));
        connectionSheetWiringAdd(*window, sheet);
    }

    const auto client = run.box.newClient();
    std::vector<std::string> names;
    for (const DBConnection& c : client->connections()) names.push_back(c.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"shop", "shop maria", "shop pg"}));
}

}  // namespace
}  // namespace tolvan::ui
