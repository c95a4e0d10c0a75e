/*
 * Checks the record of a git write made from another device: its JSON text, the reading of its
 * outcome and its one-line summary. The id and the timestamp are read strictly, while an unknown
 * outcome word is accepted and turned into a failure. Optional fields change both the keys written
 * and the wording of the summary.
 */
#include "TolvanCore/git/RemoteGitWrite.h"

#include <gtest/gtest.h>

#include "tests/support/RecordChecks.h"

namespace tolvan {
namespace {

using Outcome = RemoteGitWrite::Outcome;

// The parse result is dereferenced during static initialisation, so this text has to stay a valid
// UUID.
const Uuid kId = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

TEST(RemoteGitWrite, WireText) {
    const RemoteGitWrite write{kId,
                               Timestamp::fromMillis(1740821400000),
                               "Ada's laptop",
                               "commit",
                               "falcon",
                               std::nullopt,
                               Outcome::Done,
                               std::nullopt};
    test::expectWireText(write,
                         R"({"action":"commit","at":"2025-03-01T09:30:00.000Z","checkout":"falcon",)"
                         R"("from":"Ada's laptop","id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","outcome":"done"})");
    // Empty path and detail texts must stay distinct from absent ones.
    test::expectRoundTrips<RemoteGitWrite>({
        {kId, Timestamp::fromMillis(0), "f", "discard", "falcon--x", "a.txt", Outcome::Refused, "not allowed"},
        {kId, Timestamp::fromMillis(1), "", "", "", "", Outcome::Failed, ""},
    });
    // The second text fails for its time alone, which lacks the milliseconds; the third for an
    // outcome that is a number.
    test::expectRefused<RemoteGitWrite>({
        R"({"action":"a","at":"2025-03-01T09:30:00.000Z","checkout":"c","from":"f","id":"nope","outcome":"done"})",
        R"({"action":"a","at":"2025-03-01T09:30:00Z","checkout":"c","from":"f",)"
        R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","outcome":"done"})",
        R"({"action":"a","at":"2025-03-01T09:30:00.000Z","checkout":"c","from":"f",)"
        R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","outcome":1})",
    });
}

TEST(RemoteGitWrite, OutcomeReadsTolerantly) {
    // Matching is case-sensitive, so "Done" is an unknown word and reads as Failed, not as
    // success.
    const std::pair<const char*, Outcome> cases[] = {{"done", Outcome::Done},
                                                     {"failed", Outcome::Failed},
                                                     {"refused", Outcome::Refused},
                                                     {"skipped", Outcome::Failed},
                                                     {"Done", Outcome::Failed}};
    for (const auto& [text, outcome] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeJsonValue<Outcome>(Json(text)), outcome);
    }
}

TEST(RemoteGitWrite, Summary) {
    RemoteGitWrite write{kId, {}, "Ada's laptop", "discard", "falcon", "a.txt", Outcome::Refused, "not allowed"};
    EXPECT_EQ(write.summary(), "discard a.txt in falcon from Ada's laptop: refused (not allowed)");
    // Without a path the wording changes from "a.txt in falcon" to "on falcon", and without a
    // detail the brackets go too.
    write.path.reset();
    write.detail.reset();
    write.outcome = Outcome::Done;
    EXPECT_EQ(write.summary(), "discard on falcon from Ada's laptop: done");
}

}  // namespace
}  // namespace tolvan
