// SaveConnection, ImportedConnection, ImportRequest and ConnectionTest: the
// small messages that travel with a saved connection.
#include "TolvanCore/db/SaveConnection.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/ImportRequest.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Sets just the id, name and database, so the text below also records the defaults of the other
// fields.
DBConnection minimal() {
    DBConnection c;
    c.id = "a";
    c.name = "A";
    c.database = "d";
    return c;
}

// Has to equal what minimal() encodes to. The wrapper tests splice it between their own keys, so a
// changed default or a new written field of the connection is updated in this one place.
constexpr const char* kMinimalText =
    R"({"access":"readOnly","database":"d","environment":"local","host":"localhost","id":"a","idleTimeoutSeconds":3600,)"
    R"("kind":"postgres","maxConnections":3,"maxRows":100000,"name":"A","port":5432,"remoteWrites":false,)"
    R"("sslmode":"prefer","timeoutSeconds":30,"user":""})";

TEST(SaveConnection, RoundTripsAgainstGoldenText) {
    EXPECT_EQ(encodeJson(SaveConnection{minimal(), "s3cret"}),
              std::string(R"({"connection":)") + kMinimalText + R"(,"password":"s3cret"})");
    // Without a password the key is left out, not written as null.
    EXPECT_EQ(encodeJson(SaveConnection{minimal(), std::nullopt}),
              std::string(R"({"connection":)") + kMinimalText + "}");
    for (const SaveConnection& c : {SaveConnection{minimal(), "s3cret"}, SaveConnection{minimal(), ""},
                                    SaveConnection{minimal(), std::nullopt}}) {
        SCOPED_TRACE(c.password.value_or("<none>"));
        EXPECT_EQ(decodeJson<SaveConnection>(encodeJson(c)), c);
    }
    // Reading is more lenient than writing: an explicit null counts as no password, although the
    // encoder leaves the key out.
    EXPECT_EQ(
        decodeJson<SaveConnection>(std::string(R"({"password":null,"connection":)") + kMinimalText + "}").password,
        std::nullopt);
    // The password is optional but the connection is not. The next check shows that a number as
    // password is refused too, not ignored.
    EXPECT_THROW(decodeJson<SaveConnection>(R"({"password":"x"})"), DecodeError);
    EXPECT_THROW(decodeJson<SaveConnection>(std::string(R"({"password":5,"connection":)") + kMinimalText + "}"),
                 DecodeError);
}

TEST(SaveConnection, DecodeErrorsNeverCarryThePassword) {
    // A bad record next to a password must not echo the password into an error text.
    try {
        // The password itself is well formed; decoding fails because the connection lacks its name
        // and other required keys, while the secret is part of the same input.
        decodeJson<SaveConnection>(R"({"password":"hunter2","connection":{"id":"a"}})");
        // Without this, a decode that succeeds would skip the catch block and the test would pass
        // without checking anything.
        FAIL() << "decoded";
    } catch (const DecodeError& e) {
        EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos);
    }
}

TEST(ImportedConnection, RoundTripsAgainstGoldenText) {
    const ImportedConnection found{minimal(), "p@ss"};
    EXPECT_EQ(encodeJson(found), std::string(R"({"connection":)") + kMinimalText + R"(,"password":"p@ss"})");
    for (const ImportedConnection& c : {found, ImportedConnection{minimal(), std::nullopt}}) {
        EXPECT_EQ(decodeJson<ImportedConnection>(encodeJson(c)), c);
    }
    // An imported connection may come without a password, but the connection itself is required.
    EXPECT_THROW(decodeJson<ImportedConnection>("{}"), DecodeError);
}

TEST(ImportRequest, RoundTripsAgainstGoldenText) {
    // The input ends in a real line break, while the raw string on the right holds a backslash and
    // an n, so this also checks the escaping.
    EXPECT_EQ(encodeJson(ImportRequest{"DB_URL=postgres://h/db\n"}), R"({"text":"DB_URL=postgres://h/db\n"})");
    for (const ImportRequest& r : {ImportRequest{""}, ImportRequest{"mysql://root@localhost/"}}) {
        EXPECT_EQ(decodeJson<ImportRequest>(encodeJson(r)), r);
    }
    EXPECT_THROW(decodeJson<ImportRequest>("{}"), DecodeError);
    // Null is refused here, unlike the null password above, because the text is required.
    EXPECT_THROW(decodeJson<ImportRequest>(R"({"text":null})"), DecodeError);
}

TEST(ConnectionTest, RoundTripsAgainstGoldenText) {
    // A success carries a server version and no error, a failure the reverse; the absent one
    // leaves no key in the JSON.
    const ConnectionTest ok{true, "PostgreSQL 16.2", std::nullopt, 42};
    EXPECT_EQ(encodeJson(ok), R"({"durationMs":42,"ok":true,"serverVersion":"PostgreSQL 16.2"})");
    const ConnectionTest failed{false, std::nullopt, "connection refused", 3};
    EXPECT_EQ(encodeJson(failed), R"({"durationMs":3,"error":"connection refused","ok":false})");
    for (const ConnectionTest& t : {ok, failed, ConnectionTest{}}) {
        SCOPED_TRACE(encodeJson(t));
        EXPECT_EQ(decodeJson<ConnectionTest>(encodeJson(t)), t);
    }
    // Both ok and durationMs are required, so neither a missing verdict nor a missing duration is
    // filled with a default.
    EXPECT_THROW(decodeJson<ConnectionTest>(R"({"ok":true})"), DecodeError);
    EXPECT_THROW(decodeJson<ConnectionTest>(R"({"durationMs":1})"), DecodeError);
}

}  // namespace
}  // namespace tolvan
