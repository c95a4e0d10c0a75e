#include "TolvanUI/models/log/LogCardModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanUI/models/log/LogGraphGeometry.h"
#include "TolvanUI/models/log/LogTexts.h"
#include "tests/TolvanUI/models/log/LogCardFixture.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;
using Parents = std::vector<std::string>;

TEST(LogCardModel, GraphLanesFollowTheCommitRecords) {
    const struct Case {
        const char* name;
        std::vector<GitCommit> log;
        std::vector<int> columns;  // of each row
        int maxWidth;
        std::vector<int> outs;  // lines leaving each row towards parents
    } cases[] = {
        {"linear",
         {logCommit("a", Parents{"b"}), logCommit("b", Parents{"c"}), logCommit("c")},
         {0, 0, 0},
         1,
         {1, 1, 0}},
        {"a merge",
         {logCommit("m", Parents{"a", "b"}), logCommit("a", Parents{"r"}), logCommit("b", Parents{"r"}),
          logCommit("r")},
         {0, 0, 1, 0},
         2,
         {2, 1, 1, 0}},
        {"a branch that ends",
         {logCommit("t", Parents{"a"}), logCommit("x", Parents{"a"}), logCommit("a")},
         {0, 1, 0},
         2,
         {1, 1, 0}},
        {"three parents",
         {logCommit("o", Parents{"a", "b", "c"}), logCommit("a", Parents{"r"}), logCommit("b", Parents{"r"}),
          logCommit("c", Parents{"r"}), logCommit("r")},
         {0, 0, 1, 2, 0},
         3,
         {3, 1, 1, 1, 0}},
        {"a root commit only", {logCommit("r")}, {0}, 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCard card;
        card.client->answer("log", logPage(c.log));
        card.load();
        ASSERT_TRUE(card.model->graph());
        const CommitGraph& graph = *card.model->graph();
        EXPECT_EQ(graph, CommitGraph(std::span<const GitCommit>(c.log)));
        EXPECT_EQ(graph.maxWidth, c.maxWidth);
        ASSERT_EQ(graph.rows.size(), c.log.size());
        for (std::size_t i = 0; i < c.log.size(); ++i) {
            SCOPED_TRACE(i);
            const CommitGraph::Row* row = card.model->graphRow(c.log[i].hash);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->column, c.columns[i]);
            const auto outs = std::count_if(row->lines.begin(), row->lines.end(),
                                            [](const auto& l) { return l.kind == CommitGraph::Line::Kind::Out; });
            EXPECT_EQ(outs, c.outs[i]);
        }
    }
}

TEST(LogCardModel, ManyParallelLanesFoldIntoEightColumns) {
    // Twelve branches merged at once, each with one commit on a shared root.
    Parents heads;
    std::vector<GitCommit> log;
    for (int i = 0; i < 12; ++i) heads.push_back("b" + std::to_string(i));
    log.push_back(logCommit("merge", heads));
    for (const std::string& head : heads) log.push_back(logCommit(head, Parents{"root"}));
    log.push_back(logCommit("root"));
    LogCard card;
    card.client->answer("log", logPage(log));
    card.load();
    ASSERT_TRUE(card.model->graph());
    EXPECT_EQ(card.model->graph()->maxWidth, 12);
    EXPECT_EQ(LogGraphGeometry::columns(&*card.model->graph()), 8);
    const CommitGraph::Row& merge = *card.model->graphRow("merge");
    EXPECT_EQ(merge.width, 12);
    EXPECT_EQ(LogTexts::rowToolTip("merge", merge.width),
              QStringLiteral("merge\n4 more lanes folded into the last column"));
    // The lanes past the eighth are all drawn on the last column.
    for (const auto& stroke : LogGraphGeometry::strokes(merge)) EXPECT_LE(stroke.end.x, 75.0);
}

