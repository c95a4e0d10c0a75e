/*
 * Runs the export sheet's model against a scripted box client, a recorder for file dialogs and a
 * real temporary directory. A test builds a window around one seeded project, opens a sheet on
 * that window's scope, sets the choices and runs the export through the harness. An export that
 * succeeds asks the box for a bundle, has a path picked, writes the file and then emits done.
 * Answers from the box and from the dialog are queued before the export needs them, because a
 * dialog without a queued answer counts as cancelled.
 */
#include "TolvanUI/models/connections/ExportConnectionsSheet.h"

#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/Project.h"
#include "tests/TolvanUI/support/ProjectAreas.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using testing::BoxHarness;
using testing::ProjectAreas;
using testing::RecordingSystemActions;
using tolvan::testing::TempDir;

// Equal ids give equal records, so bundles built from the same ids compare equal field by field.
DBConnection exportSheetConnection(const std::string& id) {
    DBConnection c;
    c.id = id;
    c.name = "Server " + id;
    c.kind = DBKind::postgres();
    c.host = "db.example.org";
    return c;
}

// The areas of project "shop" with the connections alpha and zeta; "other"
// belongs to no project of the window.
std::unique_ptr<ProjectAreas> exportSheetWindow(BoxHarness& h, bool ownBox, std::vector<std::string> project) {
    // Has to come first: the next line writes to the front project, and front() needs a project to
    // be there.
    h.seedShop();
    // Set in the box before loadProjects() runs, so that the window loads the project with this
    // list.
    h.box->projects.front().connections = std::move(project);
    auto model = std::make_unique<ProjectAreas>(h);
    model->projectList().setOwnBox(ownBox);
    h.run(model->projectList().loadProjects());
    // The window knows these three whatever the project lists. With a project of {"alpha"}, zeta
    // is known to the window but lies outside the project.
    model->projectList().setAllConnections(
        {exportSheetConnection("alpha"), exportSheetConnection("other"), exportSheetConnection("zeta")});
    return model;
}

// What others may do with a file written without passwords: what the umask allows.
mode_t exportSheetOthersMode() {
    // umask() can be read only by setting it, so a temporary value goes in and the old one is put
    // back at once. The mask belongs to the whole process, so a file created by another thread
    // between the two calls would get 022.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // Group and others can get read and write at most, hence 0066. A mask of 022 gives 0044, and a
    // mask of 077 gives 0.
    return 0066 & ~mask;
}

