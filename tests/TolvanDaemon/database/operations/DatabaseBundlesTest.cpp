/*
 * Exports saved connections into a bundle and imports bundles back, checking which connections and
 * passwords cross over and which saved settings survive. Each test starts with "shop" from the
 * base fixture plus two server connections that have stored passwords. The last argument of the
 * export and import calls tells whether the request comes from this computer; the same bundle is
 * treated differently for another device. Imports act on the connection store, so later steps in a
 * test build on what earlier ones saved.
 */
#include "TolvanDaemon/database/operations/DatabaseBundles.h"

#include <functional>

#include "TolvanDaemon/database/ConnectionBundles.h"
#include "TolvanDaemon/database/ConnectionStore.h"
#include "tests/TolvanDaemon/database/SQLiteServiceFixture.h"

namespace tolvan {
namespace {

// Builds a connection with remote writes and agent queries switched on and, by default, direct
// access. Being this permissive, it shows in the import tests whether a file can pass those
// settings on.
DBConnection server(std::string id, std::string name, DBAccess access = DBAccess::Direct) {
    DBConnection c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.kind = DBKind::postgres();
    c.host = "db.example.org";
    c.user = "app";
    c.access = access;
    c.remoteWrites = true;
    c.agentQueries = true;
    return c;
}

// Keeps the bundle's own order, so comparing the result also checks how the connections are
// sorted.
std::vector<std::string> ids(const ConnectionBundle& b) {
    std::vector<std::string> out;
    for (const auto& c : b.connections) out.push_back(c.id);
    return out;
}

class BundleRoundTrip : public testing::SQLiteServiceFixture {
protected:
    void SetUp() override {
        SQLiteServiceFixture::SetUp();
        // Saved in reverse name order, so an export listing alpha first cannot owe that to the
        // order of saving.
        service_->save(SaveConnection{server("zeta", "Zeta"), "zeta-pw"}, true);
        service_->save(SaveConnection{server("alpha", "Alpha"), "alpha-pw"}, true);
    }
};

TEST_F(BundleRoundTrip, ExportPicksByNameOrderAndCarriesPasswordsOnlyLocally) {
    struct Case {
        std::string name;
        // No value selects every connection, while an empty list selects none.
        std::optional<std::vector<std::string>> ids;
        PasswordExport mode;
        // False stands for another device, which gets no passwords whatever mode it asks for.
        bool local;
        std::vector<std::string> exported;
        // What opening the bundle yields. "shop" has no entry even when it is exported, as it has
        // no stored password.
        ConnectionBundles::Passwords passwords;
    };
    const std::vector<Case> cases = {
        {"all, plain",
         std::nullopt,
         PasswordExport::Plain,
         true,
         {"alpha", "shop", "zeta"},
         {{"alpha", "alpha-pw"}, {"zeta", "zeta-pw"}}},
        {"reverse ids, sealed",
         std::vector<std::string>{"zeta", "alpha"},
         PasswordExport::Encrypted,
         true,
         {"alpha", "zeta"},
         {{"alpha", "alpha-pw"}, {"zeta", "zeta-pw"}}},
        {"no passwords asked", std::vector<std::string>{"zeta"}, PasswordExport::None, true, {"zeta"}, {}},
        {"other device asks plain", std::vector<std::string>{"zeta"}, PasswordExport::Plain, false, {"zeta"}, {}},
        {"other device asks sealed", std::vector<std::string>{"zeta"}, PasswordExport::Encrypted, false, {"zeta"}, {}},
        {"empty selection", std::vector<std::string>{}, PasswordExport::Plain, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConnectionBundle b = services_->bundles().exportConnections(c.ids, c.mode, "long enough", c.local);
        EXPECT_EQ(ids(b), c.exported);
        // The bundle names the mode really used, so a refused password request reads as None and
        // not as the mode asked for.
        EXPECT_EQ(b.passwords, c.local ? c.mode : PasswordExport::None);
        EXPECT_EQ(ConnectionBundles::open(b, "long enough"), c.passwords);
    }
    // The passphrase length is checked even when no connection is selected: "7 chars" is seven
    // characters long, one too few.
    EXPECT_EQ(messageOf([&] {
                  services_->bundles().exportConnections(std::vector<std::string>{}, PasswordExport::Encrypted,
                                                         "7 chars", true);
              }),
              "the passphrase needs at least 8 characters");
}

TEST_F(BundleRoundTrip, ImportAddsUpdatesAndSkips) {
    const ConnectionBundle sealed =
        services_->bundles().exportConnections(std::nullopt, PasswordExport::Encrypted, "long enough", true);
    DBConnection fresh = server("new-db", "New");
    // The sealed passwords stay as they were while the connection list is edited. Index 2 is zeta
    // because the export is ordered by name: alpha, shop, zeta.
    ConnectionBundle bundle = sealed;
    bundle.connections[2].host = "moved.example.org";  // zeta
    bundle.connections.push_back(fresh);

    struct Case {
        bool overwrite;
        ImportConnectionsResult expected;
    };
    // First without overwrite: only the new one arrives (without a password
    // of its own in the file).
    ImportConnectionsResult result = services_->bundles().importConnections(
        {.bundle = bundle, .passphrase = "long enough", .overwrite = false}, true);
    EXPECT_EQ(result, (ImportConnectionsResult{.added = {"new-db"}, .skipped = {"alpha", "shop", "zeta"}}));
    // Skipping leaves the saved connection untouched, so the new host in the file has no effect
    // yet.
    EXPECT_EQ(service_->connection("zeta").host, "db.example.org");

    result = services_->bundles().importConnections({.bundle = bundle, .passphrase = "long enough", .overwrite = true},
                                                    true);
    // new-db exists since the first import and now counts as updated. Only alpha and zeta have
    // passwords in the file, hence two.
    EXPECT_EQ(result, (ImportConnectionsResult{.updated = {"alpha", "shop", "zeta", "new-db"}, .passwords = 2}));
    EXPECT_EQ(service_->connection("zeta").host, "moved.example.org");
    // The host changed, yet the password is there because the file brings it along.
    EXPECT_EQ(service_->store().password("zeta"), "zeta-pw");
    EXPECT_EQ(service_->store().password("new-db"), std::nullopt);

    const struct {
        std::optional<std::string> passphrase;
        std::string message;
    } refusals[] = {{"wrong words", "wrong passphrase"}, {std::nullopt, "this file needs its passphrase"}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        EXPECT_EQ(messageOf([&] {
                      services_->bundles().importConnections({.bundle = bundle, .passphrase = r.passphrase}, true);
                  }),
                  r.message);
    }
    // The format is checked before the passwords: this bundle claims sealed ones but has none, and
    // the error is still about the format.
    ConnectionBundle other = bundle;
    other.format = "something.else";
    other.passwords = PasswordExport::Encrypted;
    other.encryptedPasswords.reset();
    EXPECT_EQ(messageOf([&] { services_->bundles().importConnections({.bundle = other}, true); }),
              "not a tolvanbox connections file");
    // A version of 2 alone does not make the import fail.
    ConnectionBundle later = bundle;
    later.version = 2;
    EXPECT_EQ(messageOf([&] {
                  services_->bundles().importConnections(
                      {.bundle = later, .passphrase = "long enough", .overwrite = true}, true);
              }),
              "no error");
}

// The computer's own imports too: the file never switches on remote writes
// or agent queries, and a stored password never follows a connection to a
// new endpoint unless the file brings one.
TEST_F(BundleRoundTrip, LocalImportsKeepTheSwitchesAndDropPasswordsOfMovedEndpoints) {
    DBConnection fresh = server("fresh", "Fresh");  // remote writes and agent queries on in the file
    struct Case {
        const char* name;
        // Applied to the connection in the file, not to the saved one. Host, port, user and kind
        // make up the endpoint, so changing one of them costs the stored password; a new name or
        // database does not.
        std::function<void(DBConnection&)> change;  // to the saved "alpha"
        std::optional<std::string> password;        // alpha's password afterwards
    } cases[] = {
        {"same endpoint, renamed", [](DBConnection& c) { c.name = "Alpha renamed"; }, "alpha-pw"},
        {"same endpoint, other database", [](DBConnection& c) { c.database = "other"; }, "alpha-pw"},
        {"other host", [](DBConnection& c) { c.host = "moved.example.org"; }, std::nullopt},
        {"other port", [](DBConnection& c) { c.port = 6543; }, std::nullopt},
        {"other user", [](DBConnection& c) { c.user = "someone"; }, std::nullopt},
        {"other kind", [](DBConnection& c) { c.kind = DBKind::mysql(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts alpha back for every case, with switches off and its password stored, because the
        // import of the case before has changed it.
        DBConnection saved = server("alpha", "Alpha");
        saved.remoteWrites = false;
        saved.agentQueries = false;
        service_->save(SaveConnection{saved, "alpha-pw"}, true);
        // Without this, the second case would report fresh as updated instead of added.
        if (service_->store().find("fresh")) service_->deleteConnection("fresh");
        DBConnection incoming = server("alpha", "Alpha");  // switches on in the file
        c.change(incoming);
        // The bundle carries no passwords, so whatever alpha has afterwards was either kept or
        // dropped by the import.
        const ConnectionBundle bundle =
            ConnectionBundles::bundle({incoming, fresh}, {}, PasswordExport::None, std::nullopt, Timestamp::now());
        EXPECT_EQ(services_->bundles().importConnections({.bundle = bundle, .overwrite = true}, true),
                  (ImportConnectionsResult{.added = {"fresh"}, .updated = {"alpha"}}));
        const DBConnection alpha = service_->connection("alpha");
        EXPECT_EQ(alpha.name, incoming.name);
        EXPECT_EQ(alpha.access, incoming.access);  // this computer takes the file's access
        // The file says true, but the saved values win for a connection that already exists.
        EXPECT_FALSE(alpha.remoteWrites);
        EXPECT_EQ(alpha.agentQueries, false);
        EXPECT_EQ(service_->store().password("alpha"), c.password);
        const DBConnection added = service_->connection("fresh");
        EXPECT_FALSE(added.remoteWrites);
        // For a new connection the choice is left unset, which is not the same as the stored false
        // that alpha keeps.
        EXPECT_EQ(added.agentQueries, std::nullopt);
    }
}

TEST_F(BundleRoundTrip, OtherDevicesImportUnderTheSavedRules) {
    DBConnection alpha = server("alpha", "Alpha moved", DBAccess::Direct);
    alpha.host = "elsewhere.example.org";  // a new endpoint, no password in the file
    DBConnection brandNew = server("brand-new", "Brand new", DBAccess::Direct);
    DBConnection shop = service_->connection("shop");
    // Two SQLite entries another device may not bring in: a known id pointing at a different file,
    // and a new id, even though its file is the one "shop" uses.
    DBConnection shopElsewhere = shop;
    shopElsewhere.database = "/tmp/another.db";
    DBConnection liteNew = shop;
    liteNew.id = "lite-new";
    // Gives alpha stricter settings than the file has, so any value taken from the file would
    // show.
    service_->save(SaveConnection{[&] {
                                      DBConnection a = service_->connection("alpha");
                                      a.access = DBAccess::Preview;
                                      a.remoteWrites = false;
                                      a.agentQueries = false;
                                      return a;
                                  }(),
                                  std::nullopt},
                   true);
    const ConnectionBundle bundle = ConnectionBundles::bundle({alpha, brandNew, shopElsewhere, liteNew}, {},
                                                              PasswordExport::None, std::nullopt, Timestamp::now());
    const ImportConnectionsResult result =
        services_->bundles().importConnections({.bundle = bundle, .overwrite = true}, false);
    EXPECT_EQ(result,
              (ImportConnectionsResult{.added = {"brand-new"}, .updated = {"alpha"}, .skipped = {"shop", "lite-new"}}));
    const DBConnection a = service_->connection("alpha");
    EXPECT_EQ(a.host, "elsewhere.example.org");
    // The saved access stays although the file asks for Direct, while the new host is accepted.
    EXPECT_EQ(a.access, DBAccess::Preview);
    EXPECT_FALSE(a.remoteWrites);
    EXPECT_EQ(a.agentQueries, false);
    // The password stored for the old server does not follow it.
    EXPECT_EQ(service_->store().password("alpha"), std::nullopt);
    const DBConnection n = service_->connection("brand-new");
    // A new connection from another device starts read-only, whatever access the file names.
    EXPECT_EQ(n.access, DBAccess::ReadOnly);
    EXPECT_FALSE(n.remoteWrites);
    // This is an optional, so the check passes only when it is unset; a stored false would fail.
    EXPECT_FALSE(n.agentQueries);
    EXPECT_EQ(service_->connection("shop").database, file_);

    // The same SQLite file imports over itself.
    const ConnectionBundle same =
        ConnectionBundles::bundle({shop}, {}, PasswordExport::None, std::nullopt, Timestamp::now());
    EXPECT_EQ(services_->bundles().importConnections({.bundle = same, .overwrite = true}, false),
              (ImportConnectionsResult{.updated = {"shop"}}));
    // An empty bundle is accepted and gives an empty result, not an error.
    EXPECT_EQ(
        services_->bundles().importConnections(
            {.bundle = ConnectionBundles::bundle({}, {}, PasswordExport::None, std::nullopt, Timestamp::now())}, false),
        ImportConnectionsResult{});
}

}  // namespace
}  // namespace tolvan
