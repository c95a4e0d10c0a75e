/*
 * Pins down the JSON form of recent items and the two list operations that keep a history short.
 * Trimming sorts pinned entries ahead of unpinned ones, newest first in each group, and applies
 * the limit to the unpinned group alone. Bumping puts an opened item into the list, takes its pin
 * from the older entry with the same id, removes older entries with that id and applies the same
 * ordering and limit.
 */
#include "TolvanCore/workspace/RecentItem.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Builds an entry that differs only in id, time and pin, the three things ordering and trimming
// depend on. A larger openedAt is newer.
RecentItem item(std::string id, std::int64_t openedAt, bool pinned = false) {
    return RecentItem{.id = std::move(id),
                      .kind = RecentItem::Kind::File,
                      .title = "t",
                      .openedAt = Timestamp{openedAt},
                      .pinned = pinned};
}

// Reduces a list to its ids, so one comparison covers order, length and repeats.
std::vector<std::string> ids(const std::vector<RecentItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.id);
    return out;
}

TEST(RecentItemCoding, MatchesGoldenText) {
    const RecentItem v{.id = "file:src:main.c",
                       .kind = RecentItem::Kind::File,
                       .title = "main.c",
                       .subtitle = "src",
                       .payload = {{"path", "main.c"}, {"root", "src"}},
                       .openedAt = *parseTimestamp("2025-01-02T03:04:05.006Z"),
                       .pinned = true};
    // Times are written in UTC with three fraction digits, and both the record and its payload
    // have their keys in alphabetical order.
    const char* golden = R"({"id":"file:src:main.c","kind":"file","openedAt":"2025-01-02T03:04:05.006Z",)"
                         R"("payload":{"path":"main.c","root":"src"},"pinned":true,"subtitle":"src","title":"main.c"})";
    EXPECT_EQ(encodeJson(v), golden);
    EXPECT_EQ(decodeJson<RecentItem>(golden), v);
}

TEST(RecentItemCoding, DefaultsTheThreeOptionalKeysAndWritesThemBack) {
    // The first text leaves out payload, pinned and subtitle, the second sets them to null. Both
    // must give the same defaults.
    const char* texts[] = {
        R"({"id":"x","kind":"workspace","openedAt":"2025-01-02T03:04:05.006Z","title":"t"})",
        R"({"id":"x","kind":"workspace","openedAt":"2025-01-02T03:04:05.006Z","payload":null,"pinned":null,)"
        R"("subtitle":null,"title":"t"})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto v = decodeJson<RecentItem>(text);
        EXPECT_EQ(v.subtitle, "");
        EXPECT_TRUE(v.payload.empty());
        EXPECT_FALSE(v.pinned);
        // Unlike an absent input key, a default is written out in full, so the two inputs encode
        // to the same text.
        EXPECT_EQ(encodeJson(v), R"({"id":"x","kind":"workspace","openedAt":"2025-01-02T03:04:05.006Z",)"
                                 R"("payload":{},"pinned":false,"subtitle":"","title":"t"})");
    }
}

TEST(RecentItemCoding, KindsAreStrict) {
    for (const char* kind : {"table", "sql", "diff", "file", "workspace"}) {
        SCOPED_TRACE(kind);
        // Starting from a valid record and swapping only the kind means a failure can come from
        // nothing else.
        RecentItem v = item("x", 0);
        Json j = encodeJsonValue(v);
        j["kind"] = kind;
        EXPECT_EQ(encodeJsonValue(decodeJson<RecentItem>(j.dump()))["kind"], kind);
    }
    Json j = encodeJsonValue(item("x", 0));
    j["kind"] = "note";
    EXPECT_THROW(decodeJson<RecentItem>(j.dump()), DecodeError);
    // One bad entry fails the whole list.
    EXPECT_THROW(decodeJson<std::vector<RecentItem>>("[" + encodeJson(item("y", 0)) + "," + j.dump() + "]"),
                 DecodeError);
}

