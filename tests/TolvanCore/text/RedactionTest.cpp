#include "TolvanCore/text/Redaction.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

struct RedactionCase {
    const char* name;
    std::string text;
    std::string expected;  // equal to text: must stay unchanged
};

void expectRedactions(const std::vector<RedactionCase>& cases) {
    for (const RedactionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Redaction::redact(c.text), c.expected) << "input: " << c.text;
    }
}

TEST(Redaction, HidesValuesAndKeepsNames) {
    expectRedactions({
        {"url password", "postgres://admin:s3cr3t@db.example.com:5432/app?sslmode=require",
         "postgres://admin:[redacted]@db.example.com:5432/app?sslmode=require"},
        {"two urls", "a=mysql://u:p1@h/d b=redis://:p2@h:6379",
         "a=mysql://u:[redacted]@h/d b=redis://:[redacted]@h:6379"},
        // The scheme is read from where its run of scheme characters starts;
        // what stands before the letter it begins with is kept.
        // A raw password may hold "@" and "/"; all of it is hidden.
        {"password with @ and /", "postgres://admin:p@ss/w0rd@db.example.com:5432/app",
         "postgres://admin:[redacted]@db.example.com:5432/app"},
        {"password with two @", "mysql://u:a@b@h/d", "mysql://u:[redacted]@h/d"},
        {"password with /, no user", "redis://:pa/ss@h:6379", "redis://:[redacted]@h:6379"},
        {"password with @ inside a json string", R"({"url":"postgres://u:p@ss@h/db","x":"a@b"})",
         R"({"url":"postgres://u:[redacted]@h/db","x":"a@b"})"},
        {"urls joined by a comma stay apart", "postgres://u:p1@h/a,mysql://v:p@2@h2/b",
         "postgres://u:[redacted]@h/a,mysql://v:[redacted]@h2/b"},
        // An "@" in the path after the host and port ends no password.
        {"password before a port and an @ in the path", "https://u:pw@example.com:8443/users/me@example.com",
         "https://u:[redacted]@example.com:8443/users/me@example.com"},
        {"password with @ and / before a port and an @ in the path",
         "https://u:p@ss/w0rd@example.com:8443/users/me@example.com",
         "https://u:[redacted]@example.com:8443/users/me@example.com"},
        {"password with @ and / before a bare host", "ftp://u:a/b@c@files.example.com",
         "ftp://u:[redacted]@files.example.com"},
        {"scheme after digits", "see 1postgres://u:pw@h/db", "see 1postgres://u:[redacted]@h/db"},
        {"scheme after signs", "-x+y.z://u:pw@h", "-x+y.z://u:[redacted]@h"},
        {"scheme after a long run of letters", std::string(5000, 'a') + "postgres://u:pw@h",
         std::string(5000, 'a') + "postgres://u:[redacted]@h"},
        {"digits alone are no scheme", "12://u:pw@h", "12://u:pw@h"},
        {"a long run of letters alone", std::string(20000, 'a'), std::string(20000, 'a')},
        {"json string value", R"({"password":"hunter2","user":"bob"})", R"({"password":"[redacted]","user":"bob"})"},
        {"json empty string value", R"({"client_secret": ""})", R"({"client_secret": "[redacted]"})"},
        {"json number value up to the comma", R"({"password": 12345, "user":"bob"})",
         R"({"password": [redacted], "user":"bob"})"},
        {"single-quoted value", "db_password='pw with spaces'", "db_password='[redacted]'"},
        {"config line", "TOKEN=abc123\nHOST=x", "TOKEN=[redacted]\nHOST=x"},
        {"query string keeps what follows", "https://x.test/cb?access_key=AbC9&next=/home",
         "https://x.test/cb?access_key=[redacted]&next=/home"},
        {"yaml key", "api-key: abc;next", "api-key: [redacted];next"},
        {"pg prefix, upper case", "PGPASSWORD=x export", "PGPASSWORD=[redacted] export"},
        {"end of a longer name", "csrftoken=abc bypass=yes", "csrftoken=[redacted] bypass=[redacted]"},
        {"sql password keeps the word as written", "ALTER USER bob WITH PaSsWoRd 'hunter2';",
         "ALTER USER bob WITH PaSsWoRd '[redacted]';"},
        {"bearer", "Authorization: Bearer abcdefgh12345", "Authorization: Bearer [redacted]"},
        {"basic with padding", "authorization: basic dXNlcjpwYXNz==", "authorization: basic [redacted]"},
        {"aws key id", "key AKIAIOSFODNN7EXAMPLE here", "key [redacted] here"},
        {"github token", "use ghp_" + std::string(36, 'a') + " now", "use [redacted] now"},
        {"slack token", "xoxb-123456789012-abcdef", "[redacted]"},
        {"stripe test key", "(sk_test_4eC39HqLyjWDarjtT1zdp7dc)", "([redacted])"},
        {"ai service key", "sk-proj-abcdefghij_KLMNOPQRST", "[redacted]"},
        {"jwt", "jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.SflKxwRJSMeKKF2QT4f end", "jwt [redacted] end"},
        {"pem block", "a\n-----BEGIN RSA PRIVATE KEY-----\nMIIB\nAAAA\n-----END RSA PRIVATE KEY-----\nb",
         "a\n[redacted]\nb"},
        {"two pem blocks, each alone",
         "-----BEGIN PRIVATE KEY-----\nx\n-----END PRIVATE KEY-----\nmid\n"
         "-----BEGIN EC PRIVATE KEY-----\ny\n-----END EC PRIVATE KEY-----",
         "[redacted]\nmid\n[redacted]"},
        {"pem without end runs to the end, final line break stays",
         "x\n-----BEGIN OPENSSH PRIVATE KEY-----\nabc\ndef\n", "x\n[redacted]\n"},
        {"encrypted pem", "-----BEGIN ENCRYPTED PRIVATE KEY-----\nq\n-----END ENCRYPTED PRIVATE KEY-----",
         "[redacted]"},
    });
}

TEST(Redaction, LeavesNearMissesAlone) {
    const std::vector<std::string> texts = {
        "",
        "nothing to see here",
        "postgres://admin@db.example.com/app",            // user without a password
        "https://example.com:8443/path",                  // a port is not a password
        "https://example.com:8443/users/me@example.com",  // nor a port and a path holding "@"
        "https://example.com/users/me@example.com",       // the same without a port
        "https://example.com:8443?to=me@example.com",     // or with a query
        "see https://example.com:8443/a@b and mysql://h:3306/db?u=x@y",
        "Authorization: Bearer abcdefg",  // 7 characters are too short
        "AKIAIOSFODNN7EXAMPL",            // 15 characters after the prefix
        "AKIAIOSFODNN7EXAMPLEX",          // 17: no word boundary after 16
        "ghp_short",
        "sk_prod_abcdefghijkl",
        "sk-short",
        "abc.defghijkl.mnopqrst",
        "-----BEGIN PUBLIC KEY-----\nabc\n-----END PUBLIC KEY-----",
        "the password is secret",  // names without a value
        "SELECT password FROM users",
        "passport=123",
        "\xff\xfe not utf-8 \xc3",  // invalid bytes come back as they were
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Redaction::redact(text), text);
    }
}