TEST(LogCardModel, PagesFollowAsTheListNearsItsEndAndKeepTheGraphWhole) {
    const int total = 1300;
    const std::vector<GitCommit> history = logLine(0, total, total);
    LogCard card;
    card.client->answer("log", logPage(logLine(0, 500, total)));
    card.client->answer("log", logPage(logLine(500, 500, total)));
    card.client->answer("log", logPage(logLine(1000, 500, total)));
    card.load();
    ASSERT_EQ(card.model->commits().size(), 500u);
    EXPECT_TRUE(card.model->moreToLoad());
    EXPECT_EQ(LogTexts::count(500, card.model->moreToLoad()), QStringLiteral("500+ commits"));

    card.model->wantRow(100);  // far from the end: nothing asked
    card.drain();
    EXPECT_EQ(card.afters(), (std::vector<std::string>{""}));
    QSignalSpy appended(card.model.get(), &LogCardModel::commitsAppended);
    card.model->wantRow(300);
    card.model->wantRow(320);  // one page at a time
    card.drain();
    card.model->wantRow(900);
    card.drain();
    // Each page after the last commit listed, never by counting from the top.
    EXPECT_EQ(card.afters(), (std::vector<std::string>{"", "c0000499", "c0000999"}));
    EXPECT_EQ(card.skips(), (std::vector<std::int64_t>{0, 0, 0}));
    ASSERT_EQ(appended.size(), 2);
    EXPECT_EQ(appended[0], (QVariantList{500, 500}));
    EXPECT_EQ(card.model->commits(), history);
    EXPECT_FALSE(card.model->moreToLoad());  // the last page was short
    ASSERT_TRUE(card.model->graph());
    EXPECT_EQ(*card.model->graph(), CommitGraph(std::span<const GitCommit>(history)));
    EXPECT_EQ(card.model->row("c0001299"), 1299);
}

TEST(LogCardModel, TheEndLoadsEveryPageUpToTheOldestCommit) {
    const int total = 1700;
    LogCard card;
    for (int first = 0; first < total; first += 500)
        card.client->answer("log", logPage(logLine(first, std::min(500, total - first), total)));
    card.load();
    ASSERT_EQ(card.model->commits().size(), 500u);
    auto toEnd = card.model->loadToEnd();
    card.drain();
    EXPECT_EQ(card.afters(), (std::vector<std::string>{"", "c0000499", "c0000999", "c0001499"}));
    EXPECT_EQ(card.model->commits().size(), static_cast<std::size_t>(total));
    EXPECT_FALSE(card.model->moreToLoad());
    EXPECT_EQ(card.model->row("c0001699"), 1699);

    // A failed page stops it, the rows kept.
    LogCard failing;
    failing.client->answer("log", logPage(logLine(0, 500, total)));
    failing.load();
    failing.client->fail("log", tolvan::testing::FakeFailure::Busy);
    auto stopped = failing.model->loadToEnd();
    failing.drain();
    EXPECT_EQ(failing.model->commits().size(), 500u);
    EXPECT_EQ(failing.skips().size(), 2u);
}

// Commits of a box that sends no parents: a log without a graph, whose
// windows stay where they are read.
std::vector<GitCommit> logLineWithoutParents(int first, int count, int total) {
    std::vector<GitCommit> out = logLine(first, count, total);
    for (GitCommit& commit : out) commit.parents.reset();
    return out;
}

