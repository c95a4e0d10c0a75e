/*
 * Follows the export and import sheets from command to closing. A command changes the
 * ConnectionFiles model, the presenter opens the dialog that fits, and closing the dialog must
 * clear the model's request again. The events in between run in settle() and settleClosed(), so
 * the presenter's pointers are read after those.
 */
#include "TolvanUI/views/connections/ConnectionFilesPresenter.h"

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanUI/models/connections/ConnectionFiles.h"
#include "TolvanUI/models/connections/ConnectionsFile.h"
#include "TolvanUI/views/connections/ExportConnectionsDialog.h"
#include "TolvanUI/views/connections/ImportConnectionsDialog.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "tests/TolvanUI/views/connections/ConnectionViewsHarness.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui::testing {
namespace {

TEST(ConnectionFilesPresenter, OpensTheSheetsTheCommandsAskForAndClearsThemOnClosing) {
    ConnectionViewsHarness v;
    auto* files = new ConnectionFiles(v.areas.scope(), v.areas.reporter(), v.actions, &v.host);
    ConnectionFilesPresenter presenter(*files, v.connections(), v.actions, &v.host);

    EXPECT_TRUE(files->runCommand(QString::fromLatin1(ConnectionFiles::kExportCommand)));
    v.settle();
    ASSERT_NE(presenter.exportDialog(), nullptr);
    EXPECT_TRUE(presenter.exportDialog()->isVisible());
    QTest::keyClick(presenter.exportDialog(), Qt::Key_Escape);
    v.settleClosed();
    EXPECT_FALSE(files->exportWanted());
    EXPECT_EQ(presenter.exportDialog(), nullptr);

    tolvan::testing::TempDir dir;
    const ConnectionsFile file{
        ConnectionBundle::make(Timestamp{1'700'000'000'000}, PasswordExport::None,
                               {connectionViewsConnection("new", "New one", DBEnvironment::Local)})};
    // write() returns the error if there is one, so nullopt means the file is on disk for the
    // import.
    ASSERT_EQ(file.write(QString::fromStdString(dir / "a.json")), std::nullopt);
    // The chooser's answer has to be waiting before the import command runs, since the command
    // asks for a file.
    v.actions.answerNextPick(QString::fromStdString(dir / "a.json"));
    EXPECT_TRUE(files->runCommand(QString::fromLatin1(ConnectionFiles::kImportCommand)));
    v.settle();
    // A QPointer turns null when its object is deleted, which proves below that the first dialog
    // is gone and not merely hidden.
    QPointer<ImportConnectionsDialog> first = presenter.importDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());

    // Another file replaces the sheet of the first one.
    files->readPicked(QString::fromStdString(dir / "a.json"));
    v.settleClosed();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(presenter.importDialog(), nullptr);
    EXPECT_TRUE(files->importing().has_value());
    QTest::mouseClick(presenter.importDialog()->cancelButton(), Qt::LeftButton);
    v.settleClosed();
    EXPECT_EQ(files->importing(), std::nullopt);
    EXPECT_EQ(presenter.importDialog(), nullptr);
    // Reading a file and cancelling stays local: no import call may have reached the client.
    EXPECT_EQ(v.h.client->callCount("importConnectionFile"), 0u);
}

}  // namespace
}  // namespace tolvan::ui::testing
