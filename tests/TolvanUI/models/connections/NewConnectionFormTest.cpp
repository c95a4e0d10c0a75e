/*
 * Checks the form for a new database connection at two levels. The rules for what can be saved and
 * how the record is built are static functions over plain fields, so they are tested without a
 * window. The port default and the save need a form on a window, with the box client scripted to
 * refuse, hold or store the request. A successful save puts the new id into the project and
 * selects it.
 */
#include "TolvanUI/models/connections/NewConnectionForm.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/Project.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui {
namespace {

using testing::WindowHarness;
using tolvan::testing::FakeCall;

using Fields = NewConnectionForm::Fields;

// Fields that can be saved as they are. The kind is left at its default, which the record test
// below expects to be PostgreSQL.
Fields serverFields() {
    Fields f;
    f.name = QStringLiteral("Shop DB");
    f.host = QStringLiteral("db.local");
    f.port = QStringLiteral("5432");
    f.database = QStringLiteral("shop");
    f.user = QStringLiteral("ann");
    return f;
}

TEST(NewConnectionForm, NamesTheFirstThingThatKeepsItFromSaving) {
    const struct Case {
        const char* name;
        // Applied to a fresh copy of the complete fields, so the expected message can come only
        // from what the edit broke.
        std::function<void(Fields&)> edit;
        const char* problem;  // empty: can be saved
    } cases[] = {
        {"complete", [](Fields&) {}, ""},
        {"blank name", [](Fields& f) { f.name = QStringLiteral("  "); }, "Give the connection a name."},
        {"name first", [](Fields& f) { f.name.clear(); f.host.clear(); }, "Give the connection a name."},
        {"no host", [](Fields& f) { f.host = QStringLiteral(" "); }, "Give the server's host name or address."},
        {"port zero", [](Fields& f) { f.port = QStringLiteral("0"); }, "The port is a number from 1 to 65535."},
        {"port too big", [](Fields& f) { f.port = QStringLiteral("65536"); }, "The port is a number from 1 to 65535."},
        {"port not a number", [](Fields& f) { f.port = QStringLiteral("54x"); }, "The port is a number from 1 to 65535."},
        {"highest port", [](Fields& f) { f.port = QStringLiteral(" 65535 "); }, ""},
        {"no database is fine on a server", [](Fields& f) { f.database.clear(); }, ""},
        {"sqlite needs no server",
         [](Fields& f) {
             // With the host and port empty this would fail for a server. It passes because the
             // kind is looked at before those checks apply.
             f.kind = DBKind::sqlite();
             f.host.clear();
             f.port.clear();
             f.database = QStringLiteral("/home/you/shop.db");
         },
         ""},
        {"sqlite needs its file",
         [](Fields& f) {
             // The server fields are still valid here, but they do not make up for a path that is
             // nothing but spaces.
             f.kind = DBKind::sqlite();
             f.database = QStringLiteral(" ");
         },
         "Give the path of the database file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fields f = serverFields();
        c.edit(f);
        // One message is returned even if several fields are wrong: with both name and host empty,
        // the name is reported.
        EXPECT_EQ(NewConnectionForm::problem(f), QString::fromUtf8(c.problem));
    }
}

TEST(NewConnectionForm, BuildsTheRecordTheBoxStores) {
    {
        SCOPED_TRACE("a server connection");
        Fields f = serverFields();
        f.name = QStringLiteral("  Shop DB ");
        f.password = QStringLiteral(" secret ");
        // The trimmed name gives the id "shop-db". That one and "shop-db-2" are taken, so the
        // count goes on to "shop-db-3".
        const SaveConnection request = NewConnectionForm::request(f, {"shop-db", "shop-db-2"});
        EXPECT_EQ(request.connection.id, "shop-db-3");
        EXPECT_EQ(request.connection.name, "Shop DB");
        EXPECT_EQ(request.connection.kind, DBKind::postgres());
        EXPECT_EQ(request.connection.host, "db.local");
        EXPECT_EQ(request.connection.port, 5432);
        EXPECT_EQ(request.connection.database, "shop");
        EXPECT_EQ(request.connection.user, "ann");
        EXPECT_EQ(request.password, std::optional<std::string>(" secret "));  // never trimmed
    }
    {
        SCOPED_TRACE("no password typed sends none");
        // An untouched password field becomes an absent value, not an empty string, so the request
        // can tell the two apart.
        EXPECT_EQ(NewConnectionForm::request(serverFields(), {}).password, std::nullopt);
    }
    {
        SCOPED_TRACE("a name without letters or digits");
        Fields f = serverFields();
        // Leaves nothing to build an id from, so a fixed word takes its place and the id is never
        // empty.
        f.name = QStringLiteral("***");
        EXPECT_EQ(NewConnectionForm::request(f, {}).connection.id, "connection");
    }
    {
        SCOPED_TRACE("sqlite keeps no server, login or password");
        Fields f = serverFields();
        // The helper has already filled in host, port and user. Switching the kind leaves them in
        // the fields, and building the request has to drop them.
        f.kind = DBKind::sqlite();
        f.database = QStringLiteral("/home/you/shop.db");
        f.password = QStringLiteral("x");
        const SaveConnection request = NewConnectionForm::request(f, {});
        EXPECT_EQ(request.connection.host, "");
        EXPECT_EQ(request.connection.port, 0);
        EXPECT_EQ(request.connection.user, "");
        EXPECT_EQ(request.connection.database, "/home/you/shop.db");
        EXPECT_EQ(request.password, std::nullopt);
    }
}

TEST(NewConnectionForm, APortTheFormFilledInFollowsTheEngine) {
    WindowHarness h;
    auto model = h.makeWindow();
    NewConnectionForm form(*model);
    form.setKind(DBKind::mysql());
    // The port changes along with the kind for as long as the user has not typed one.
    EXPECT_EQ(form.fields().port, QStringLiteral("3306"));
    form.setKind(DBKind::postgres());
    EXPECT_EQ(form.fields().port, QStringLiteral("5432"));
    form.setPort(QStringLiteral("6543"));
    // Changes the engine once more after a typed port; that entry must survive the switch.
    form.setKind(DBKind::mariadb());
    EXPECT_EQ(form.fields().port, QStringLiteral("6543"));  // typed by the user
}

TEST(NewConnectionForm, AddSavesThroughTheWindowAndAFailureStaysOnTheForm) {
    WindowHarness h;
    h.seedShop();
    auto model = h.makeWindow();
    h.open(*model);
    // Serves as the box's table: the two responders below share it by reference, so what
    // saveConnection stores is what the next connections call returns.
    std::vector<DBConnection> stored;
    NewConnectionForm form(*model);
    QSignalSpy saved(&form, &NewConnectionForm::saved);
    form.setName(QStringLiteral("Shop"));
    // Host and port are not set, so saving relies on the values a new form starts with.
    form.setDatabase(QStringLiteral("shop"));

    h.client->fail("saveConnection", APIError("invalid", "The box refused it."));
    h.run(form.save());
    // This text already begins with a capital and ends with a full stop, so it is shown unchanged.
    EXPECT_EQ(form.error(), QStringLiteral("The box refused it."));
    EXPECT_FALSE(form.saving());
    EXPECT_EQ(saved.count(), 0);

    h.client->respondAlways("saveConnection", [&stored](const FakeCall& call) {
        stored.push_back(call.args.at(0).at("connection").get<DBConnection>());
        return stored.back();
    });
    h.client->respondAlways("connections", [&stored](const FakeCall&) { return stored; });
    h.client->deferNext("saveConnection");
    auto saving = form.save();
    // Brings the save to the held request, so the checks below see the form while it waits.
    h.drain();
    EXPECT_TRUE(form.saving());
    EXPECT_TRUE(form.error().isEmpty());  // a new attempt clears the old answer
    EXPECT_FALSE(form.canSave());         // one Add at a time
    h.client->release("saveConnection");
    h.run(std::move(saving));
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(form.saving());
    ASSERT_EQ(stored.size(), 1u);
    // Derived from the typed name "Shop".
    EXPECT_EQ(stored[0].id, "shop");
    // Storing the record is not enough: the save also has to add the id to the open project and
    // select it there.
    EXPECT_EQ(h.box->projects.front().connections, std::vector<std::string>{"shop"});
    EXPECT_EQ(model->selectedConnectionId(), "shop");
}

}  // namespace
}  // namespace tolvan::ui