TEST(Redaction, MarkerIsNotRedactedAgain) {
    const std::string once = Redaction::redact(R"(password="a" token='b' secret=c)");
    EXPECT_EQ(once, R"(password="[redacted]" token='[redacted]' secret=[redacted])");
    EXPECT_EQ(Redaction::redact(once), once);
}

TEST(Redaction, FirstUseFromManyThreads) {
    // The one-time build must hold when several threads ask first.
    std::vector<std::thread> threads;
    std::vector<std::string> results(8);
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = Redaction::redact("token=abc"); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, "token=[redacted]");
}

TEST(Redaction, SecretNames) {
    const struct {
        const char* name;
        bool secret;
    } cases[] = {
        {"apiKey", true},      {"APIKey", true},
        {"PASSWORD", true},    {"user_password", true},
        {"db-passwd", true},   {"x_pwd", true},
        {"userSalt", true},    {"tokens_used", true},
        {"secretary", true},   {"client_credentials", true},
        {"TOTP", true},        {"signingKey", true},
        {"Private-Key", true}, {"sessionKey", true},
        {"passport", false},   {"author", false},
        {"keyboard", false},   {"salted", false},
        {"otpx", false},       {"", false},
        {"pwdx", false},       {"api", false},
        {"Kennwort", false},   {"ПарольToken", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Redaction::isSecretName(c.name), c.secret);
    }
}

}  // namespace
}  // namespace tolvan
