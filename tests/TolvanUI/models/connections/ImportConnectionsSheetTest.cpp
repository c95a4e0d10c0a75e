/*
 * Checks how the import sheet presents a bundle that was already read and what an import changes
 * in the window and in the box. Whether a connection exists is decided by its id against the
 * window's list, across projects. An import sends the bundle with the user's choices, adds the
 * added and updated ids to the current project, reloads the connections, shows a banner and emits
 * done. The box's answers are scripted, so the tests hold the sheet to the returned result, not to
 * its own forecast in the rows.
 */
#include "TolvanUI/models/connections/ImportConnectionsSheet.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/db/bundles/ImportConnectionsRequest.h"
#include "TolvanCore/db/bundles/ImportConnectionsResult.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "tests/TolvanUI/support/ProjectAreas.h"

namespace tolvan::ui {
namespace {

using testing::BoxHarness;
using testing::ProjectAreas;
using Look = ImportConnectionsSheet::RowLook;

// Fills in the whole address because the rows show it: these values read as "app@db:5432/main".
DBConnection importSheetConnection(const std::string& id, const std::string& name) {
    DBConnection c;
    c.id = id;
    c.name = name;
    c.kind = DBKind::postgres();
    c.host = "db";
    c.port = 5432;
    c.user = "app";
    c.database = "main";
    return c;
}

// The time is fixed, so two bundles made from the same arguments are equal.
ConnectionBundle importSheetBundle(PasswordExport mode, std::vector<DBConnection> connections) {
    return ConnectionBundle::make(Timestamp{1'700'000'000'000}, mode, std::move(connections));
}

// The areas of project "shop" (connection "alpha"); "blog" holds "other".
std::unique_ptr<ProjectAreas> importSheetWindow(BoxHarness& h) {
    h.seedShop();
    // The lists are written before loadProjects() so that the window sees them, and by index
    // because the tests later check both projects in the box.
    h.box->projects[0].connections = {"alpha"};
    h.box->projects[1].connections = {"other"};
    auto model = std::make_unique<ProjectAreas>(h);
    model->projectList().setOwnBox(true);
    h.run(model->projectList().loadProjects());
    // Puts both ids into the window's list, so either one counts as existing even though other
    // belongs to a different project.
    model->projectList().setAllConnections(
        {importSheetConnection("alpha", "Alpha"), importSheetConnection("other", "Other")});
    return model;
}

// The noun is singular for exactly one connection; zero takes the plural.
TEST(ImportConnectionsSheet, SummarisesTheFile) {
    const struct Case {
        std::size_t count;
        PasswordExport mode;
        const char* summary;
    } cases[] = {
        {3, PasswordExport::Encrypted, "3 connections, passwords encrypted"},
        {1, PasswordExport::None, "1 connection, without passwords"},
        {0, PasswordExport::Plain, "0 connections, passwords in plain text"},
        {2, PasswordExport::None, "2 connections, without passwords"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        std::vector<DBConnection> list;
        for (std::size_t i = 0; i < c.count; ++i) list.push_back(importSheetConnection("c" + std::to_string(i), "C"));
        EXPECT_EQ(ImportConnectionsSheet::summary(importSheetBundle(c.mode, list)), QString::fromUtf8(c.summary));
    }
}

TEST(ImportConnectionsSheet, ShowsNewConnectionsByAddressAndExistingOnesByWhatHappens) {
    BoxHarness h;
    auto model = importSheetWindow(h);
    DBConnection lite = importSheetConnection("lite", "Lite");
    // The host, port and user from the helper stay set. The row must still show the bare path, so
    // the address is chosen by kind and not by which fields are filled.
    lite.kind = DBKind::sqlite();
    lite.database = "/home/me/data.db";
    // "alpha" exists under another name, "other" in another project; "beta"
    // has an existing connection's name but an id of its own.
    ImportConnectionsSheet sheet(model->projectList(), model->connectionSchemas(), model->reporter(), model->calls(),
                                 importSheetBundle(PasswordExport::Plain, {importSheetConnection("alpha", "Renamed"),
                                                                           importSheetConnection("beta", "Alpha"), lite,
                                                                           importSheetConnection("other", "Other")}));
    // Reads the rows afresh on each call, so the same helper serves before and after the overwrite
    // switch.
    const auto values = [&] {
        std::vector<std::pair<QString, Look>> out;
        for (const auto& row : sheet.rows()) out.emplace_back(row.value, row.look);
        return out;
    };
    using Values = std::vector<std::pair<QString, Look>>;
    // Rows keep the order of the file: alpha, beta, lite, other. Beta counts as new despite its
    // familiar name, and alpha as existing despite its new one.
    EXPECT_EQ(values(), (Values{{QStringLiteral("Exists, skipped"), Look::Skipped},
                                {QStringLiteral("app@db:5432/main"), Look::Address},
                                {QStringLiteral("/home/me/data.db"), Look::Address},
                                {QStringLiteral("Exists, skipped"), Look::Skipped}}));
    EXPECT_TRUE(sheet.offersOverwrite());
    EXPECT_FALSE(sheet.asksPassphrase());
    EXPECT_TRUE(sheet.canImport());
    QSignalSpy changed(&sheet, &ImportConnectionsSheet::changed);
    sheet.setOverwrite(true);
    // Two rows change their text, but the switch announces itself once.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(values(), (Values{{QStringLiteral("Replaces existing"), Look::Replaces},
                                {QStringLiteral("app@db:5432/main"), Look::Address},
                                {QStringLiteral("/home/me/data.db"), Look::Address},
                                {QStringLiteral("Replaces existing"), Look::Replaces}}));