// One sheet serves the whole table, so each case sets the ticks, the mode and both passphrase
// fields before it checks anything.
TEST(ExportConnectionsSheet, StartsWithTheProjectTickedAndEnablesExportByTheRule) {
    BoxHarness h;
    auto model = exportSheetWindow(h, true, {"zeta", "alpha"});
    RecordingSystemActions system;
    ExportConnectionsSheet sheet(model->scope(), model->calls(), system);
    // The constructor ticks nothing; the project's connections are ticked by appeared().
    EXPECT_TRUE(sheet.selected().empty());
    sheet.appeared();
    EXPECT_EQ(sheet.selected(), (std::set<std::string>{"alpha", "zeta"}));
    EXPECT_EQ(sheet.mode(), PasswordExport::None);

    // Each letter is an e followed by a combining accent, so 8 letters take 16 QChars. The length
    // rule has to count characters as the user sees them: left(14) below is 7 letters and must be
    // refused, though 14 units would pass a plain size check.
    const QString accented = QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301");  // 8 é
    // These lie outside the basic plane and take two QChars each, so 8 emoji are 16 units.
    const QString emoji =
        QStringLiteral("\U0001F510\U0001F511\U0001F512\U0001F513\U0001F510\U0001F511\U0001F512\U0001F513");
    const struct Case {
        const char* name;
        bool anyTicked;
        PasswordExport mode;
        QString passphrase;
        QString repeated;
        bool enabled;
    } cases[] = {
        {"leave out", true, PasswordExport::None, {}, {}, true},
        {"plain", true, PasswordExport::Plain, {}, {}, true},
        {"nothing ticked", false, PasswordExport::None, {}, {}, false},
        {"nothing ticked, plain", false, PasswordExport::Plain, {}, {}, false},
        {"7 characters", true, PasswordExport::Encrypted, QStringLiteral("1234567"), QStringLiteral("1234567"), false},
        {"8 characters", true, PasswordExport::Encrypted, QStringLiteral("12345678"), QStringLiteral("12345678"), true},
        {"8 that differ", true, PasswordExport::Encrypted, QStringLiteral("12345678"), QStringLiteral("12345679"),
         false},
        {"8 accented letters", true, PasswordExport::Encrypted, accented, accented, true},
        {"7 accented letters", true, PasswordExport::Encrypted, accented.left(14), accented.left(14), false},
        {"8 emoji", true, PasswordExport::Encrypted, emoji, emoji, true},
        {"fields ignored outside encrypt", true, PasswordExport::None, QStringLiteral("x"), QStringLiteral("y"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ticks the project's connections again. Without this the cases after "nothing ticked"
        // would start with an empty selection and could not be enabled.
        sheet.appeared();
        if (!c.anyTicked) {
            sheet.setSelected("alpha", false);
            sheet.setSelected("zeta", false);
        }
        sheet.setMode(c.mode);
        sheet.setPassphrase(c.passphrase);
        sheet.setRepeated(c.repeated);
        EXPECT_EQ(sheet.canExport(), c.enabled);
        EXPECT_EQ(sheet.asksPassphrase(), c.mode == PasswordExport::Encrypted);
    }
    // Ticking one again enables it; the typed passphrase waits while hidden.
    sheet.setMode(PasswordExport::Encrypted);
    sheet.setPassphrase(QStringLiteral("kept secret"));
    // The repeated field still holds "y" from the last case, so in encrypted mode the mismatch
    // would keep export off. With passwords left out, the ticks alone decide the checks that
    // follow.
    sheet.setMode(PasswordExport::None);
    sheet.setSelected("alpha", false);
    sheet.setSelected("zeta", false);
    EXPECT_FALSE(sheet.canExport());
    // One ticked connection is enough; the project need not be exported whole.
    sheet.setSelected("zeta", true);
    EXPECT_TRUE(sheet.canExport());
    sheet.setMode(PasswordExport::Encrypted);
    EXPECT_EQ(sheet.passphrase(), QStringLiteral("kept secret"));
}

TEST(ExportConnectionsSheet, OffersPasswordsOnlyOnTheOwnBox) {
    const struct Case {
        const char* name;
        bool ownBox;
        std::vector<PasswordExport> offered;
        // What mode() reports after plain passwords were asked for.
        PasswordExport afterPlain;
    } cases[] = {
        {"own box",
         true,
         {PasswordExport::None, PasswordExport::Encrypted, PasswordExport::Plain},
         PasswordExport::Plain},
        {"another box", false, {PasswordExport::None}, PasswordExport::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxHarness h;
        auto model = exportSheetWindow(h, c.ownBox, {"alpha"});
        RecordingSystemActions system;
        ExportConnectionsSheet sheet(model->scope(), model->calls(), system);
        EXPECT_EQ(sheet.offeredModes(), c.offered);
        // Sets a mode that another box does not offer. The setter itself has to ignore it and stay
        // on None, so the rule holds even for a caller that never looked at offeredModes().
        sheet.setMode(PasswordExport::Plain);
        EXPECT_EQ(sheet.mode(), c.afterPlain);
    }
}

TEST(ExportConnectionsSheet, NamesTheButtonAndTheFooterByMode) {
    const struct Case {
        PasswordExport mode;
        const char* title;
        ExportConnectionsSheet::FooterLook look;
        const char* footerStart;
    } cases[] = {
        {PasswordExport::None, "Export\u2026", ExportConnectionsSheet::FooterLook::Normal, "Safe to share: "},
        {PasswordExport::Encrypted, "Export\u2026", ExportConnectionsSheet::FooterLook::Wrapping,
         "Encrypted with AES-GCM, the key from the passphrase (PBKDF2, 600 000 rounds)."},
        {PasswordExport::Plain, "Export with Plain Passwords\u2026", ExportConnectionsSheet::FooterLook::Warning,
         "Anyone with this file can read every password in it."},
    };
    BoxHarness h;
    auto model = exportSheetWindow(h, true, {"alpha"});
    RecordingSystemActions system;
    ExportConnectionsSheet sheet(model->scope(), model->calls(), system);
    for (const Case& c : cases) {
        SCOPED_TRACE(ExportConnectionsSheet::modeTitle(c.mode).toStdString());
        sheet.setMode(c.mode);
        // The titles are narrow literals in which the ellipsis takes several bytes, so they are
        // decoded as UTF-8 before comparing.
        EXPECT_EQ(sheet.exportTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(ExportConnectionsSheet::footer(c.mode).look, c.look);
        // Compares the beginning only, which leaves the rest of the footer's wording free to
        // change.
        EXPECT_TRUE(ExportConnectionsSheet::footer(c.mode).text.startsWith(QString::fromUtf8(c.footerStart)));
    }
}

TEST(ExportConnectionsSheet, ExportsWhatTheBoxMadeToTheChosenFile) {
    const struct Case {
        const char* name;
        PasswordExport mode;
        // Empty when the request must carry a JSON null in place of a passphrase.
        std::optional<std::string> sentPassphrase;
        mode_t fileMode;  // masked with 077: what others may do
    } cases[] = {
        {"leave out", PasswordExport::None, std::nullopt, exportSheetOthersMode()},
        {"encrypted", PasswordExport::Encrypted, "correct horse", 0},
        {"plain", PasswordExport::Plain, std::nullopt, 0},
    };
    // Shared by the cases; the file is named after the case, so no case reads what another one
    // wrote.
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxHarness h;
        auto model = exportSheetWindow(h, true, {"zeta", "alpha"});
        RecordingSystemActions system;
        ExportConnectionsSheet sheet(model->scope(), model->calls(), system);
        QSignalSpy done(&sheet, &ExportConnectionsSheet::done);
        sheet.appeared();
        sheet.setMode(c.mode);
        // Typed in every mode; sent only to seal.
        sheet.setPassphrase(QStringLiteral("correct horse"));
        sheet.setRepeated(QStringLiteral("correct horse"));
        // Stands for the box's answer and is also the expected content of the file: it is compared
        // with what is read back from disk.
        ConnectionBundle made = ConnectionBundle::make(Timestamp{1'700'000'000'000}, c.mode,
                                                       {exportSheetConnection("alpha"), exportSheetConnection("zeta")});
        // Gives alpha a password and zeta none, so the file must also keep a map that does not
        // cover every connection.
        if (c.mode == PasswordExport::Plain) made.plainPasswords = std::map<std::string, std::string>{{"alpha", "pw"}};
        h.client->answer("exportConnections", made);
        const auto path = dir / (std::string(c.name) + ".json");
        system.answerNextPick(QString::fromStdString(path));
        h.run(sheet.exportConnections());

        const auto calls = h.client->calls("exportConnections");
        // Stops the test here if the count is wrong, since the next lines index into calls.
        ASSERT_EQ(calls.size(), 1u);
        // The ids go out in sorted order, although the project lists zeta before alpha.
        EXPECT_EQ(calls[0].args.at(0), nlohmann::json({"alpha", "zeta"}));
        EXPECT_EQ(calls[0].args.at(1), nlohmann::json(std::string(rawText(c.mode))));
        // The null check comes first because get<std::string>() throws on a JSON null.
        EXPECT_EQ(calls[0].args.at(2).is_null() ? std::nullopt : std::optional(calls[0].args.at(2).get<std::string>()),
                  c.sentPassphrase);
        ASSERT_EQ(system.picks.size(), 1u);
        EXPECT_EQ(system.picks[0].suggestedName, QStringLiteral("tolvanbox-connections.json"));
        EXPECT_EQ(done.count(), 1);
        EXPECT_FALSE(sheet.working());
        EXPECT_FALSE(sheet.exporting());
        EXPECT_EQ(sheet.error(), std::nullopt);
        const auto read = ConnectionsFile::read(QString::fromStdString(path));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->bundle, made);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask drops the owner's bits. With a umask of 022 the file without passwords shows
        // 044 here, while the encrypted and the plain one must show 0 even though that umask would
        // let others read them.
        EXPECT_EQ(info.st_mode & 077, c.fileMode);
    }
}

// Three presses on one sheet end in three ways: the box refuses, the dialog is cancelled, the file
// cannot be written. In none of them may done be emitted.
TEST(ExportConnectionsSheet, FailuresStayOnTheSheetAndANewRequestClearsThem) {
    BoxHarness h;
    auto model = exportSheetWindow(h, true, {"alpha", "zeta"});
    RecordingSystemActions system;
    TempDir dir;
    // Picked later as the target file. Opening a directory for writing fails whatever the user's
    // rights are, so the failure does not depend on permissions.
    std::filesystem::create_directories(dir / "folder");
    ExportConnectionsSheet sheet(model->scope(), model->calls(), system);
    QSignalSpy done(&sheet, &ExportConnectionsSheet::done);
    sheet.appeared();
    sheet.setMode(PasswordExport::Plain);
    // Moves the selection away from what appeared() ticks, so that a reset after the failure would
    // show.
    sheet.setSelected("zeta", false);

    h.client->fail("exportConnections", APIError("invalid", "plain password export is only allowed from this machine"));
    h.run(sheet.exportConnections());
    // The box's text gets a capital letter and a full stop before it is shown.
    EXPECT_EQ(sheet.error(), QStringLiteral("Plain password export is only allowed from this machine."));
    EXPECT_FALSE(sheet.working());
    EXPECT_EQ(sheet.selected(), std::set<std::string>{"alpha"});  // the choices stay
    EXPECT_EQ(sheet.mode(), PasswordExport::Plain);
    // The bundle is requested before the dialog opens, so a refusal never asks the user for a
    // path.
    EXPECT_TRUE(system.picks.empty());

    // The next press clears the old failure while it runs.
    h.client->deferNext("exportConnections");
    auto running = sheet.exportConnections();
    // Runs the export up to the held request, which makes the state in the middle of it visible to
    // the checks below.
    h.drain();
    EXPECT_TRUE(sheet.working());
    EXPECT_FALSE(sheet.canExport());
    EXPECT_EQ(sheet.error(), std::nullopt);
    h.client->release("exportConnections");
    h.run(std::move(running));  // no pick answer: the dialog was cancelled
    EXPECT_EQ(sheet.error(), std::nullopt);
    // After a cancelled dialog file() still has a value while exporting() is false, so a filled
    // file() alone does not mean that an export is under way.
    EXPECT_TRUE(sheet.file().has_value());
    EXPECT_FALSE(sheet.exporting());
    EXPECT_EQ(done.count(), 0);
    EXPECT_TRUE(sheet.canExport());

    // A file that cannot be written: the sheet stays open and says why.
    system.answerNextPick(QString::fromStdString(dir / "folder"));
    h.run(sheet.exportConnections());
    // Must hold before the next line dereferences the error.
    ASSERT_TRUE(sheet.error().has_value());
    EXPECT_TRUE(sheet.error()->startsWith(QStringLiteral("The file could not be saved: ")));
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(h.client->callCount("exportConnections"), 3u);  // each press asks the box again
}

TEST(ExportConnectionsSheet, AProjectWithoutConnectionsCannotExport) {
    BoxHarness h;
    // The window still knows three connections here, so the empty selection shows that ticks come
    // from the project and not from the window's list.
    auto model = exportSheetWindow(h, true, {});
    RecordingSystemActions system;
    ExportConnectionsSheet sheet(model->scope(), model->calls(), system);
    sheet.appeared();
    EXPECT_TRUE(sheet.selected().empty());
    EXPECT_FALSE(sheet.canExport());
    // Calls the method although canExport() is false. It must turn the request down itself, before
    // anything reaches the box, and not rely on a disabled button.
    h.run(sheet.exportConnections());
    EXPECT_EQ(h.client->callCount("exportConnections"), 0u);
}

}  // namespace
}  // namespace tolvan::ui
