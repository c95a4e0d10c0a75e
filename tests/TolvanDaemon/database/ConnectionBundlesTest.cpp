/*
 * Checks the export file for database connections: how saved passwords are left out, written
 * plainly or sealed under a passphrase, and how the file is opened again. bundle() builds the
 * value, open() gives the passwords back, and the damage tests alter a good bundle between the
 * two. Further tests cover the key derivation and Base64 underneath, the choice of connections to
 * export, and what is accepted from another device.
 */
#include "TolvanDaemon/database/ConnectionBundles.h"

#include <functional>

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {
namespace {

// Few rounds keep the tests quick; one test seals with the real count.
constexpr std::int64_t kFewRounds = 1000;

std::vector<DBConnection> connections() {
    DBConnection a;
    a.id = "falcon-local";
    a.name = "Falcon";
    return {a};
}

// "other" has no matching connection and an empty password, and both must survive the round trip:
// passwords are not filtered by the connection list. The check mark covers text outside ASCII.
const ConnectionBundles::Passwords kPasswords = {{"falcon-local", "s3cret ✓"}, {"other", ""}};

std::string bundleMessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DaemonError& e) {
        return e.what();
    }
    return "no error";
}

// The time is fixed, so two bundles sealed with the same passphrase can differ only through fresh
// randomness.
ConnectionBundle sealed(const std::string& passphrase, std::int64_t rounds = kFewRounds) {
    return ConnectionBundles::bundle(connections(), kPasswords, PasswordExport::Encrypted, passphrase,
                                     Timestamp::fromMillis(0), rounds);
}

// The mode alone decides which password member is present. An empty password map still yields a
// plain or sealed member, and opening it gives an empty map. With None the passwords are dropped,
// so opening gives nothing even though some were passed in.
TEST(ConnectionBundles, PasswordsRoundTripInEveryMode) {
    struct Case {
        PasswordExport mode;
        ConnectionBundles::Passwords passwords;
        ConnectionBundles::Passwords opened;
    };
    const std::vector<Case> cases = {
        {PasswordExport::None, kPasswords, {}}, {PasswordExport::Plain, kPasswords, kPasswords},
        {PasswordExport::Plain, {}, {}},        {PasswordExport::Encrypted, kPasswords, kPasswords},
        {PasswordExport::Encrypted, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawText(c.mode)) + " of " + std::to_string(c.passwords.size()));
        const ConnectionBundle b = ConnectionBundles::bundle(connections(), c.passwords, c.mode, "passphrase ok",
                                                             Timestamp::fromMillis(0), kFewRounds);
        EXPECT_EQ(b.format, "tolvanbox.connections");
        EXPECT_EQ(b.version, 1);
        EXPECT_EQ(b.passwords, c.mode);
        EXPECT_EQ(b.connections, connections());
        EXPECT_EQ(b.plainPasswords.has_value(), c.mode == PasswordExport::Plain);
        EXPECT_EQ(b.encryptedPasswords.has_value(), c.mode == PasswordExport::Encrypted);
        // Through the file's JSON and back.
        const ConnectionBundle read = decodeJson<ConnectionBundle>(encodeJson(b, false));
        // The passphrase is given in each mode, which also shows that opening an unsealed bundle
        // does not mind one.
        EXPECT_EQ(ConnectionBundles::open(read, "passphrase ok"), c.opened);
    }
}

TEST(ConnectionBundles, SealsWithTheFixedParametersAndFreshRandomness) {
    // Uses the full 600000 rounds, as the stored count is checked below.
    const ConnectionBundle one = sealed("12345678", ConnectionBundles::kIterations);
    const ConnectionBundle two = sealed("12345678", ConnectionBundles::kIterations);
    ASSERT_TRUE(one.encryptedPasswords && two.encryptedPasswords);
    EXPECT_EQ(one.encryptedPasswords->kdf, "pbkdf2-sha256");
    EXPECT_EQ(one.encryptedPasswords->iterations, 600000);
    EXPECT_EQ(base64Decode(one.encryptedPasswords->salt)->size(), 16u);
    // The same passphrase and passwords must give a different salt and sealed text each time, yet
    // both bundles open to the same map.
    EXPECT_NE(one.encryptedPasswords->salt, two.encryptedPasswords->salt);
    EXPECT_NE(one.encryptedPasswords->sealed, two.encryptedPasswords->sealed);
    EXPECT_EQ(ConnectionBundles::open(one, "12345678"), kPasswords);
    EXPECT_EQ(ConnectionBundles::open(two, "12345678"), kPasswords);
}

