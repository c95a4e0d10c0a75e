#include <gtest/gtest.h>

#include "TolvanUI/models/diff/DiffCardModel.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"

namespace tolvan::ui::testing {
namespace {

// Retry clears the error first, so the list shows its progress while the
// commits load again; a second retry meanwhile sends nothing.
TEST(DiffCardRetry, ClearsTheErrorWhileTheCommitsLoadAgainAndEndsWithTheirAnswer) {
    DiffCard card("main", "topic");
    const GitDiffSummary files = diffSummary("m1", "t1", {"a.c"});
    card.client->answer("diffFiles", files);
    card.client->fail("diffFiles", tolvan::testing::FakeFailure::Busy);
    card.load(files);
    ASSERT_TRUE(card.model->result().commitsError());
    ASSERT_FALSE(card.model->result().commitsLoaded());

    card.commitsAnswer = diffSummary("m1", "t1", {}, {"c1", "c2"});
    card.client->deferNext("diffFiles");
    auto running = card.model->result().retryCommits();
    EXPECT_FALSE(card.model->result().commitsError());
    EXPECT_FALSE(card.model->result().commitsLoaded());
    auto second = card.model->result().retryCommits();  // one request at a time
    card.drain();
    EXPECT_EQ(card.client->waiting("diffFiles"), 1u);
    ASSERT_TRUE(card.client->release("diffFiles"));
    card.drain();
    EXPECT_TRUE(card.model->result().commitsLoaded());
    EXPECT_FALSE(card.model->result().commitsError());
    EXPECT_EQ(card.model->result().summary()->commits.size(), 2u);
}

}  // namespace
}  // namespace tolvan::ui::testing
