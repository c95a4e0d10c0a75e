/*
 * Checks ShellOutput, a line log that keeps the first lines in a head, the newest in a sliding
 * tail, and counts of what was dropped between them. Appended lines are clipped and go to the head
 * until one no longer fits; from then on they go to the tail, which drops its oldest lines when
 * over its limit. Dropped entries can stay in tailStore before tailStart, so several tests compare
 * outputs that hold the same lines but store them differently.
 */
#include "TolvanCore/shell/ShellOutput.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

TEST(ShellLineCoding, ErrorFlagIsWrittenOnlyWhenSet) {
    EXPECT_EQ(encodeJson(ShellLine{"out", false}), R"({"t":"out"})");
    EXPECT_EQ(encodeJson(ShellLine{"err", true}), R"({"e":true,"t":"err"})");
    EXPECT_EQ(decodeJson<ShellLine>(R"({"e":null,"t":"x"})"), (ShellLine{"x", false}));
    EXPECT_THROW(decodeJson<ShellLine>(R"({"e":true})"), DecodeError);
}

TEST(ShellOutputCoding, EmptyOutputWritesCountAndHead) {
    EXPECT_EQ(encodeJson(ShellOutput{}), R"({"count":0,"head":[]})");
}

// The entry before tailStart is already dropped and reaches the JSON just through the cut counts:
// "dropped" has 7 bytes plus 1 per line, hence cutBytes 8, and count is 1 head + 1 cut + 1 live
// line = 3.
TEST(ShellOutputCoding, WritesOnlyTheLiveTail) {
    ShellOutput out;
    out.head = {{"a", false}};
    out.tailStore = {{"dropped", false}, {"b", true}};
    out.tailStart = 1;
    out.cutLines = 1;
    out.cutBytes = 8;
    out.count = 3;
    const char* golden = R"({"count":3,"cutBytes":8,"cutLines":1,"head":[{"t":"a"}],"tail":[{"e":true,"t":"b"}]})";
    EXPECT_EQ(encodeJson(out), golden);
    const auto back = decodeJson<ShellOutput>(golden);
    EXPECT_EQ(back, out);  // storage details take no part in equality
    EXPECT_EQ(back.tailStart, 0u);
    EXPECT_EQ(back.headBytes, 2);
    EXPECT_EQ(back.tailBytes, 2);
}

// A missing or null count becomes the sum of kept and cut lines, as in 1 + 2 + 1 = 4. A count that
// is given stands, even 10 beside an empty head.
TEST(ShellOutputCoding, FillsMissingCounts) {
    const struct {
        const char* text;
        std::int64_t count;
        std::int64_t cutLines;
    } cases[] = {
        {R"({"head":[{"t":"1"},{"t":"2"},{"t":"3"}]})", 3, 0},
        {R"({"cutBytes":5,"cutLines":2,"head":[{"t":"1"}],"tail":[{"t":"9"}]})", 4, 2},
        {R"({"count":null,"head":null,"tail":null})", 0, 0},
        {R"({"count":10,"head":[]})", 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto out = decodeJson<ShellOutput>(c.text);
        EXPECT_EQ(out.count, c.count);
        EXPECT_EQ(out.cutLines, c.cutLines);
    }
}

// The limit is 4096 text bytes, and the cut moves back to a character start. With 4095 letters
// before a two-byte character the cut falls at 4095, so the suffix counts 3 bytes: the character's
// two and the "b".
TEST(ShellOutput, ClipsLongLinesOnCharacterBoundaries) {
    const std::string e = "\xC3\xA9";  // two bytes
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"exactly the limit", std::string(4096, 'a'), std::string(4096, 'a')},
        {"one byte over", std::string(4097, 'a'), std::string(4096, 'a') + " \u2026 (1 more bytes)"},
        {"inside a character", std::string(4095, 'a') + e + "b", std::string(4095, 'a') + " \u2026 (3 more bytes)"},
        {"character ends at the limit", std::string(4094, 'a') + e + "b",
         std::string(4094, 'a') + e + " \u2026 (1 more bytes)"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShellOutput::clipLine(c.text, true), (ShellLine{c.expected, true}));
    }
    EXPECT_EQ(ShellLine{}.bytes(), 1);
    EXPECT_EQ((ShellLine{e, false}.bytes()), 3);
}

