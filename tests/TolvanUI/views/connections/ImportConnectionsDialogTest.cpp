/*
 * Runs the import dialog over bundles made in memory, from the rows it lists to the request it
 * sends and the project it changes. One bundle mixes a known and a new connection and has sealed
 * passwords, so the dialog needs a passphrase and offers to overwrite; the other has neither and
 * asks nothing. The client's replies are set before the key or click that triggers the import.
 */
#include "TolvanUI/views/connections/ImportConnectionsDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "TolvanCore/db/bundles/ImportConnectionsRequest.h"
#include "TolvanCore/db/bundles/ImportConnectionsResult.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/connections/ImportConnectionsSheet.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitch.h"
#include "TolvanUI/views/design/fields/PartField.h"
#include "tests/TolvanUI/views/connections/ConnectionViewsHarness.h"

namespace tolvan::ui::testing {
namespace {

TEST(ImportConnectionsDialog, ShowsTheFileTakesThePassphraseAndImports) {
    ConnectionViewsHarness v;
    // Zeta is already in the harness's project and stage is not, which gives one row of each kind.
    // The passwords come only in sealed form, so the argument for plain ones is empty.
    const ConnectionBundle bundle =
        ConnectionBundle::make(Timestamp{1'700'000'000'000}, PasswordExport::Encrypted,
                               {connectionViewsConnection("zeta", "Shop production", DBEnvironment::Production),
                                connectionViewsConnection("stage", "Shop staging", DBEnvironment::Staging)},
                               std::nullopt, EncryptedSecrets{"pbkdf2-sha256", 600000, "c2FsdA==", "c2VhbGVk"});
    auto* dialog = new ImportConnectionsDialog(v.connections(), bundle, &v.host);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ImportConnectionsDialog> alive(dialog);
    dialog->open();
    v.settle();
    EXPECT_EQ(dialog->width(), 520);
    ASSERT_EQ(dialog->values().size(), 2u);
    EXPECT_EQ(dialog->values()[0]->text(), QStringLiteral("Exists, skipped"));
    // A new connection shows where it leads, as user@host:port/database from the harness's values.
    EXPECT_EQ(dialog->values()[1]->text(), QStringLiteral("app@db:5432/main"));
    ASSERT_NE(dialog->passphraseField(), nullptr);
    ASSERT_NE(dialog->overwriteSwitch(), nullptr);
    EXPECT_FALSE(dialog->importButton()->isEnabled());  // sealed passwords need the passphrase
    QTest::keyClicks(dialog->passphraseField(), QStringLiteral("guess"));
    // Any text turns the button on; whether the passphrase is right comes out only when the box
    // answers.
    EXPECT_TRUE(dialog->importButton()->isEnabled());
    v.shoot(*dialog, QStringLiteral("import-before"));
    QTest::mouseClick(dialog->overwriteSwitch(), Qt::LeftButton);
    EXPECT_TRUE(dialog->sheet().overwrite());
    EXPECT_EQ(dialog->values()[0]->text(), QStringLiteral("Replaces existing"));

    v.h.client->fail("importConnectionFile", APIError("invalid", "wrong passphrase"));
    QTest::mouseClick(dialog->importButton(), Qt::LeftButton);
    v.settle();
    EXPECT_EQ(dialog->statusLabel()->text(), QStringLiteral("Wrong passphrase."));
    // A refusal keeps the dialog open with the typed text, so it can be corrected and sent again.
    EXPECT_EQ(dialog->passphraseField()->text(), QStringLiteral("guess"));
    EXPECT_TRUE(alive);
    v.shoot(*dialog, QStringLiteral("import-wrong-passphrase"));

    // Without clearing, the new keys would add to the old text and the field would hold
    // "guessright one".
    dialog->passphraseField()->clear();
    QTest::keyClicks(dialog->passphraseField(), QStringLiteral("right one"));
    v.h.client->answer("importConnectionFile",
                       ImportConnectionsResult{.added = {"stage"}, .updated = {"zeta"}, .passwords = 2});
    // Set up before Return as well, for the list of connections being fetched again after the
    // import.
    v.h.client->answerAlways("connections", bundle.connections);
    QTest::keyClick(dialog, Qt::Key_Return);
    v.settleClosed();
    EXPECT_TRUE(alive.isNull());
    const auto calls = v.h.client->calls("importConnectionFile");
    ASSERT_EQ(calls.size(), 2u);
    const auto request = calls[1].args.at(0).get<ImportConnectionsRequest>();
    // The second request carries the corrected passphrase, and the overwrite choice made before
    // the refusal still holds.
    EXPECT_EQ(request.passphrase, std::optional<std::string>("right one"));
    EXPECT_TRUE(request.overwrite);
    // The first 2 is one added plus one updated connection, the second is the count of passwords
    // in the reply.
    EXPECT_EQ(v.areas.banners().banner(), QStringLiteral("Imported 2, 2 passwords."));
    // Stage joins the project at the end; zeta was there before and is not listed twice.
    EXPECT_EQ(v.h.box->projects[0].connections, (std::vector<std::string>{"alpha", "zeta", "stage"}));
}

TEST(ImportConnectionsDialog, AFileOfNewConnectionsWithoutPasswordsAsksNothing) {
    ConnectionViewsHarness v;
    const ConnectionBundle bundle =
        ConnectionBundle::make(Timestamp{1'700'000'000'000}, PasswordExport::None,
                               {connectionViewsConnection("new", "New one", DBEnvironment::Local)});
    ImportConnectionsDialog dialog(v.connections(), bundle, &v.host);
    dialog.open();
    v.settle();
    // Both accessors give null when the dialog has no such control, so code that uses them has to
    // check first.
    EXPECT_EQ(dialog.passphraseField(), nullptr);
    EXPECT_EQ(dialog.overwriteSwitch(), nullptr);
    EXPECT_TRUE(dialog.importButton()->isEnabled());
    v.shoot(dialog, QStringLiteral("import-plain-new"));
    dialog.close();
}

}  // namespace
}  // namespace tolvan::ui::testing