TEST(LogCardModel, EndReadsTheLastPageByItsPlaceAndTheRowsBetweenAsTheyComeIntoView) {
    const int total = 82'000;
    const auto logLine = logLineWithoutParents;
    LogCard card;
    card.client->answer("log", logPage(logLine(0, 500, total)));
    card.load();
    EXPECT_EQ(card.model->rowCount(), 500);
    ASSERT_FALSE(card.model->graph());
    // The next page tells the total; then the last page is read where it stands.
    card.client->answer("log", logPage(logLine(500, 500, total), total));
    card.client->answer("log", logPage(logLine(81'500, 500, total), total));
    QSignalSpy rows(card.model.get(), &LogCardModel::rowsChanged);
    auto end = card.model->loadLast();
    card.drain();
    const auto calls = card.client->calls("log");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].args.at(7), "c0000499");
    EXPECT_EQ(calls[2].args.at(6), 81'500);
    EXPECT_EQ(calls[2].args.at(2), 500);
    EXPECT_EQ(card.model->rowCount(), total);
    ASSERT_NE(card.model->commitAt(81'999), nullptr);
    EXPECT_EQ(card.model->commitAt(81'999)->hash, "c0081999");
    EXPECT_EQ(card.model->commitAt(81'500)->hash, "c0081500");
    EXPECT_EQ(card.model->commitAt(999)->hash, "c0000999");
    EXPECT_EQ(card.model->commitAt(40'000), nullptr);  // not read yet
    EXPECT_EQ(card.model->row("c0081999"), 81'999);
    EXPECT_FALSE(rows.isEmpty());
    card.model->selection().setSelected("c0081999");
    EXPECT_EQ(card.model->selection().selected(), "c0081999");
    EXPECT_EQ(LogTexts::count(*card.model->total(), false), QStringLiteral("82000 commits"));
    EXPECT_EQ(card.client->callCount("log"), 3u);  // nothing read on without a graph

    const struct Case {
        const char* name;
        std::int64_t row;  // the last row in view
        std::int64_t skip, limit;
        std::int64_t shownFrom, shownTo;  // rows read afterwards
        std::int64_t goneFrom;            // a row read before and not kept (-1: none)
    } cases[] = {
        {"up from the end: the page before it", 81'450, 81'000, 500, 81'000, 82'000, -1},
        {"the middle: the page around it", 40'000, 39'750, 500, 39'750, 40'250, 81'999},
        {"down from there: the page after it", 40'200, 40'250, 500, 39'750, 40'750, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        card.client->answer("log", logPage(logLine(static_cast<int>(c.skip), static_cast<int>(c.limit), total), total));
        card.model->wantRow(c.row);
        card.drain();
        const auto call = card.client->calls("log").back();
        EXPECT_EQ(call.args.at(6), c.skip);
        EXPECT_EQ(call.args.at(2), c.limit);
        EXPECT_TRUE(call.args.at(7).is_null());
        for (std::int64_t row : {c.shownFrom, c.shownTo - 1}) {
            ASSERT_NE(card.model->commitAt(row), nullptr) << row;
            EXPECT_EQ(card.model->row(card.model->commitAt(row)->hash), row);
        }
        if (c.goneFrom >= 0) {
            EXPECT_EQ(card.model->commitAt(c.goneFrom), nullptr);
        }
        EXPECT_EQ(card.model->rowCount(), total);
    }
    // The commits listed from the newest on still grow after their last one.
    card.client->answer("log", logPage(logLine(1000, 500, total), total));
    card.model->wantRow(990);
    card.drain();
    EXPECT_EQ(card.client->calls("log").back().args.at(7), "c0000999");
    EXPECT_EQ(card.model->commits().size(), 1500u);
}

// A box that tells the total with the first page: the list has a row for
// every commit at once, so the scroll bar spans the whole history before End,
// and a jump far down reads the rows there by their place, nothing between.
TEST(LogCardModel, AFirstPageThatTellsTheTotalListsTheWholeHistoryAtOnce) {
    const int total = 3000;
    const auto logLine = logLineWithoutParents;
    LogCard card;
    card.client->answer("log", logPage(logLine(0, 500, total), total));
    card.load();
    EXPECT_EQ(card.model->rowCount(), total);
    EXPECT_TRUE(card.model->moreToLoad());
    EXPECT_EQ(card.model->commitAt(2850), nullptr);
    card.client->answer("log", logPage(logLine(2500, 500, total), total));
    card.model->wantRow(2850);  // the last row in view at 95 % of the bar
    card.drain();
    EXPECT_EQ(card.skips(), (std::vector<std::int64_t>{0, 2500}));  // the last page: the end is near
    for (const std::int64_t row : {2500, 2850, 2999}) {
        ASSERT_NE(card.model->commitAt(row), nullptr) << row;
        EXPECT_EQ(card.model->commitAt(row)->hash, logLine(static_cast<int>(row), 1, total).front().hash);
    }
    EXPECT_EQ(card.model->commitAt(1500), nullptr);
}

TEST(LogCardModel, RowsReadByTheirPlaceGetTheirLanesOnceThePagesAboveReachThem) {
    const int total = 12'000;
    const std::vector<GitCommit> history = logLine(0, total, total);
    LogCard card;
    answerFromHistory(*card.client, total, {100});
    card.load();
    card.clock.advance(std::chrono::seconds(1));
    card.drain();
    ASSERT_TRUE(card.model->graph());
    // End: the last page by its place, then the pages after the commits
    // listed, thousands at a time, on towards it.
    auto end = card.model->loadLast();
    card.clock.advance(std::chrono::milliseconds(100));
    card.drain();
    ASSERT_NE(card.model->commitAt(total - 1), nullptr);
    EXPECT_EQ(card.model->graphRow("c0011999"), nullptr);  // nothing above it read yet
    // A jump while a page is on its way is read as soon as that page is in,
    // before the next one; the reading on then heads for the new place.
    card.model->wantRow(8000);
    card.clock.advance(std::chrono::seconds(5));
    card.drain();
    struct Read {
        std::int64_t skip, limit;
        std::string after;
        bool operator==(const Read&) const = default;
    };
    std::vector<Read> reads;
    for (const auto& call : card.client->calls("log"))
        reads.push_back({call.args.at(6).get<std::int64_t>(), call.args.at(2).get<std::int64_t>(),
                         call.args.at(7).is_null() ? std::string() : call.args.at(7).get<std::string>()});
    EXPECT_EQ(reads,
              (std::vector<Read>{
                  {0, 500, ""}, {11'500, 500, ""}, {0, 5000, "c0000499"}, {7750, 500, ""}, {0, 2250, "c0005499"}}));
    // The window was taken into the commits listed, lanes and all.
    EXPECT_EQ(card.model->commits(), std::vector<GitCommit>(history.begin(), history.begin() + 8250));
    ASSERT_TRUE(card.model->graph());
    EXPECT_EQ(*card.model->graph(), CommitGraph(std::span<const GitCommit>(history.data(), 8250)));
    EXPECT_NE(card.model->graphRow("c0008000"), nullptr);
    // End again: the last rows, then on to them; then the box is still.
    auto again = card.model->loadLast();
    card.clock.advance(std::chrono::seconds(5));
    card.drain();
    EXPECT_EQ(card.model->commits(), history);
    EXPECT_EQ(*card.model->graph(), CommitGraph(std::span<const GitCommit>(history)));
    const std::size_t read = card.client->callCount("log");
    card.clock.advance(std::chrono::seconds(10));
    card.drain();
    EXPECT_EQ(card.client->callCount("log"), read);
}

TEST(LogCardModel, TheRowsWhereADragEndsArriveHoweverItsReadsOverlap) {
    const int total = 99'000;
    const std::int64_t endsAt = 4'600;  // the last row in view when the drag ends
    const struct Case {
        const char* name;
        std::vector<int> latencies;  // of the box's reads in turn, in ms
        bool reloads;                // the log reloads in the middle of the drag
    } cases[] = {
        {"each read outlasts many moves", {400}, false},
        {"reads end in another order, a reload among them", {300, 40, 900, 10}, true},
        {"a reload ends before the read it overlaps", {700, 50}, true},
        {"a slow reload ends after the drag", {20, 20, 3000}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCard card;
        answerFromHistory(*card.client, total, c.latencies);
        auto first = card.model->load();
        card.clock.advance(std::chrono::seconds(10));
        card.drain();
        ASSERT_EQ(card.model->rowCount(), total);
        // End, then the thumb dragged up a step at a time, one move every 16 ms.
        auto end = card.model->loadLast();
        card.model->wantRow(total - 1);
        const int steps = 60;
        for (int step = 1; step <= steps; ++step) {
            card.model->wantRow(total - 1 - (total - 1 - endsAt) * step / steps);
            if (c.reloads && step == steps / 2) auto reload = card.model->load();
            card.clock.advance(std::chrono::milliseconds(16));
            card.drain();
        }
        card.clock.advance(std::chrono::seconds(10));
        card.drain();
        for (std::int64_t row = endsAt - 40; row <= endsAt; ++row) {
            const GitCommit* commit = card.model->commitAt(row);
            ASSERT_NE(commit, nullptr) << row;
            EXPECT_EQ(commit->hash, logLine(static_cast<int>(row), 1, total).front().hash);
        }
        EXPECT_FALSE(card.model->loading());
        // Then the box is still: nothing more is asked for.
        const std::size_t reads = card.client->callCount("log");
        card.clock.advance(std::chrono::seconds(10));
        card.drain();
        EXPECT_EQ(card.client->callCount("log"), reads);
    }
}

TEST(LogCardModel, AFailedReadIsAskedAgainOnlyWhenTheViewAskedMeanwhile) {
    const int total = 99'000;
    LogCard card;
    answerFromHistory(*card.client, total, {100});
    card.load();
    card.clock.advance(std::chrono::seconds(1));
    card.drain();
    ASSERT_EQ(card.model->rowCount(), total);
    card.client->failAlways("log", FakeFailure::Busy);
    card.model->wantRow(60'000);
    card.model->wantRow(50'000);  // while the first read is on its way
    card.clock.advance(std::chrono::seconds(10));
    card.drain();
    // The read for 60,000 failed and the one for 50,000 was sent; that one
    // failed too and nothing asked since: no further read.
    EXPECT_EQ(card.skips(), (std::vector<std::int64_t>{0, 59'750, 49'750}));
    EXPECT_EQ(card.model->commitAt(50'000), nullptr);
}

TEST(LogCardModel, CommitsListedFromTheTopJoinTheWindowWhenTheyReachIt) {
    const int total = 1800;
    const std::vector<GitCommit> history = logLine(0, total, total);
    LogCard card;
    card.client->answer("log", logPage(logLine(0, 500, total)));
    card.load();
    card.client->answer("log", logPage(logLine(500, 500, total), total));
    card.model->wantRow(499);
    card.drain();
    // A jump further down reads rows 1000-1499 by their place.
    card.client->answer("log", logPage(logLine(1000, 500, total), total));
    card.model->wantRow(1250);
    card.drain();
    ASSERT_NE(card.model->commitAt(1000), nullptr);
    // The next page after the last listed commit reaches the window and
    // takes it in, the graph drawn over all of them; then on to the end.
    card.model->wantRow(990);
    card.drain();
    EXPECT_EQ(card.client->calls("log").size(), 3u);  // nothing left between them to read
    EXPECT_EQ(card.model->commits().size(), 1500u);
    card.client->answer("log", logPage(logLine(1500, 300, total), total));
    card.model->wantRow(1490);
    card.drain();
    EXPECT_EQ(card.client->calls("log").back().args.at(7), "c0001499");
    EXPECT_EQ(card.model->commits(), history);
    EXPECT_FALSE(card.model->moreToLoad());
    ASSERT_TRUE(card.model->graph());
    EXPECT_EQ(*card.model->graph(), CommitGraph(std::span<const GitCommit>(history)));
}

TEST(LogCardModel, EndOnABoxThatTellsNoTotalReadsEveryPageInTurn) {
    const int total = 1200;
    LogCard card;
    for (int first = 0; first < total; first += 500)
        card.client->answer("log", logPage(logLine(first, std::min(500, total - first), total)));
    card.load();
    auto end = card.model->loadLast();
    card.drain();
    EXPECT_EQ(card.afters(), (std::vector<std::string>{"", "c0000499", "c0000999"}));
    EXPECT_EQ(card.model->commits().size(), static_cast<std::size_t>(total));
    EXPECT_EQ(card.model->rowCount(), total);
}

TEST(LogCardModel, APageOfAnOlderLoadIsDroppedAndABoxThatDoesNotPageStopsPaging) {
    LogCard card;
    card.client->answer("log", logPage(logLine(0, 500, 2000)));
    card.load();
    card.client->deferNext("log");
    card.model->wantRow(499);
    card.drain();
    EXPECT_TRUE(card.model->pageLoading());
    // A reload starts while the page is on its way; the page then arrives.
    card.client->answer("log", logPage(logLine(0, 500, 2000)));  // for the deferred page
    card.client->answer("log", logPage(logLine(0, 500, 2000)));  // for the reload
    card.load();
    card.client->release("log");
    card.drain();
    EXPECT_EQ(card.model->commits().size(), 500u);
    EXPECT_FALSE(card.model->pageLoading());

    // This box ignores the skip and answers the newest commits again.
    card.client->answer("log", logPage(logLine(0, 500, 2000)));
    card.model->wantRow(499);
    card.drain();
    EXPECT_EQ(card.model->commits().size(), 500u);
    EXPECT_FALSE(card.model->moreToLoad());
}

TEST(LogCardModel, TypingReloadsOnce300msAfterTheLastKeyWithTheFiltersAndNoGraph) {
    LogCard card;
    card.client->answerAlways("log", logPage({logCommit("a", Parents{"b"}), logCommit("b")}));
    card.load();
    ASSERT_TRUE(card.model->graph());
    const std::size_t before = card.client->callCount("log");
    for (const char* typed : {"f", "fi", "fix", "fixe", "fixes"}) {
        card.model->filters().setQ(typed);
        card.model->searchSoon();
        card.clock.advance(std::chrono::milliseconds(200));
        card.drain();
    }
    EXPECT_EQ(card.client->callCount("log"), before);
    card.clock.advance(std::chrono::milliseconds(100));
    card.drain();
    ASSERT_EQ(card.client->callCount("log"), before + 1);
    const auto args = card.client->calls("log").back().args;
    EXPECT_EQ(args.at(4), "fixes");
    EXPECT_TRUE(args.at(5).is_null());  // no author: not sent
    EXPECT_FALSE(card.model->graph());
    EXPECT_EQ(card.model->title(), QStringLiteral("Log main \u00B7 \u201Cfixes\u201D"));
    // Clearing the filters and reloading draws the graph again.
    card.model->filters().setQ("");
    card.load();
    EXPECT_TRUE(card.model->graph());
}

TEST(LogCardModel, OnlyTheNewestOfTwoLoadsInFlightChangesTheListAndClearsLoading) {
    LogCard card;
    card.client->deferNext("log", 2);
    card.client->answer("log", logPage({logCommit("old")}));
    card.client->answer("log", logPage({logCommit("new")}));
    auto first = card.model->load();
    auto second = card.model->load();
    card.drain();
    card.client->release("log");  // the older answer
    card.drain();
    EXPECT_TRUE(card.model->commits().empty());
    EXPECT_TRUE(card.model->loading());
    card.client->release("log");
    card.drain();
    ASSERT_EQ(card.model->commits().size(), 1u);
    EXPECT_EQ(card.model->commits()[0].hash, "new");
    EXPECT_EQ(card.model->selection().selected(), "new");
    EXPECT_FALSE(card.model->loading());
}

TEST(LogCardModel, SelectionAndDetailsSurviveReloadsAndAFailedLoad) {
    LogCard card;
    const GitCommit a = logCommit("a", Parents{"b"});
    const GitCommit b = logCommit("b");
    card.client->answerAlways("log", logPage({a, b}));
    card.client->respondAlways("commitDetail", [&](const tolvan::testing::FakeCall& call) {
        return logDetail(call.args.at(1) == "a" ? a : b);
    });
    card.load();
    EXPECT_EQ(card.model->selection().selected(), "a");
    EXPECT_NE(card.model->selection().detailOf("a"), nullptr);
    card.model->selection().setSelected(std::string("b"));
    auto detail = card.model->selection().loadDetail();
    card.drain();
    card.load();  // still lists b: kept, not fetched again
    EXPECT_EQ(card.model->selection().selected(), "b");
    EXPECT_EQ(card.client->callCount("commitDetail"), 2u);
    card.model->selection().setSelected(std::string("unknown"));
    EXPECT_EQ(card.model->selection().selected(), "b");

    card.client->fail("log", FakeFailure::NotFound);
    card.load();
    EXPECT_TRUE(card.model->error());
    EXPECT_TRUE(card.model->commits().empty());
    EXPECT_FALSE(card.model->graph());
    EXPECT_EQ(card.model->selection().selected(), "b");
    EXPECT_EQ(card.model->selection().details().size(), 2u);
    // The error stays while the next load runs, and goes when it succeeds.
    card.client->deferNext("log");
    auto again = card.model->load();
    card.drain();
    EXPECT_TRUE(card.model->error());
    card.client->release("log");
    card.drain();
    EXPECT_FALSE(card.model->error());
    EXPECT_EQ(card.model->commits().size(), 2u);
}

TEST(LogCardModel, ADetailFailureCountsOnlyForTheCommitStillSelected) {
    LogCard card;
    card.client->answerAlways("log", logPage({logCommit("a"), logCommit("b")}));
    card.client->deferNext("commitDetail");
    card.client->fail("commitDetail", FakeFailure::NotFound);
    card.client->answer("commitDetail", logDetail(logCommit("b")));
    auto loading = card.model->load();
    card.drain();
    card.model->selection().setSelected(std::string("b"));  // the user leaves a before its detail came
    auto detail = card.model->selection().loadDetail();
    card.drain();
    card.client->release("commitDetail");
    card.drain();
    EXPECT_FALSE(card.model->selection().detailError());
    EXPECT_NE(card.model->selection().detailOf("b"), nullptr);

    card.client->fail("commitDetail", FakeFailure::Busy);
    card.model->selection().setSelected(std::string("a"));
    auto failing = card.model->selection().loadDetail();
    card.drain();
    EXPECT_TRUE(card.model->selection().detailError());
}

TEST(LogCardModel, AnEmptyLogSelectsNothingAndAsksForNoDetail) {
    LogCard card;
    card.client->answer("log", logPage({}));
    card.load();
    EXPECT_FALSE(card.model->selection().selected());
    EXPECT_FALSE(card.model->graph());
    EXPECT_FALSE(card.model->error());
    EXPECT_FALSE(card.model->moreToLoad());
    EXPECT_EQ(card.client->callCount("commitDetail"), 0u);
}

TEST(LogCardModel, AnUnfilteredLogWithoutParentsHasNoGraph) {
    LogCard card;
    card.client->answer("log", logPage({logCommit("a", Parents{"b"}), logCommit("b", std::nullopt)}));
    card.load();
    EXPECT_FALSE(card.model->graph());
    EXPECT_EQ(card.model->commits().size(), 2u);
}

TEST(LogCardModel, TitleAndBodyFollowRefPathAndWords) {
    const struct Case {
        std::optional<std::string> path;
        std::optional<std::string> q;
        QString title;
    } cases[] = {
        {std::nullopt, std::nullopt, QStringLiteral("Log main")},
        {"docs/guide/setup.md", "fix", QStringLiteral("Log main \u00B7 setup.md \u00B7 \u201Cfix\u201D")},
        {"README", "", QStringLiteral("Log main \u00B7 README")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        LogCard card(c.path, c.q);
        card.model->filters().setAuthor("ada");  // never in the title or the body
        EXPECT_EQ(card.model->title(), c.title);
        const CardBody body = card.model->body();
        const auto* log = body.as<CardBody::Log>();
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(log->repo, "repo");
        EXPECT_EQ(log->path, c.path);
        EXPECT_EQ(log->q, c.q && !c.q->empty() ? c.q : std::nullopt);
        EXPECT_FALSE(card.model->apply(body));
        const auto rebuilt = LogCardModel::make(body, TestClientExecutor::calls(card.client, card.clock), card.clock);
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_EQ(rebuilt->title(), c.title);
        EXPECT_EQ(rebuilt->filters().author(), "");
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