    const struct Case {
        const char* name;
        PasswordExport mode;
        std::vector<DBConnection> connections;
        // The two answers come from different sources: the mode alone decides whether a passphrase
        // is asked for, and the ids alone decide whether overwriting is offered.
        bool asks;
        bool offers;
    } cases[] = {
        {"new, no passwords", PasswordExport::None, {importSheetConnection("new", "New")}, false, false},
        {"sealed, all new", PasswordExport::Encrypted, {importSheetConnection("new", "New")}, true, false},
        {"plain, one existing", PasswordExport::Plain, {importSheetConnection("alpha", "Alpha")}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportConnectionsSheet other(model->projectList(), model->connectionSchemas(), model->reporter(),
                                     model->calls(), importSheetBundle(c.mode, c.connections));
        EXPECT_EQ(other.asksPassphrase(), c.asks);
        EXPECT_EQ(other.offersOverwrite(), c.offers);
        // No passphrase has been typed yet, so a sealed file cannot be imported at this point
        // while the other two can.
        EXPECT_EQ(other.canImport(), !c.asks);
        other.setPassphrase(QStringLiteral("x"));  // one character is enough to try
        EXPECT_TRUE(other.canImport());
    }
}

// The first number is added plus updated: 2 added and 1 updated read as "Imported 3". The parts
// for skipped connections and passwords are left out when their count is zero.
TEST(ImportConnectionsSheet, ReportsTheOutcome) {
    const struct Case {
        ImportConnectionsResult result;
        const char* banner;
    } cases[] = {
        {{.added = {"a", "b", "c"}}, "Imported 3."},
        {{.added = {"a", "b"}, .updated = {"c"}, .skipped = {"d"}, .passwords = 3},
         "Imported 3, skipped 1 existing, 3 passwords."},
        {{.skipped = {"a", "b", "c", "d"}}, "Imported 0, skipped 4 existing."},
        {{.added = {"a"}, .passwords = 1}, "Imported 1, 1 passwords."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        EXPECT_EQ(ImportConnectionsSheet::outcome(c.result), QString::fromUtf8(c.banner));
    }
}

TEST(ImportConnectionsSheet, ImportsAddsToTheProjectReloadsAndReports) {
    const struct Case {
        const char* name;
        PasswordExport mode;
        bool overwrite;
        std::optional<std::string> sentPassphrase;
    } cases[] = {
        {"sealed, replacing", PasswordExport::Encrypted, true, "the passphrase"},
        {"plain, keeping", PasswordExport::Plain, false, std::nullopt},
        {"left out", PasswordExport::None, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because an import changes the projects held by the box.
        BoxHarness h;
        auto model = importSheetWindow(h);
        const ConnectionBundle bundle = importSheetBundle(
            c.mode, {importSheetConnection("new-a", "A"), importSheetConnection("new-b", "B"),
                     importSheetConnection("other", "Other"), importSheetConnection("alpha", "Alpha")});
        ImportConnectionsSheet sheet(model->projectList(), model->connectionSchemas(), model->reporter(),
                                     model->calls(), bundle);
        QSignalSpy done(&sheet, &ImportConnectionsSheet::done);
        sheet.setPassphrase(QStringLiteral("the passphrase"));  // typed in every case; sent only to open
        sheet.setOverwrite(c.overwrite);
        // The same answer comes back whatever the overwrite switch says. The switch is checked in
        // the request only, and the changes to the project must follow the ids in this result.
        h.client->answer("importConnectionFile",
                         ImportConnectionsResult{
                             .added = {"new-a", "new-b"}, .updated = {"other"}, .skipped = {"alpha"}, .passwords = 3});
        // The list the box reports from now on. It has four entries where the window started with
        // two, so finding it in the window later proves that the connections were reloaded.
        std::vector<DBConnection> after = bundle.connections;
        h.client->answerAlways("connections", after);
        h.run(sheet.importConnections());

        const auto calls = h.client->calls("importConnectionFile");
        ASSERT_EQ(calls.size(), 1u);
        // Parsed back into the request type, so the comparison covers the bundle as it survives
        // the trip through JSON.
        const auto request = calls[0].args.at(0).get<ImportConnectionsRequest>();
        EXPECT_EQ(request.bundle, bundle);
        EXPECT_EQ(request.passphrase, c.sentPassphrase);
        EXPECT_EQ(request.overwrite, c.overwrite);
        // Skipped ones stay out of the project; the updated one from another
        // project joins this one too.
        EXPECT_EQ(h.box->projects[0].connections, (std::vector<std::string>{"alpha", "new-a", "new-b", "other"}));
        // Joining the current project does not take a connection away from the one that already
        // had it.
        EXPECT_EQ(h.box->projects[1].connections, std::vector<std::string>{"other"});
        EXPECT_EQ(model->projectList().allConnections(), after);
        EXPECT_EQ(model->banners().banner(), QStringLiteral("Imported 3, skipped 1 existing, 3 passwords."));
        EXPECT_EQ(done.count(), 1);
        EXPECT_FALSE(sheet.working());
        EXPECT_EQ(sheet.error(), std::nullopt);
    }
}

TEST(ImportConnectionsSheet, AWrongPassphraseStaysOnTheSheetUntilTheNextTry) {
    BoxHarness h;
    auto model = importSheetWindow(h);
    ImportConnectionsSheet sheet(model->projectList(), model->connectionSchemas(), model->reporter(), model->calls(),
                                 importSheetBundle(PasswordExport::Encrypted, {importSheetConnection("n", "N")}));
    QSignalSpy done(&sheet, &ImportConnectionsSheet::done);
    sheet.setPassphrase(QStringLiteral("guess"));
    // Taken as a baseline, so calls made before the import do not count as a reload.
    const auto listsBefore = h.client->callCount("connections");
    h.client->fail("importConnectionFile", APIError("invalid", "wrong passphrase"));
    h.run(sheet.importConnections());
    EXPECT_EQ(sheet.error(), QStringLiteral("Wrong passphrase."));
    EXPECT_EQ(sheet.passphrase(), QStringLiteral("guess"));
    EXPECT_FALSE(sheet.working());
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(h.client->callCount("connections"), listsBefore);  // nothing reloaded
    EXPECT_EQ(h.box->projects[0].connections, std::vector<std::string>{"alpha"});
    // The failure is shown on the sheet alone; the banner is kept for the outcome of a finished
    // import.
    EXPECT_EQ(model->banners().banner(), std::nullopt);

    sheet.setPassphrase(QStringLiteral("right one"));
    // Holds the request until release(), after which the answer queued on the next line is
    // delivered.
    h.client->deferNext("importConnectionFile");
    h.client->answer("importConnectionFile", ImportConnectionsResult{.added = {"n"}});
    auto running = sheet.importConnections();
    h.drain();
    EXPECT_TRUE(sheet.working());
    // The passphrase is filled in, so what blocks a second import here is the one still running.
    EXPECT_FALSE(sheet.canImport());
    EXPECT_EQ(sheet.error(), std::nullopt);  // a new try clears the old answer
    h.client->release("importConnectionFile");
    h.run(std::move(running));
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(model->banners().banner(), QStringLiteral("Imported 1."));
}

// The import must finish its work on the project and the banner without the sheet that started it.
TEST(ImportConnectionsSheet, AnImportGoesOnWhenTheSheetClosesMeanwhile) {
    BoxHarness h;
    auto model = importSheetWindow(h);
    // Owned through a pointer so that it can be destroyed in the middle of the import, while the
    // window and its models live on.
    auto sheet = std::make_unique<ImportConnectionsSheet>(
        model->projectList(), model->connectionSchemas(), model->reporter(), model->calls(),
        importSheetBundle(PasswordExport::None, {importSheetConnection("n", "N")}));
    h.client->deferNext("importConnectionFile");
    h.client->answer("importConnectionFile", ImportConnectionsResult{.added = {"n"}});
    auto running = sheet->importConnections();
    // Needed before the reset: it brings the import to the held request, so the sheet goes away
    // while the answer is still outstanding.
    h.drain();
    // From here on the running import may no longer touch the sheet's members. What it still
    // needs, such as the project list and the reporter, belongs to the window.
    sheet.reset();
    h.client->release("importConnectionFile");
    h.run(std::move(running));
    EXPECT_EQ(h.box->projects[0].connections, (std::vector<std::string>{"alpha", "n"}));
    EXPECT_EQ(model->banners().banner(), QStringLiteral("Imported 1."));
}

}  // namespace
}  // namespace tolvan::ui
