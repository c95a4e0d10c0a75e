/*
 * Tests the store that keeps a previewed write until it is applied. Remembering an entry answers
 * an id, and taking it with that id hands the entry back once, only for the same connection and
 * only within ten minutes. Every call gets its time as an argument, so no test sleeps. Two clocks
 * are involved: the wall clock gives the expiry that is shown, the monotonic one decides the real
 * age.
 */
#include "TolvanDaemon/database/PreviewMemo.h"

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {
namespace {

const Timestamp kWall{1'700'000'000'000};
const PreviewMemo::Instant kStart{std::chrono::seconds(5000)};

PreviewMemo::Instant after(std::int64_t seconds) { return kStart + std::chrono::seconds(seconds); }

PreviewMemo::Entry queryEntry(std::optional<std::int64_t> rows = 3) {
    return {
        .connection = "shop", .sql = "update t set a = 1", .params = {std::string("x"), std::nullopt}, .rows = rows};
}

// Asks by really taking: when the preview is still there, the answer is false and the entry is
// used up by the question. An error of another type passes through and fails the test.
bool isGone(PreviewMemo& memo, const Uuid& id, const std::string& connection, PreviewMemo::Instant now) {
    try {
        memo.take(id, connection, now);
        return false;
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.apiError().code, "preview_gone");
        EXPECT_EQ(e.message(), "that preview is gone (10 min, or the box restarted): preview it again");
        return true;
    }
}

TEST(PreviewMemo, RememberAnswersThePreview) {
    PreviewMemo memo;
    const WritePreview query = memo.remember(queryEntry(3), true, kWall, kStart);
    EXPECT_EQ(query.rows, 3);
    EXPECT_TRUE(query.wrote);
    // Ten minutes are 600,000 ms, added to the wall clock time that was passed in.
    EXPECT_EQ(query.expires, Timestamp{kWall.millisSinceEpoch + 600'000});

    const PreviewMemo::Entry grid{
        .connection = "shop",
        .statements = std::vector<WriteStatement>{
            {.sql = "delete from t where id = ?", .params = {std::string("1")}, .expectOne = true, .label = "1"}}};
    const WritePreview save = memo.remember(grid, false, kWall, kStart);
    // An entry of separate statements carries no row count, and the answer leaves it empty instead
    // of saying 0.
    EXPECT_EQ(save.rows, std::nullopt);
    EXPECT_FALSE(save.wrote);
    EXPECT_NE(save.id, query.id);
    EXPECT_EQ(memo.take(save.id, "shop", kStart), grid);
}

TEST(PreviewMemo, TakeUsesThePreviewUpWhateverFollows) {
    const struct {
        const char* name;
        std::int64_t seconds;
        std::string connection;
        bool answered;
    } cases[] = {
        {"fresh", 0, "shop", true},
        {"599 s", 599, "shop", true},
        {"600 s", 600, "shop", false},
        {"other connection", 10, "crm", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewMemo memo;
        const Uuid id = memo.remember(queryEntry(), true, kWall, kStart).id;
        // The age limit is exclusive: at 599 s the entry is handed out, at 600 s it is gone. A
        // wrong connection gets the same error as an old entry, so the caller cannot tell that the
        // id exists.
        if (c.answered) EXPECT_EQ(memo.take(id, c.connection, after(c.seconds)), queryEntry());
        else EXPECT_TRUE(isGone(memo, id, c.connection, after(c.seconds)));
        // Never twice, and a refused take uses it up too.
        EXPECT_TRUE(isGone(memo, id, "shop", after(1)));
        EXPECT_EQ(memo.size(), 0u);
    }
    PreviewMemo empty;
    EXPECT_TRUE(isGone(empty, Uuid::random(), "shop", kStart));
}

// Its age counts on the monotonic clock alone: whatever the wall clock reads
// at the apply, a preview is there for its ten minutes and then gone.
TEST(PreviewMemo, TheWallClockNeitherLengthensNorShortensItsLife) {
    // One day back and one day ahead, in milliseconds.
    for (const std::int64_t step : {-86'400'000LL, 86'400'000LL}) {
        SCOPED_TRACE(step);
        PreviewMemo memo;
        const Uuid kept = memo.remember(queryEntry(), true, Timestamp{kWall.millisSinceEpoch + step}, kStart).id;
        const Uuid lost = memo.remember(queryEntry(), true, Timestamp{kWall.millisSinceEpoch + step}, kStart).id;
        EXPECT_EQ(memo.take(kept, "shop", after(599)), queryEntry());
        EXPECT_TRUE(isGone(memo, lost, "shop", after(600)));
    }
}

TEST(PreviewMemo, KeepsAtMost100AndDropsOldOnesFirst) {
    PreviewMemo memo;
    std::vector<Uuid> ids;
    // Entry i is made at second i and holds i rows, so the row count tells later which entry came
    // back.
    for (int i = 0; i < 100; ++i) ids.push_back(memo.remember(queryEntry(i), true, kWall, after(i)).id);
    const Uuid newest = memo.remember(queryEntry(), true, kWall, after(100)).id;
    EXPECT_EQ(memo.size(), 100u);
    EXPECT_TRUE(isGone(memo, ids[0], "shop", after(100)));  // the oldest made room
    EXPECT_EQ(memo.take(ids[1], "shop", after(100)).rows, 1);
    EXPECT_EQ(memo.size(), 99u);

    // At 699 s, the entries made before 100 s are old: dropped before counting,
    // so no fresh entry is evicted for them.
    for (int i = 0; i < 5; ++i) memo.remember(queryEntry(), true, kWall, after(699));
    // Seconds 2 to 99 are at least 600 s old and go. The entry of second 100 is 599 s old and
    // stays, which with the five new ones makes 6.
    EXPECT_EQ(memo.size(), 6u);
    EXPECT_EQ(memo.take(newest, "shop", after(699)).rows, 3);
}

}  // namespace
}  // namespace tolvan
