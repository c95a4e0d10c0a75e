// ConnectionBundle with PasswordExport and EncryptedSecrets, and the export
// and import messages that carry it.
#include "TolvanCore/db/bundles/ConnectionBundle.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/bundles/ExportConnectionsRequest.h"
#include "TolvanCore/db/bundles/ImportConnectionsRequest.h"
#include "TolvanCore/db/bundles/ImportConnectionsResult.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

DBConnection shopConnection() {
    DBConnection c;
    c.id = "shop";
    c.name = "Shop";
    c.database = "shop";
    c.user = "app";
    return c;
}

// A fixed instant in milliseconds keeps the golden text stable; the encoder writes it as UTC text
// with three decimals.
const Timestamp kAt = Timestamp::fromMillis(1700000000000);
// No test here derives a key or opens the sealed text; the four values just have to pass through
// JSON unchanged.
const EncryptedSecrets kSealed{"pbkdf2-sha256", 600000, "AAECAwQFBgcICQoLDA0ODw==", "c2VhbGVk"};

TEST(ConnectionBundle, MatchesGoldenText) {
    // The fourth argument is the map of plain passwords and the fifth the sealed ones, so nullopt
    // keeps the plain map out of an encrypted bundle.
    const auto bundle =
        ConnectionBundle::make(kAt, PasswordExport::Encrypted, {shopConnection()}, std::nullopt, kSealed);
    // make fills in the format and version itself; the caller passes neither.
    EXPECT_EQ(bundle.format, "tolvanbox.connections");
    EXPECT_EQ(bundle.version, 1);
    EXPECT_EQ(encodeJson(bundle),
              R"({"connections":[{"access":"readOnly","database":"shop","environment":"local","host":"localhost",)"
              R"("id":"shop","idleTimeoutSeconds":3600,"kind":"postgres","maxConnections":3,"maxRows":100000,)"
              R"("name":"Shop","port":5432,"remoteWrites":false,"sslmode":"prefer","timeoutSeconds":30,"user":"app"}],)"
              R"("encryptedPasswords":{"iterations":600000,"kdf":"pbkdf2-sha256","salt":"AAECAwQFBgcICQoLDA0ODw==",)"
              R"("sealed":"c2VhbGVk"},"exportedAt":"2023-11-14T22:13:20.000Z","format":"tolvanbox.connections",)"
              R"("passwords":"encrypted","version":1})");
}

TEST(ConnectionBundle, RoundTripsEveryMode) {
    ConnectionBundle newer = ConnectionBundle::make(kAt, PasswordExport::None, {});
    // The decoder accepts a foreign format and a higher version, so decoding without an error does
    // not tell a caller that the bundle is of version 1. Code that cares has to look at both
    // fields.
    newer.version = 2;
    newer.format = "someone.else";
    // The third case has an empty password map, not a missing one, and the fourth lists the same
    // connection twice: duplicates are kept, and a connection in plain mode may lack a password.
    const ConnectionBundle cases[] = {
        ConnectionBundle::make(kAt, PasswordExport::None, {shopConnection()}),
        ConnectionBundle::make(kAt, PasswordExport::Plain, {shopConnection()},
                               std::map<std::string, std::string>{{"shop", "pw"}}),
        ConnectionBundle::make(kAt, PasswordExport::Plain, {shopConnection()}, std::map<std::string, std::string>{}),
        ConnectionBundle::make(kAt, PasswordExport::Encrypted, {shopConnection(), shopConnection()}, std::nullopt,
                               kSealed),
        newer,
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(encodeJson(c));
        // Encoding with the second argument set must still decode to an equal bundle. The text
        // searches below use the one-argument form, because they depend on its exact spacing.
        EXPECT_EQ(decodeJson<ConnectionBundle>(encodeJson(c, true)), c);
    }
    // In mode none neither password key may appear, not even as null.
    const std::string none = encodeJson(cases[0]);
    EXPECT_EQ(none.find("plainPasswords"), std::string::npos);
    EXPECT_EQ(none.find("encryptedPasswords"), std::string::npos);
    // An empty map is still written as {}, so it reads back as a map and not as no value.
    EXPECT_NE(encodeJson(cases[2]).find(R"("plainPasswords":{})"), std::string::npos);
}

