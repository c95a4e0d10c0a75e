/*
 * Checks the texts, the API error and the equality of VersionMismatch. The wording test gets its
 * mismatches from Health::mismatch, so it also ties the deciding rule to the sentence shown to the
 * user; the other tests build the value by hand.
 */
#include "TolvanCore/client/VersionMismatch.h"

#include <gtest/gtest.h>

#include "TolvanCore/base/TolvanProtocol.h"
#include "TolvanCore/client/Health.h"

namespace tolvan {
namespace {

TEST(VersionMismatch, Describe) {
    EXPECT_EQ(VersionMismatch::describe("1.4.2", 4), "1.4.2 (protocol 4)");
    EXPECT_EQ(VersionMismatch::describe("dev", 12), "dev (protocol 12)");
}

TEST(VersionMismatch, Wording) {
    const struct {
        Health health;
        // Names this side of the connection. It appears after "this", and again at the end when
        // this side has to update; when the box is behind, the advice names tolvanbox instead.
        const char* app;
        const char* text;
    } cases[] = {
        {{"1.2.0", std::nullopt, std::nullopt, std::nullopt},
         "app",
         "the box runs tolvanbox 1.2.0 (protocol 1), this app 1.5.0 (protocol 4): they cannot talk, "
         "update tolvanbox on the box"},
        {{"2.0.0", std::nullopt, 5, 5},
         "tolvand",
         "the box runs tolvanbox 2.0.0 (protocol 5), this tolvand 1.5.0 (protocol 4): they cannot talk, "
         "update tolvand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto m = c.health.mismatch(TolvanProtocol::level, TolvanProtocol::minimumLevel, "1.5.0");
        ASSERT_TRUE(m);
        EXPECT_EQ(m->message(c.app), c.text);
    }
}

TEST(VersionMismatch, ApiErrorUsesTheWordApp) {
    const VersionMismatch m{VersionMismatch::Side::App, "2.0.0", 5, "1.5.0", 4};
    const APIError e = m.apiError();
    EXPECT_EQ(e.code, "version_mismatch");
    EXPECT_EQ(e.message, m.message("app"));
    EXPECT_TRUE(e.message.ends_with("update app"));
    // The remaining fields of the API error must stay unset.
    EXPECT_FALSE(e.sqlstate || e.detail || e.hint || e.position);
}

TEST(VersionMismatch, EqualityAndHashCoverEveryField) {
    const VersionMismatch base{VersionMismatch::Side::Box, "1.0", 1, "1.5", 4};
    // Five copies, each changed in a different field, so a field left out of the comparison or the
    // hash makes its own entry fail.
    VersionMismatch other[5] = {base, base, base, base, base};
    other[0].update = VersionMismatch::Side::App;
    other[1].boxVersion = "1.1";
    other[2].boxLevel = 2;
    other[3].version = "1.6";
    other[4].level = 5;
    for (const auto& o : other) {
        EXPECT_NE(o, base);
        // Hashes may collide in general; for these fixed values they must differ, or a field does
        // not count.
        EXPECT_NE(std::hash<VersionMismatch>{}(o), std::hash<VersionMismatch>{}(base));
    }
    EXPECT_EQ(std::hash<VersionMismatch>{}(base), std::hash<VersionMismatch>{}(VersionMismatch(base)));
}

}  // namespace
}  // namespace tolvan
