// A project window's Connections menu over the real in-process box: the
// export sheet has the box seal the passwords, the file on disk is the
// owner's alone and holds no password in clear, and the import sheet brings
// the connection and its password back only with the right passphrase.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/database/ConnectionStore.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/connections/ExportConnectionsSheet.h"
#include "TolvanUI/models/shell/AppMenus.h"
#include "TolvanUI/views/connections/ExportConnectionsDialog.h"
#include "TolvanUI/views/connections/ImportConnectionsDialog.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "tests/TolvanUI/support/FileDialogAnswer.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::ShellWindow;

// Opens the Connections menu with a click and chooses `commandId`.
void connectionFilesChoose(ProjectWindow& window, WindowRegistry& registry, const char* commandId) {
    QMenuBar* bar = window.menuBar();
    auto* menu = bar->findChild<QMenu*>(QStringLiteral("connections"));
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(menu->isVisible());
    registry.focusWindowChanged(nullptr);
    auto* item = menu->findChild<QAction*>(QString::fromLatin1(commandId));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

TEST(ConnectionFilesWiring, ExportsSealedPasswordsAndImportsThemWithThePassphrase) {
    tolvan::testing::TempDir dir;
    ShellWindow run(dir.path() / "data");
    ProjectWindow* window = run.window;
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    AppModel& model = run.model();

    DBConnection shop;
    shop.id = "shop";
    shop.name = "Shop";
    shop.kind = DBKind::postgres();
    shop.host = "db.example.org";
    shop.user = "app";
    shop.database = "shop";
    auto adding = model.connectionSchemas().saveConnection(SaveConnection{shop, "s3cret-password"}, true, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.projectList().connections().empty(); }, 10'000));
    DatabaseService& database = *run.box.services().database;
    ASSERT_EQ(database.store().password("shop"), "s3cret-password");

    connectionFilesChoose(*window, run.shell.windows(), AppMenus::kExportConnections);
    ExportConnectionsDialog* exporting = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (exporting = window->findChild<ExportConnectionsDialog*>()); }, 5'000));
    EXPECT_EQ(exporting->sheet().offeredModes().size(), 3u);  // the computer's own box
    PartSwitcher* modes = exporting->modeSwitcher();
    QTest::mouseClick(modes, Qt::LeftButton, {}, modes->segmentRect(1).center().toPoint());
    QTest::keyClicks(exporting->passphraseField(), QStringLiteral("a passphrase"));
    QTest::keyClicks(exporting->repeatField(), QStringLiteral("a passphrase"));
    ASSERT_TRUE(exporting->exportButton()->isEnabled());
    QTest::mouseClick(exporting->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return tolvan::testing::openFileDialog() != nullptr; }, 20'000));
    const auto path = dir / "shop-connections.json";
    ASSERT_TRUE(tolvan::testing::chooseInFileDialog(QString::fromStdString(path)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->findChild<ExportConnectionsDialog*>(); }, 10'000));

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"encryptedPasswords\""), std::string::npos);
    EXPECT_EQ(text.find("s3cret-password"), std::string::npos);
    EXPECT_EQ(text.find("a passphrase"), std::string::npos);

    // The connection leaves the box, then comes back from the file.
    const auto client = run.box.newClient();
    client->deleteConnection("shop");
    ASSERT_EQ(database.store().find("shop"), std::nullopt);
    model.projectList().setAllConnections(client->connections());
    connectionFilesChoose(*window, run.shell.windows(), AppMenus::kImportConnections);
    ASSERT_TRUE(QTest::qWaitFor([] { return tolvan::testing::openFileDialog() != nullptr; }, 5'000));
    ASSERT_TRUE(tolvan::testing::chooseInFileDialog(QString::fromStdString(path)));
    ImportConnectionsDialog* importing = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (importing = window->findChild<ImportConnectionsDialog*>()); }, 5'000));
    ASSERT_NE(importing->passphraseField(), nullptr);
    EXPECT_EQ(importing->overwriteSwitch(), nullptr);  // nothing of the file exists here now

    QTest::keyClicks(importing->passphraseField(), QStringLiteral("a wrong one"));
    QTest::mouseClick(importing->importButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !importing->statusLabel()->text().isEmpty(); }, 20'000));
    EXPECT_EQ(importing->statusLabel()->text(), QStringLiteral("Wrong passphrase."));
    EXPECT_EQ(database.store().find("shop"), std::nullopt);

    importing->passphraseField()->selectAll();
    QTest::keyClicks(importing->passphraseField(), QStringLiteral("a passphrase"));
    QTest::mouseClick(importing->importButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->findChild<ImportConnectionsDialog*>(); }, 20'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.banners().banner().has_value(); }, 10'000));
    EXPECT_EQ(model.banners().banner(), QStringLiteral("Imported 1, 1 passwords."));
    EXPECT_EQ(database.store().password("shop"), "s3cret-password");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.projectList().connections().empty(); }, 10'000));
    EXPECT_EQ(model.projectList().connections().front().id, "shop");  // read again and in the project still
    delete window;
}

}  // namespace
}  // namespace tolvan::ui
