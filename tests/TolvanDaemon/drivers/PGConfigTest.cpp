/*
 * Checks how a saved connection becomes the list of keywords and values that describes a
 * connection to libpq, with no server involved. savedConnection builds a target,
 * PGConfig::fromTarget turns it into a config, and parameters() renders the list, which is
 * compared whole or searched by key. A config's fields stay writable, so some tests change one
 * after the conversion.
 */
#include "TolvanDaemon/drivers/PGConfig.h"

#include <gtest/gtest.h>

#include "TolvanCore/db/DBClientName.h"
#include "TolvanCore/db/DBTarget.h"

namespace tolvan {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A missing key gives "<absent>", which keeps it apart from a key sent with an empty value, as the
// empty client name below expects.
std::string valueOf(const Pairs& pairs, const std::string& key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return "<absent>";
}

DBTarget savedConnection(std::string sslmode, std::optional<std::string> password) {
    DBTarget target;
    target.connection.kind = DBKind::postgres();
    target.connection.host = "db.example.org";
    target.connection.port = 6543;
    target.connection.database = "shop";
    target.connection.user = "reader";
    target.connection.sslmode = std::move(sslmode);
    target.connection.timeoutSeconds = 90;
    target.password = std::move(password);
    return target;
}

TEST(PGConfig, KeywordListOfASavedConnection) {
    const PGConfig config = PGConfig::fromTarget(savedConnection("require", "s3cret"));
    // Vectors are compared, so the order counts too. The saved time-out of 90 does not show up
    // here: connect_timeout stays 5.
    const Pairs expected{
        {"application_name", DBClientName::box()},
        {"connect_timeout", "5"},
        {"keepalives", "1"},
        {"keepalives_idle", "60"},
        {"keepalives_interval", "10"},
        {"keepalives_count", "3"},
        {"host", "db.example.org"},
        {"port", "6543"},
        {"dbname", "shop"},
        {"user", "reader"},
        {"sslmode", "require"},
        {"password", "s3cret"},
    };
    EXPECT_EQ(config.parameters(), expected);

    // The password comes last, so dropping the final pair is enough. Without one the key is left
    // out, not sent empty.
    Pairs withoutPassword = expected;
    withoutPassword.pop_back();
    EXPECT_EQ(PGConfig::fromTarget(savedConnection("require", std::nullopt)).parameters(), withoutPassword);

    PGConfig whole = config;
    whole.conninfo = "host=elsewhere user=x password=y";
    // A conninfo replaces the pairs from host to password with a single dbname. The first six,
    // application_name to keepalives_count, still go out.
    Pairs expectedWhole(expected.begin(), expected.begin() + 6);
    expectedWhole.emplace_back("dbname", "host=elsewhere user=x password=y");
    EXPECT_EQ(whole.parameters(), expectedWhole);
}

TEST(PGConfig, TLSModeOfTheSavedText) {
    const struct {
        std::string text;
        PGConfig::SSLMode mode;
    } cases[] = {
        {"disable", PGConfig::SSLMode::Disable},
        {"allow", PGConfig::SSLMode::Allow},
        {"prefer", PGConfig::SSLMode::Prefer},
        {"require", PGConfig::SSLMode::Require},
        {"verify-ca", PGConfig::SSLMode::VerifyCA},
        {"verify-full", PGConfig::SSLMode::VerifyFull},
        {"VERIFY-FULL", PGConfig::SSLMode::Prefer},
        {"off", PGConfig::SSLMode::Prefer},
        {"", PGConfig::SSLMode::Prefer},
    };
    // The match is exact and case-sensitive, and other texts fall back to Prefer. The mode's own
    // spelling is sent, so "VERIFY-FULL" goes out as Prefer's raw value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PGConfig config = PGConfig::fromTarget(savedConnection(c.text, std::nullopt));
        EXPECT_EQ(config.sslmode, c.mode);
        EXPECT_EQ(valueOf(config.parameters(), "sslmode"), PGConfig::rawValue(c.mode));
    }
}

TEST(PGConfig, ClientNameAndConnectTimeOutLimits) {
    const std::string ascii(70, 'a');
    const std::string umlauts = std::string(62, 'x') + "\xC3\xA4" + "yy";  // the 63rd byte starts "ä"
    // Names are cut to 63 bytes without splitting a character: "ä" would fill bytes 63 and 64, so
    // 62 bytes remain. Time-outs lose their fraction but never go below one second: 90.9 gives
    // "90", while 0.5 and 0.0 give "1".
    const struct {
        std::string name;
        double seconds;
        std::string sentName;
        std::string sentTimeout;
    } cases[] = {
        {ascii, 5.0, std::string(63, 'a'), "5"},
        {umlauts, 0.5, std::string(62, 'x'), "1"},
        {"short", 0.0, "short", "1"},
        {"", 90.9, "", "90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentName + " " + c.sentTimeout);
        PGConfig config;
        config.applicationName = c.name;
        config.connectTimeout = std::chrono::duration<double>(c.seconds);
        const Pairs pairs = config.parameters();
        EXPECT_EQ(valueOf(pairs, "application_name"), c.sentName);
        EXPECT_EQ(valueOf(pairs, "connect_timeout"), c.sentTimeout);
    }
}

}  // namespace
}  // namespace tolvan