TEST(ShellOutput, EmptyLinesFillTheHeadThenTheTail) {
    ShellOutput out;
    EXPECT_TRUE(out.isEmpty());
    // An empty line costs one byte, so 32768 of them fill the head and the other 7232 go to the
    // tail, far below its limit; nothing is cut.
    for (int i = 0; i < 40000; ++i) out.append("", false);
    EXPECT_EQ(out.head.size(), 32768u);
    EXPECT_EQ(out.headBytes, 32768);
    EXPECT_EQ(out.tail().size(), 40000u - 32768u);
    EXPECT_FALSE(out.wasCut());
    EXPECT_EQ(out.count, 40000);
    EXPECT_EQ(out.tailFrom(), 32768);
}

TEST(ShellOutput, TailSlidesAndNeverDropsTheNewestLine) {
    const std::string line(100, 'x');  // byte size 101
    ShellOutput out;
    // 324 lines of 101 bytes make 32724, which leaves 44 of the head's 32768 bytes: room for an
    // empty line, not for another long one.
    for (int i = 0; i < 324; ++i) out.append(line, false);
    EXPECT_EQ(out.headBytes, 32724);
    EXPECT_TRUE(out.tail().empty());
    out.append("", false);  // an empty line still fits the head
    EXPECT_EQ(out.head.size(), 325u);
    out.append(line, false);  // a 100-byte line does not, and starts the tail
    EXPECT_EQ(out.head.size(), 325u);
    ASSERT_EQ(out.tail().size(), 1u);
    out.append("", false);  // once the tail started, even a line that fits goes there
    EXPECT_EQ(out.head.size(), 325u);
    EXPECT_EQ(out.tail().size(), 2u);

    ShellOutput sliding;
    // After the head's 324 lines, 1297 more make 130997 tail bytes, 75 below the limit of 131072.
    // Each further line of 101 therefore pushes out exactly one old line.
    for (int i = 0; i < 324 + 1297; ++i) sliding.append(line, false);
    EXPECT_EQ(sliding.tailBytes, 1297 * 101);
    EXPECT_FALSE(sliding.wasCut());
    for (int i = 1; i <= 5; ++i) {
        sliding.append(line, true);
        EXPECT_EQ(sliding.cutLines, i);
        EXPECT_EQ(sliding.cutBytes, i * 101);
        EXPECT_LE(sliding.tailBytes, ShellOutput::kTailLimit);
        EXPECT_TRUE(sliding.tail().back().err);
    }

    ShellOutput huge;
    huge.append(std::string(40000, 'h'), false);  // clipped, fits the head
    for (int i = 0; i < 40; ++i) huge.append(std::string(5000, 'y'), false);
    // The first line clips to 4120 bytes and the others to 4118, so the head takes 7 lines and 34
    // reach the tail. A 32nd line there would make 131776 bytes, so 3 are dropped, yet count
    // includes them.
    EXPECT_EQ(huge.tail().size(), 31u);  // 31 clipped lines fit 131072 bytes
    EXPECT_EQ(huge.count, 41);
}

TEST(ShellOutput, CompactionChangesNoVisibleState) {
    // Every line kept agrees with a plain record of everything appended.
    std::vector<ShellLine> all;
    ShellOutput out;
    bool compacted = false;
    for (int i = 0; i < 5000; ++i) {
        ShellLine line{std::to_string(i) + std::string(200, 'z'), i % 3 == 0};
        all.push_back(line);
        // Dropping lines raises tailStart; a fall shows that dead entries at the front of
        // tailStore were reclaimed.
        const std::size_t before = out.tailStart;
        out.append(line.text, line.err);
        if (out.tailStart < before) compacted = true;
        if (i % 499 != 0 && i != 4999) continue;
        SCOPED_TRACE(i);
        ASSERT_EQ(out.count, static_cast<std::int64_t>(out.head.size() + out.tail().size()) + out.cutLines);
        const auto tail = out.tail();
        for (std::size_t k = 0; k < tail.size(); ++k)
            ASSERT_EQ(tail[k], all[static_cast<std::size_t>(out.tailFrom()) + k]);
        EXPECT_EQ(decodeJson<ShellOutput>(encodeJson(out)), out);
        EXPECT_EQ(decodeJson<ShellOutput>(encodeJson(out)).lines(), out.lines());
        // Bounds the dead entries kept in storage: at most 1024, or as many as there are live
        // lines when those are more.
        EXPECT_LE(out.tailStart, std::max<std::size_t>(1024, tail.size()));
    }
    EXPECT_TRUE(compacted);
}

