#include "TolvanUI/models/connections/ConnectionFiles.h"

#include <fstream>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/db/bundles/ImportConnectionsRequest.h"
#include "TolvanCore/db/bundles/ImportConnectionsResult.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/connections/ConnectionsFile.h"
#include "TolvanUI/models/connections/ExportConnectionsSheet.h"
#include "TolvanUI/models/connections/ImportConnectionsSheet.h"
#include "tests/TolvanUI/support/ProjectAreas.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using testing::BoxHarness;
using testing::ProjectAreas;
using testing::RecordingSystemActions;
using tolvan::testing::TempDir;

DBConnection connectionFilesConnection(const std::string& id) {
    DBConnection c;
    c.id = id;
    c.name = id;
    c.kind = DBKind::postgres();
    return c;
}

TEST(ConnectionFiles, ExportNeedsConnectionsInTheProjectAndImportNothing) {
    const struct Case {
        const char* name;
        std::vector<std::string> project;
        bool exports;
    } cases[] = {
        {"a project with connections", {"alpha"}, true},
        {"a project without", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxHarness h;
        h.seedShop();
        h.box->projects[0].connections = c.project;
        ProjectAreas areas(h);
        h.run(areas.projectList().loadProjects());
        areas.projectList().setAllConnections({connectionFilesConnection("alpha")});
        RecordingSystemActions system;
        ConnectionFiles files(areas.scope(), areas.reporter(), system);
        QSignalSpy wanted(&files, &ConnectionFiles::exportWantedChanged);
        EXPECT_EQ(files.runCommand(QString::fromLatin1(ConnectionFiles::kExportCommand)), c.exports);
        EXPECT_EQ(files.exportWanted(), c.exports);
        EXPECT_EQ(wanted.count(), c.exports ? 1 : 0);
        files.exportClosed();
        EXPECT_FALSE(files.exportWanted());
        EXPECT_TRUE(files.canRun(QString::fromLatin1(ConnectionFiles::kImportCommand)));
        EXPECT_FALSE(files.runCommand(QStringLiteral("card.close")));
    }
}

TEST(ConnectionFiles, APickedFileLeadsToTheImportSheetOrToTheBanner) {
    BoxHarness h;
    h.seedShop();
    ProjectAreas areas(h);
    h.run(areas.projectList().loadProjects());
    RecordingSystemActions system;
    ConnectionFiles files(areas.scope(), areas.reporter(), system);
    TempDir dir;
    const ConnectionsFile good{ConnectionBundle::make(Timestamp{1'700'000'000'000}, PasswordExport::Plain,
                                                      {connectionFilesConnection("alpha")},
                                                      std::map<std::string, std::string>{{"alpha", "s3cret"}})};
    ASSERT_EQ(good.write(QString::fromStdString(dir / "good.json")), std::nullopt);
    std::ofstream(dir / "bad.json") << R"({"passwords":"s3cret"})";

    // A cancelled picker does nothing.
    h.run(files.chooseImport());
    ASSERT_EQ(system.picks.size(), 1u);
    EXPECT_EQ(system.picks[0].nameFilters, QStringList{QStringLiteral("JSON files (*.json)")});
    EXPECT_EQ(files.importing(), std::nullopt);
    EXPECT_EQ(areas.banners().errorBanner(), std::nullopt);

    system.answerNextPick(QString::fromStdString(dir / "good.json"));
    h.run(files.chooseImport());
    ASSERT_TRUE(files.importing().has_value());
    EXPECT_EQ(files.importing()->bundle, good.bundle);
    const Uuid first = files.importing()->id;

    system.answerNextPick(QString::fromStdString(dir / "bad.json"));
    h.run(files.chooseImport());
    ASSERT_TRUE(areas.banners().errorBanner().has_value());
    EXPECT_EQ(areas.banners().errorBanner()->sentence, "This is not a Tolvanbox connections file.");
    EXPECT_EQ(areas.banners().errorBanner()->details, "The file does not hold connections in Tolvanbox's format.");
    EXPECT_EQ(files.importing()->id, first);  // the sheet of the good file stays

    system.answerNextPick(QString::fromStdString(dir / "good.json"));
    h.run(files.chooseImport());
    const Uuid second = files.importing()->id;
    EXPECT_NE(second, first);
    files.importClosed(first);  // a sheet closing late leaves the newer one
    EXPECT_TRUE(files.importing().has_value());
    files.importClosed(second);
    EXPECT_EQ(files.importing(), std::nullopt);
}

// What one window exports, another imports through the file: the box gets
// back exactly the bundle it made, with the passphrase only when sealed.
TEST(ConnectionFiles, ExportedFilesImportAsTheyWereWritten) {
    const struct Case {
        const char* name;
        PasswordExport mode;
        std::optional<std::string> passphrase;
    } cases[] = {
        {"left out", PasswordExport::None, std::nullopt},
        {"encrypted", PasswordExport::Encrypted, "a long passphrase"},
        {"plain", PasswordExport::Plain, std::nullopt},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxHarness h;
        h.seedShop();
        h.box->projects[0].connections = {"alpha"};
        ProjectAreas areas(h);
        areas.projectList().setOwnBox(true);
        h.run(areas.projectList().loadProjects());
        areas.projectList().setAllConnections({connectionFilesConnection("alpha")});
        RecordingSystemActions system;

        ConnectionBundle made =
            ConnectionBundle::make(Timestamp{1'700'000'000'000}, c.mode, {connectionFilesConnection("alpha")});
        if (c.mode == PasswordExport::Plain) made.plainPasswords = std::map<std::string, std::string>{{"alpha", "pw"}};
        if (c.mode == PasswordExport::Encrypted)
            made.encryptedPasswords = EncryptedSecrets{"pbkdf2-sha256", 600000, "c2FsdA==", "c2VhbGVk"};
        h.client->answer("exportConnections", made);
        const QString path = QString::fromStdString(dir / (std::string(c.name) + ".json"));
        ExportConnectionsSheet exporting(areas.scope(), areas.calls(), system);
        exporting.appeared();
        exporting.setMode(c.mode);
        exporting.setPassphrase(QStringLiteral("a long passphrase"));
        exporting.setRepeated(QStringLiteral("a long passphrase"));
        system.answerNextPick(path);
        h.run(exporting.exportConnections());
        ASSERT_EQ(exporting.error(), std::nullopt);

        ConnectionFiles files(areas.scope(), areas.reporter(), system);
        system.answerNextPick(path);
        h.run(files.chooseImport());
        ASSERT_TRUE(files.importing().has_value());
        ImportConnectionsSheet importing(areas.projectList(), areas.connectionSchemas(), areas.reporter(),
                                         areas.calls(), files.importing()->bundle);
        EXPECT_EQ(importing.asksPassphrase(), c.mode == PasswordExport::Encrypted);
        importing.setPassphrase(QStringLiteral("a long passphrase"));
        h.client->answer("importConnectionFile", ImportConnectionsResult{.skipped = {"alpha"}});
        h.run(importing.importConnections());
        const auto calls = h.client->calls("importConnectionFile");
        ASSERT_EQ(calls.size(), 1u);
        const auto request = calls[0].args.at(0).get<ImportConnectionsRequest>();
        EXPECT_EQ(request.bundle, made);
        EXPECT_EQ(request.passphrase, c.passphrase);
        EXPECT_EQ(areas.banners().banner(), QStringLiteral("Imported 0, skipped 1 existing."));
    }
}

}  // namespace
}  // namespace tolvan::ui
