/*
 * Drives the export dialog with mouse and key events, from ticking connections and choosing what
 * happens to the passwords to the file on disk. The checks read both the widgets and the sheet
 * behind them, so the two must agree after each step. Replies of the box are scripted on the
 * harness's client before the click or key that sends the request, and settling then lets request
 * and reply run. The last two tests also leave pictures of the dialog's states.
 */
#include "TolvanUI/views/connections/ExportConnectionsDialog.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "TolvanUI/models/connections/ConnectionsFile.h"
#include "TolvanUI/models/connections/ExportConnectionsSheet.h"
#include "TolvanUI/views/connections/ConnectionLabel.h"
#include "TolvanUI/views/connections/ConnectionPickRow.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "tests/TolvanUI/views/connections/ConnectionViewsHarness.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui::testing {
namespace {

// Segments count from 0: 0 is Leave Out, 1 Encrypted, 2 Plain. The click lands on the middle of
// the segment, so it goes through the switcher's own mouse handling instead of setting the mode on
// the sheet.
void exportDialogPick(ExportConnectionsDialog& dialog, int segment) {
    PartSwitcher* modes = dialog.modeSwitcher();
    QTest::mouseClick(modes, Qt::LeftButton, {}, modes->segmentRect(segment).center().toPoint());
}

TEST(ExportConnectionsDialog, TicksConnectionsPicksThePasswordModeAndExports) {
    ConnectionViewsHarness v;
    tolvan::testing::TempDir dir;
    // On the heap because WA_DeleteOnClose deletes the dialog when it closes; the QPointer turns
    // null at that moment and shows that it went.
    auto* dialog = new ExportConnectionsDialog(v.connections(), v.actions, &v.host);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ExportConnectionsDialog> alive(dialog);
    QSignalSpy accepted(dialog, &QDialog::accepted);
    dialog->open();
    v.settle();
    EXPECT_EQ(dialog->width(), 520);
    ConnectionPickRow* alpha = dialog->row("alpha");
    ConnectionPickRow* zeta = dialog->row("zeta");
    ASSERT_TRUE(alpha && zeta);
    EXPECT_EQ(alpha->label()->name(), QStringLiteral("Shop local"));
    EXPECT_TRUE(alpha->isChecked());
    EXPECT_TRUE(zeta->isChecked());
    // Both connections start ticked and the passwords are left out, so nothing more is needed
    // before exporting.
    EXPECT_TRUE(dialog->exportButton()->isEnabled());
    EXPECT_EQ(dialog->exportButton()->text(), QStringLiteral("Export\u2026"));
    EXPECT_FALSE(dialog->passphraseShown());

    // Unticking both turns the button off; one tick turns it on again.
    QTest::mouseClick(alpha, Qt::LeftButton);
    QTest::mouseClick(zeta, Qt::LeftButton);
    EXPECT_TRUE(dialog->sheet().selected().empty());
    EXPECT_FALSE(dialog->exportButton()->isEnabled());
    QTest::mouseClick(zeta, Qt::LeftButton);
    EXPECT_EQ(dialog->sheet().selected(), std::set<std::string>{"zeta"});
    EXPECT_TRUE(dialog->exportButton()->isEnabled());

    exportDialogPick(*dialog, 1);
    v.settle();
    EXPECT_EQ(dialog->sheet().mode(), PasswordExport::Encrypted);
    EXPECT_TRUE(dialog->passphraseShown());
    // Encrypted asks for the passphrase twice: with both fields empty, or only the first one
    // filled, the button stays off, and the matching repeat turns it on.
    EXPECT_FALSE(dialog->exportButton()->isEnabled());
    QTest::keyClicks(dialog->passphraseField(), QStringLiteral("correct horse"));
    EXPECT_FALSE(dialog->exportButton()->isEnabled());
    QTest::keyClicks(dialog->repeatField(), QStringLiteral("correct horse"));
    EXPECT_TRUE(dialog->exportButton()->isEnabled());

    exportDialogPick(*dialog, 2);
    v.settle();
    EXPECT_FALSE(dialog->passphraseShown());
    EXPECT_EQ(dialog->exportButton()->text(), QStringLiteral("Export with Plain Passwords\u2026"));
    // Compared with the sheet's own footer for this mode, so a change of its wording needs no
    // change here.
    EXPECT_EQ(dialog->footerLabel()->text(), ExportConnectionsSheet::footer(PasswordExport::Plain).text);

    // The box refuses: the sentence shows in the status slot, the choices stay.
    v.h.client->fail("exportConnections", APIError("invalid", "the secret store is locked"));
    QTest::mouseClick(dialog->exportButton(), Qt::LeftButton);
    v.settle();
    // The box's message "the secret store is locked" is shown as a sentence, with a capital first
    // letter and a full stop.
    EXPECT_EQ(dialog->statusLabel()->text(), QStringLiteral("The secret store is locked."));
    EXPECT_EQ(dialog->statusLabel()->toolTip(), QStringLiteral("The secret store is locked."));

    // The bundle the box hands back on the second try; it is kept to compare with what is read
    // from the file at the end.
    const ConnectionBundle made =
        ConnectionBundle::make(Timestamp{1'700'000'000'000}, PasswordExport::Plain,
                               {connectionViewsConnection("zeta", "Shop production", DBEnvironment::Production)},
                               std::map<std::string, std::string>{{"zeta", "pw"}});
    v.h.client->answer("exportConnections", made);
    const auto path = dir / "out.json";
    // The path has to be queued before Return is pressed, since the export takes it as the answer
    // to its file pick.
    v.actions.answerNextPick(QString::fromStdString(path));
    QTest::keyClick(dialog, Qt::Key_Return);
    v.settleClosed();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_TRUE(alive.isNull());
    const auto calls = v.h.client->calls("exportConnections");
    // The refused call counts too, so index 1 is the one that succeeded. It carries zeta alone and
    // the plain mode, which shows that the refusal changed no choice.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].args.at(0), nlohmann::json({"zeta"}));
    EXPECT_EQ(calls[1].args.at(1), "plain");
    // The passphrase typed while Encrypted was chosen is not sent along with a plain export.
    EXPECT_TRUE(calls[1].args.at(2).is_null());
    const auto read = ConnectionsFile::read(QString::fromStdString(path));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->bundle, made);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions. The file holds a password in
    // plain text, so only its owner may read or write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The looks a person checks; the choices are set through the sheet, so no
// segment is caught half way through its glide.
TEST(ExportConnectionsDialog, Screenshots) {
    ConnectionViewsHarness v;
    // Declared after the harness and so destroyed before it: the dialog leaves its parent, the
    // host widget, before that one deletes its children.
    ExportConnectionsDialog dialog(v.connections(), v.actions, &v.host);
    dialog.open();
    v.settle();
    v.shoot(dialog, QStringLiteral("export-leave-out"));
    dialog.sheet().setSelected("alpha", false);
    dialog.sheet().setMode(PasswordExport::Encrypted);
    QTest::keyClicks(dialog.passphraseField(), QStringLiteral("correct horse"));
    QTest::keyClicks(dialog.repeatField(), QStringLiteral("correct horse"));
    v.shoot(dialog, QStringLiteral("export-encrypted"));
    dialog.sheet().setMode(PasswordExport::Plain);
    v.shoot(dialog, QStringLiteral("export-plain"));
    // A long message on purpose of the picture: it shows how the status slot copes with more text
    // than the short refusal in the test above.
    v.h.client->fail("exportConnections",
                     APIError("invalid",
                              "the secret store could not be read: the keyring is locked, unlock it and "
                              "try again, or choose Leave Out to export the connections without passwords"));
    QTest::mouseClick(dialog.exportButton(), Qt::LeftButton);
    v.settle();
    EXPECT_FALSE(dialog.statusLabel()->text().isEmpty());
    v.shoot(dialog, QStringLiteral("export-failed"));
    dialog.close();
}

TEST(ExportConnectionsDialog, OffersOnlyLeaveOutOffTheOwnBox) {
    // False tells the project list that the box is not the user's own, which leaves None as the
    // one mode on offer.
    ConnectionViewsHarness v(false);
    ExportConnectionsDialog dialog(v.connections(), v.actions, &v.host);
    dialog.open();
    v.settle();
    // Clicking the single segment must leave the mode at None.
    exportDialogPick(dialog, 0);
    EXPECT_EQ(dialog.modeSwitcher()->accessibleLabel(0), QStringLiteral("Leave Out"));
    EXPECT_EQ(dialog.sheet().mode(), PasswordExport::None);
    EXPECT_EQ(dialog.sheet().offeredModes(), std::vector<PasswordExport>{PasswordExport::None});
    v.shoot(dialog, QStringLiteral("export-other-box"));
    dialog.close();
}

}  // namespace
}  // namespace tolvan::ui::testing