ShellOutput cutOutput() {
    // Three head lines, two dropped, two live tail lines.
    ShellOutput out;
    out.head = {{"h0", false}, {"h1", false}, {"h2", false}};
    out.tailStore = {{"d3", false}, {"d4", false}, {"t5", false}, {"t6", true}};
    out.tailStart = 2;
    out.setCounts(2, 6, 7);
    return out;
}

// A slice is one unbroken run of line numbers, so its start is enough to number every line in it.
// With lines dropped, a request in the head ends with the head, one in the gap moves on to the
// tail, and one past the end gives an empty slice at count.
TEST(ShellOutput, LinesFromALineNumber) {
    const ShellOutput cut = cutOutput();
    ShellOutput whole = ShellOutput::fromLines({{"a", false}, {"b", true}});
    whole.tailStore = {{"c", false}};
    whole.count = 3;
    const auto texts = [](const ShellOutput::Slice& s) {
        std::string joined = std::to_string(s.start) + ":";
        for (const auto& line : s.lines) joined += line.text + ",";
        return joined;
    };
    const struct {
        const ShellOutput* out;
        std::int64_t from;
        const char* expected;
    } cases[] = {
        {&cut, 0, "0:h0,h1,h2,"},                          // stops at the head's end, past which lines were dropped
        {&cut, 2, "2:h2,"},        {&cut, 3, "5:t5,t6,"},  // asked for a dropped line: starts at the first kept one
        {&cut, 4, "5:t5,t6,"},     {&cut, 6, "6:t6,"},      {&cut, 7, "7:"},   {&cut, 100, "7:"},
        {&cut, -5, "0:h0,h1,h2,"}, {&whole, 0, "0:a,b,c,"},  // nothing dropped: head and tail together
        {&whole, 1, "1:b,c,"},     {&whole, 2, "2:c,"},     {&whole, 3, "3:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(texts(c.out->lines(c.from)), c.expected);
    }
    EXPECT_EQ(cut.tailFrom(), 5);
    EXPECT_EQ(cut.lines().size(), 5u);
    EXPECT_TRUE(cut.wasCut());
}

TEST(ShellOutput, FromLinesAppliesTheRules) {
    const auto out = ShellOutput::fromLines({{std::string(5000, 'q'), true}, {"x", false}});
    EXPECT_EQ(out.count, 2);
    ASSERT_EQ(out.head.size(), 2u);
    EXPECT_EQ(out.head[0], ShellOutput::clipLine(std::string(5000, 'q'), true));
    EXPECT_EQ(out.headBytes, out.head[0].bytes() + 2);
}

TEST(ShellOutput, TakingOverATextKeepsEveryRule) {
    // Around the line clip and the head limit, both ways of appending agree.
    const std::vector<std::string> texts = {std::string(4096, 'a'), std::string(4097, 'b'), std::string(100, 'c'),
                                            "\xc3\xa9" + std::string(4095, 'd'), ""};
    ShellOutput viewed;
    ShellOutput owned;
    // One round costs 12431 bytes, so 60 rounds run far past head and tail together (163840), and
    // both ways of appending also have to drop the same lines.
    for (int round = 0; round < 60; ++round) {
        for (const std::string& text : texts) {
            viewed.append(text, round % 2 == 1);
            owned.appendOwned(std::string(text), round % 2 == 1);
        }
    }
    EXPECT_EQ(owned, viewed);
    // Equality leaves the byte totals out, so they are compared on their own; a wrong total would
    // make later appends drop lines at the wrong point.
    EXPECT_EQ(owned.headBytes, viewed.headBytes);
    EXPECT_EQ(owned.tailBytes, viewed.tailBytes);
    EXPECT_TRUE(owned.wasCut());
}

TEST(ShellOutput, CountingTheLinesABatchDropsEqualsAppendingThem) {
    // Batches of line text sizes, appended one batch after the other.
    const struct Case {
        const char* name;
        std::vector<std::vector<std::size_t>> batches;
    } cases[] = {
        {"batches smaller than the tail",
         {std::vector<std::size_t>(400, 80), std::vector<std::size_t>(1000, 80), std::vector<std::size_t>(1000, 80),
          std::vector<std::size_t>(10, 80)}},
        {"a batch that fills the tail exactly",
         {std::vector<std::size_t>(300, 127), std::vector<std::size_t>(1024, 127),
          std::vector<std::size_t>(1025, 127)}},
        {"batches far over the tail",
         {std::vector<std::size_t>(5000, 80), std::vector<std::size_t>(9000, 80), std::vector<std::size_t>(3000, 10)}},
        {"clipped lines",
         {std::vector<std::size_t>(9, 5000), std::vector<std::size_t>(40, 5000), std::vector<std::size_t>(40, 4096)}},
        {"the newest line alone is over the tail",
         {std::vector<std::size_t>(500, 100), {80, 80, 200000}, {200000, 200000}, {1}}},
        {"empty lines", {std::vector<std::size_t>(40000, 0), std::vector<std::size_t>(200000, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellOutput appended;
        ShellOutput counted;
        int n = 0;
        for (const auto& batch : c.batches) {
            std::vector<ShellLine> lines;
            for (const std::size_t size : batch) {
                ++n;
                lines.push_back(ShellLine{std::string(size, static_cast<char>('a' + n % 26)), n % 7 == 0});
            }
            for (const ShellLine& line : lines) appended.append(line.text, line.err);
            std::size_t first = 0;
            // firstKept knows the tail limit alone, so no line may be skipped while the head can
            // still take some. Afterwards, lines that the rest of their own batch would push out
            // are counted instead of stored.
            if (!counted.headIsOpen()) {
                std::vector<std::int64_t> sizes;
                // append clips before it counts, so the sizes have to come from clipped lines: a
                // text of 200000 bytes costs 4121.
                for (const ShellLine& line : lines) sizes.push_back(ShellOutput::clipLine(line.text, line.err).bytes());
                first = ShellOutput::firstKept(sizes);
                std::int64_t bytes = 0;
                for (std::size_t i = 0; i < first; ++i) bytes += sizes[i];
                // For 1025 lines of 128 bytes, first is 1 and 128 bytes are counted. For a batch
                // that fits the tail, the call passes two zeros and must change nothing.
                counted.countDropped(static_cast<std::int64_t>(first), bytes);
            }
            for (std::size_t i = first; i < lines.size(); ++i) counted.append(lines[i].text, lines[i].err);
            ASSERT_EQ(counted, appended);
            EXPECT_EQ(counted.headBytes, appended.headBytes);
            EXPECT_EQ(counted.tailBytes, appended.tailBytes);
            for (const std::int64_t from :
                 {std::int64_t{0}, appended.tailFrom() - 1, appended.tailFrom() + 1, appended.count - 1})
                EXPECT_EQ(counted.lines(from), appended.lines(from)) << "from " << from;
        }
    }
}

// Sizes are summed from the newest line back, up to the first that would pass the limit, so the
// kept lines have no gap: in {5, limit, 1} the 5 would fit beside the 1 but is older than the line
// that did not. The newest line stays even when it alone is over the limit.
TEST(ShellOutput, FirstKeptLeavesTheNewestRunWithinTheTail) {
    const std::int64_t limit = ShellOutput::kTailLimit;
    const struct Case {
        const char* name;
        std::vector<std::int64_t> sizes;
        std::size_t first;
    } cases[] = {
        {"nothing", {}, 0},
        {"one line over the limit", {limit + 1}, 0},
        {"two lines over it", {limit + 1, limit + 1}, 1},
        {"exactly the limit", {limit / 2, limit / 2}, 0},
        {"one byte over", {1, limit / 2, limit / 2}, 1},
        {"a big line ends the run", {5, limit, 1}, 2},
        {"a big line newest", {5, 1, limit}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShellOutput::firstKept(c.sizes), c.first);
    }
}

}  // namespace
}  // namespace tolvan