// The minimum is eight characters, not bytes: seven accented letters take 14 bytes and are still
// refused. A missing passphrase gets the same message as a short one.
TEST(ConnectionBundles, PassphraseLengthCountsCharacters) {
    struct Case {
        std::optional<std::string> passphrase;
        bool seals;
    };
    const std::vector<Case> cases = {
        {"12345678", true},         {"1234567", false},
        {std::nullopt, false},      {"ééééééé", false},  // 14 bytes, 7 characters
        {"🇸🇪🇸🇪🇸🇪🇸🇪🇸🇪🇸🇪🇸🇪🇸🇪", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passphrase.value_or("(none)"));
        const auto run = [&] {
            // There are no passwords to seal here, so the length check applies even to an empty
            // export.
            ConnectionBundles::bundle({}, {}, PasswordExport::Encrypted, c.passphrase, Timestamp::fromMillis(0),
                                      kFewRounds);
        };
        EXPECT_EQ(bundleMessageOf(run), c.seals ? "no error" : "the passphrase needs at least 8 characters");
    }
    // Other modes ignore a passphrase, even a short one.
    EXPECT_NO_THROW(ConnectionBundles::bundle({}, {}, PasswordExport::Plain, "x", Timestamp::fromMillis(0)));
}

// Two kinds of failure are kept apart. Parameters or Base64 that cannot be used are reported as
// damaged, while well-formed data that does not unseal is reported as a wrong passphrase, since a
// changed byte and a wrong key look the same at that point.
TEST(ConnectionBundles, OpeningRefusesWrongOrDamagedSeals) {
    const ConnectionBundle good = sealed("correct horse");
    struct Case {
        std::string name;
        std::function<void(ConnectionBundle&)> damage;
        std::optional<std::string> passphrase;
        std::string message;
    };
    // The salt case passes no passphrase and still expects "damaged", so the structure is checked
    // before the passphrase is asked for. An empty passphrase counts as none. Both 0 and 10000001
    // rounds are out of range.
    const std::vector<Case> cases = {
        {"wrong passphrase", [](ConnectionBundle&) {}, "correct horsf", "wrong passphrase"},
        {"no passphrase", [](ConnectionBundle&) {}, std::nullopt, "this file needs its passphrase"},
        {"empty passphrase", [](ConnectionBundle&) {}, "", "this file needs its passphrase"},
        {"sealed cut under 28 bytes",
         [](ConnectionBundle& b) {
             auto bytes = *base64Decode(b.encryptedPasswords->sealed);
             bytes.resize(27);
             b.encryptedPasswords->sealed = base64Encode(bytes);
         },
         "correct horse", "wrong passphrase"},
        {"sealed with a flipped byte",
         [](ConnectionBundle& b) {
             auto bytes = *base64Decode(b.encryptedPasswords->sealed);
             bytes[14] ^= 1;
             b.encryptedPasswords->sealed = base64Encode(bytes);
         },
         "correct horse", "wrong passphrase"},
        {"sealed not Base64", [](ConnectionBundle& b) { b.encryptedPasswords->sealed = "not*base64"; }, "correct horse",
         "the file's encrypted passwords are damaged"},
        {"salt missing its padding", [](ConnectionBundle& b) { b.encryptedPasswords->salt.pop_back(); }, std::nullopt,
         "the file's encrypted passwords are damaged"},
        {"other kdf", [](ConnectionBundle& b) { b.encryptedPasswords->kdf = "scrypt"; }, "correct horse",
         "the file's encrypted passwords are damaged"},
        {"no iterations", [](ConnectionBundle& b) { b.encryptedPasswords->iterations = 0; }, "correct horse",
         "the file's encrypted passwords are damaged"},
        {"too many iterations", [](ConnectionBundle& b) { b.encryptedPasswords->iterations = 10000001; },
         "correct horse", "the file's encrypted passwords are damaged"},
        {"no sealed passwords", [](ConnectionBundle& b) { b.encryptedPasswords.reset(); }, "correct horse",
         "the file's encrypted passwords are damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so no change carries over to the next.
        ConnectionBundle b = good;
        c.damage(b);
        EXPECT_EQ(bundleMessageOf([&] { ConnectionBundles::open(b, c.passphrase); }), c.message);
    }
}

TEST(ConnectionBundles, KeyDerivationMatchesTheKnownVectors) {
    // PBKDF2-HMAC-SHA256 vectors of RFC 7914 section 11 and common use.
    const auto hex = [](const std::vector<std::uint8_t>& bytes) {
        std::string out;
        // Two hex digits and the closing NUL that snprintf writes.
        char two[3];
        for (auto b : bytes) {
            std::snprintf(two, sizeof two, "%02x", b);
            out += two;
        }
        return out;
    };
    const std::vector<std::uint8_t> salt = {'s', 'a', 'l', 't'};
    EXPECT_EQ(hex(pbkdf2SHA256("password", salt, 1)),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    // Zero rounds count as one, so the derivation always yields a key.
    EXPECT_EQ(hex(pbkdf2SHA256("password", salt, 0)), hex(pbkdf2SHA256("password", salt, 1)));
    EXPECT_EQ(hex(pbkdf2SHA256("password", salt, 2)),
              "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
    EXPECT_EQ(hex(pbkdf2SHA256("password", salt, 4096)),
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
}

// The length must be a multiple of four and padding may stand only at the very end, so "Zg" and
// "Zg==Zg==" are refused. So are line breaks and the URL-safe characters "-" and "_".
TEST(ConnectionBundles, Base64TakesOnlyThePaddedStandardForm) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"Zm9vYg==", "foob"},
        {"Zg", std::nullopt},
        {"Zg=a", std::nullopt},
        {"Z===", std::nullopt},
        {"Zg==Zg==", std::nullopt},
        {"Zm9v\n", std::nullopt},
        {"Zm-_", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const auto decoded = base64Decode(text);
        // Stops the test on a mismatch, because the lines below read the decoded bytes.
        ASSERT_EQ(decoded.has_value(), expected.has_value());
        if (!expected) continue;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *expected);
        // Encoding the bytes again must give the same text, padding included.
        EXPECT_EQ(base64Encode(*decoded), text);
    }
}

// The request only picks; the saved list sets the order. Asking for gamma, alpha, gamma, nope
// gives alpha, gamma: the repeat and the unknown id vanish. No request at all means everything,
// while an empty one means nothing.
TEST(ConnectionBundles, ExportTakesTheListOrder) {
    std::vector<DBConnection> list(3);
    list[0].id = "alpha";
    list[1].id = "beta";
    list[2].id = "gamma";
    const auto ids = [](const std::vector<DBConnection>& cs) {
        std::vector<std::string> out;
        for (const auto& c : cs) out.push_back(c.id);
        return out;
    };
    using Ids = std::vector<std::string>;
    const std::vector<std::pair<std::optional<Ids>, Ids>> cases = {
        {std::nullopt, {"alpha", "beta", "gamma"}},
        {Ids{}, {}},
        {Ids{"gamma", "alpha", "gamma", "nope"}, {"alpha", "gamma"}},
    };
    for (const auto& [asked, expected] : cases) {
        SCOPED_TRACE(expected.size());
        EXPECT_EQ(ids(ConnectionBundles::select(list, asked)), expected);
    }
}

// An incoming connection may change where it points but may not raise its own rights. Both kinds
// share the id "pg", so the refusals come from the kind or the file, not from a different id.
TEST(ConnectionBundles, OtherDevicesKeepTheSavedAccess) {
    DBConnection pg;
    pg.id = "pg";
    pg.kind = DBKind::postgres();
    pg.host = "db.example.org";
    pg.access = DBAccess::Direct;
    pg.remoteWrites = true;
    pg.agentQueries = true;
    DBConnection savedPg = pg;
    savedPg.host = "old.example.org";
    savedPg.access = DBAccess::Preview;
    savedPg.remoteWrites = false;
    savedPg.agentQueries = false;
    DBConnection lite;
    lite.id = "pg";
    lite.kind = DBKind::sqlite();
    lite.database = "/data/app.db";
    lite.access = DBAccess::Direct;
    DBConnection otherFile = lite;
    otherFile.database = "/data/other.db";

    // With nothing saved, a server connection that asks for direct access starts as read-only,
    // with remote writes off and agent queries unset.
    DBConnection newPg = pg;
    newPg.access = DBAccess::ReadOnly;
    newPg.remoteWrites = false;
    newPg.agentQueries = std::nullopt;
    // On an update the host comes from the incoming side, while access, remote writes and agent
    // queries stay as saved.
    DBConnection updatedPg = pg;
    updatedPg.access = DBAccess::Preview;
    updatedPg.remoteWrites = false;
    updatedPg.agentQueries = false;
    struct Case {
        std::string name;
        DBConnection incoming;
        std::optional<DBConnection> saved;
        std::optional<DBConnection> taken;
    };
    // A SQLite connection names a file on this device, so it is taken only when the saved one
    // already points to the same file. Changing between server and SQLite is refused in both
    // directions.
    const std::vector<Case> cases = {
        {"new server connection", pg, std::nullopt, newPg},
        {"update of a server connection", pg, savedPg, updatedPg},
        {"new sqlite file", lite, std::nullopt, std::nullopt},
        {"sqlite over another file", lite, otherFile, std::nullopt},
        {"sqlite over a server connection", lite, savedPg, std::nullopt},
        {"server connection over sqlite", pg, lite, std::nullopt},
        {"sqlite over the same file", otherFile, otherFile, otherFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConnectionBundles::fromOtherDevice(c.incoming, c.saved), c.taken);
    }
}

}  // namespace
}  // namespace tolvan