TEST(RecentItemTrim, PinnedFirstThenNewestUnpinnedUpToTheLimit) {
    std::vector<RecentItem> list;
    // The unpinned times run from 0 to 29, and both pinned entries are older than all of them, so
    // they lead only because of the pin.
    for (int i = 0; i < 30; ++i) list.push_back(item("u" + std::to_string(i), i));
    list.push_back(item("p-old", -10, true));
    list.push_back(item("p-new", -5, true));
    const auto out = RecentItem::trimmed(list, 12);
    // Two pinned plus the limit of 12 gives 14. The unpinned part runs from u29 down to u18, which
    // is twelve entries.
    ASSERT_EQ(out.size(), 14u);
    EXPECT_EQ(out[0].id, "p-new");
    EXPECT_EQ(out[1].id, "p-old");
    EXPECT_EQ(out[2].id, "u29");
    EXPECT_EQ(out[13].id, "u18");

    EXPECT_EQ(ids(RecentItem::trimmed(list, 0)), (std::vector<std::string>{"p-new", "p-old"}));
}

TEST(RecentItemTrim, EqualTimesKeepTheirOrderAndSharedIdsAreKept) {
    // Only "c" is newer and moves to the front. The three entries at time 5 must keep their order,
    // which needs a stable sort, and trimming does not merge the repeated "a".
    const std::vector<RecentItem> list = {item("a", 5), item("b", 5), item("a", 5), item("c", 9)};
    EXPECT_EQ(ids(RecentItem::trimmed(list, 12)), (std::vector<std::string>{"c", "a", "b", "a"}));
}

TEST(RecentItemBump, InheritsThePinAndDropsEveryOlderEntryWithItsId) {
    // The pin comes from the list, not from the item passed in: a pinned x bumped over an unpinned
    // x ends up unpinned. In the last case x and y share time 5, and the bumped item still goes
    // first.
    const struct {
        const char* name;
        RecentItem bumped;
        std::vector<RecentItem> list;
        std::size_t limit;
        std::vector<std::string> expected;
        bool pinned;
    } cases[] = {
        {"into an empty list", item("x", 100), {}, 12, {"x"}, false},
        {"limit 0, unpinned", item("x", 100), {}, 0, {}, false},
        {"inherits a pin", item("x", 100), {item("x", 1, true)}, 12, {"x"}, true},
        {"loses its own pin", item("x", 100, true), {item("x", 1)}, 12, {"x"}, false},
        {"twice listed", item("x", 100), {item("x", 1), item("y", 2), item("x", 3)}, 12, {"x", "y"}, false},
        {"limit 0 keeps inherited pin", item("x", 100), {item("x", 1, true), item("y", 2)}, 0, {"x"}, true},
        {"first among equal times", item("x", 5), {item("y", 5)}, 12, {"x", "y"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = RecentItem::bump(c.bumped, c.list, c.limit);
        EXPECT_EQ(ids(out), c.expected);
        // Only x has its pin compared. Where limit 0 removes an unpinned x, the id comparison
        // above settles the case.
        for (const auto& e : out)
            if (e.id == "x") {
                EXPECT_EQ(e.pinned, c.pinned);
            }
    }
}

TEST(RecentItemBump, LimitCountsOnlyUnpinnedEntries) {
    std::vector<RecentItem> list;
    for (int i = 0; i < 5; ++i) list.push_back(item("p" + std::to_string(i), i, true));
    for (int i = 0; i < 20; ++i) list.push_back(item("u" + std::to_string(i), 10 + i));
    const auto out = RecentItem::bump(item("new", 1000), list, 12);
    // Five pinned entries do not use up the limit. The new item takes one of the twelve unpinned
    // places and u19 to u9 take the other eleven, so 5 + 12 = 17.
    ASSERT_EQ(out.size(), 17u);
    // Even the item just opened comes after the pinned ones, which are sorted newest first among
    // themselves.
    EXPECT_EQ(out[0].id, "p4");
    EXPECT_EQ(out[4].id, "p0");
    EXPECT_EQ(out[5].id, "new");
    EXPECT_EQ(out[6].id, "u19");
    EXPECT_EQ(out[16].id, "u9");
}

}  // namespace
}  // namespace tolvan
