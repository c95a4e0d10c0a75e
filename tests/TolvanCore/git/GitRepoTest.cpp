/*
 * Pins the JSON form of a repo entry, where the id, name and path are required and the two trust
 * keys may be absent.
 */
#include "TolvanCore/git/GitRepo.h"

#include <gtest/gtest.h>

#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

TEST(GitRepo, WireText) {
    test::expectWireText(GitRepo{"falcon", "Falcon", "/src/falcon", true, "ab12"},
                         R"({"id":"falcon","name":"Falcon","path":"/src/falcon","trustLocalDrivers":true,)"
                         R"("trustedDrivers":"ab12"})");
    // Untrusted (never, or after distrust): both trust keys are left out.
    test::expectWireText(GitRepo{"falcon", "Falcon", "/src/falcon", std::nullopt, std::nullopt},
                         R"({"id":"falcon","name":"Falcon","path":"/src/falcon"})");
}

TEST(GitRepo, RoundTrips) {
    // An explicit false and an empty trustedDrivers text are values of their own and must not come
    // back as absent.
    test::expectRoundTrips<GitRepo>({
        {"a", "", "", std::nullopt, std::nullopt},
        {"a", "A", "/x y/ä", false, std::nullopt},
        {"a", "A", "/x", std::nullopt, ""},
    });
}

TEST(GitRepo, RefusesMissingOrMistypedKeys) {
    // Null in an optional key reads as absent, while null in the required id is refused below. A
    // wrong type is refused even for an optional key.
    EXPECT_EQ(decodeJson<GitRepo>(R"({"id":"a","name":"A","path":"/x","trustLocalDrivers":null})").trustLocalDrivers,
              std::nullopt);
    test::expectRefused<GitRepo>({
        R"({"id":"a","name":"A"})",
        R"({"id":"a","path":"/x"})",
        R"({"id":null,"name":"A","path":"/x"})",
        R"({"id":"a","name":"A","path":"/x","trustLocalDrivers":"yes"})",
        R"(["a","A","/x"])",
    });
}

}  // namespace
}  // namespace tolvan