TEST(ConnectionBundle, RefusesUnknownModesAndMissingKeys) {
    Json bundle = encodeJsonValue(ConnectionBundle::make(kAt, PasswordExport::None, {shopConnection()}));
    // An unknown mode has no fallback, unlike the access text of a connection, and a capital
    // letter is enough to make it unknown.
    for (const char* mode : {"Encrypted", "clear", ""}) {
        SCOPED_TRACE(mode);
        Json changed = bundle;
        changed["passwords"] = mode;
        EXPECT_THROW(decodeJsonValue<ConnectionBundle>(changed), DecodeError);
    }
    // The two password keys are not in this list, since bundles without them decode well. Each
    // pass erases from a fresh copy, so exactly one key is missing at a time.
    for (const char* key : {"format", "version", "exportedAt", "passwords", "connections"}) {
        SCOPED_TRACE(key);
        Json changed = bundle;
        changed.erase(key);
        EXPECT_THROW(decodeJsonValue<ConnectionBundle>(changed), DecodeError);
    }
    Json sealed = encodeJsonValue(kSealed);
    // Sealed passwords without their salt are refused at decoding instead of reaching a caller
    // incomplete.
    sealed.erase("salt");
    EXPECT_THROW(decodeJsonValue<EncryptedSecrets>(sealed), DecodeError);
    // A fresh value already names its key derivation.
    EXPECT_EQ(EncryptedSecrets{}.kdf, "pbkdf2-sha256");
}

TEST(ExportConnectionsRequest, RoundTripsAgainstGoldenText) {
    const ExportConnectionsRequest request{std::vector<std::string>{"shop"}, PasswordExport::Encrypted,
                                           "correct horse"};
    EXPECT_EQ(encodeJson(request), R"({"ids":["shop"],"passphrase":"correct horse","passwords":"encrypted"})");
    // An empty id list and a missing one mean opposite things, so the round trip must keep them
    // apart.
    const ExportConnectionsRequest cases[] = {
        request,
        {std::vector<std::string>{}, PasswordExport::Plain, std::nullopt},  // no connection at all
        {std::nullopt, PasswordExport::None, std::nullopt},                 // every connection
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(encodeJson(c));
        EXPECT_EQ(decodeJson<ExportConnectionsRequest>(encodeJson(c)), c);
    }
    // Leaving the key out selects every connection, so it must not decode to an empty list.
    EXPECT_EQ(decodeJson<ExportConnectionsRequest>(R"({"passwords":"none"})").ids, std::nullopt);
    // The password mode has no default; without it the request fails even when the ids are given.
    EXPECT_THROW(decodeJson<ExportConnectionsRequest>(R"({"ids":[]})"), DecodeError);
}

TEST(ImportConnectionsRequest, RoundTripsAgainstGoldenText) {
    const ImportConnectionsRequest request{ConnectionBundle::make(kAt, PasswordExport::None, {}), "pp", true};
    EXPECT_EQ(encodeJson(request),
              R"({"bundle":{"connections":[],"exportedAt":"2023-11-14T22:13:20.000Z","format":"tolvanbox.connections",)"
              R"("passwords":"none","version":1},"overwrite":true,"passphrase":"pp"})");
    const ImportConnectionsRequest plain{ConnectionBundle::make(kAt, PasswordExport::None, {shopConnection()}),
                                         std::nullopt, false};
    for (const auto& c : {request, plain}) {
        SCOPED_TRACE(encodeJson(c));
        EXPECT_EQ(decodeJson<ImportConnectionsRequest>(encodeJson(c)), c);
    }
    // The plain request carries overwrite as false, yet dropping the key is an error: a request
    // has to state its choice.
    Json noOverwrite = encodeJsonValue(plain);
    noOverwrite.erase("overwrite");
    EXPECT_THROW(decodeJsonValue<ImportConnectionsRequest>(noOverwrite), DecodeError);
}

TEST(ImportConnectionsResult, RoundTripsAgainstGoldenText) {
    // The fields go in as added, updated, skipped and the password count, while the JSON sorts its
    // keys, which is why skipped precedes updated there.
    const ImportConnectionsResult result{{"a"}, {"b", "c"}, {}, 2};
    EXPECT_EQ(encodeJson(result), R"({"added":["a"],"passwords":2,"skipped":[],"updated":["b","c"]})");
    for (const auto& r : {result, ImportConnectionsResult{}}) {
        EXPECT_EQ(decodeJson<ImportConnectionsResult>(encodeJson(r)), r);
    }
    // The three lists are not enough; the password count is required as well.
    EXPECT_THROW(decodeJson<ImportConnectionsResult>(R"({"added":[],"updated":[],"skipped":[]})"), DecodeError);
}

}  // namespace
}  // namespace tolvan
