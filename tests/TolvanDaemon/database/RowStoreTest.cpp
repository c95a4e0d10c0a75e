/*
 * Fills RowStores row by row and checks where the rows land and that valid text reads back
 * unchanged. Rows are numbered from 0 across segments, and a new segment opens when the last one
 * has no room left for a row's text, its cells or its row start. Expected capacities go through
 * pageUp, so they follow the page size of the machine. The last tests keep the mappings in files,
 * and one removes the folder to make an append fail.
 */
#include "TolvanDaemon/database/RowStore.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

const std::int64_t kPage = static_cast<std::int64_t>(MappingSource::pageSize());

// Rounds up to a multiple of the page size: with pages of 4096 bytes, 5000 becomes 8192, while
// 8192 and 0 stay as they are.
std::int64_t pageUp(std::int64_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

QueryResult::Row textRow(std::size_t bytes, char fill = 'x') { return {std::string(bytes, fill)}; }

TEST(RowStore, ShortRowsFillTheFirst64KiBBeforeA128KiBSegment) {
    RowStore store;
    for (int i = 0; i < 655; ++i) store.append(textRow(100, static_cast<char>('a' + i % 26)));
    ASSERT_EQ(store.segments().size(), 1u);  // 65500 bytes of text fit in 64 KiB
    // The 655 rows leave 36 bytes, too few for this one, so it moves whole into the next segment
    // and is not split.
    store.append(textRow(100, '!'));
    ASSERT_EQ(store.segments().size(), 2u);
    EXPECT_EQ(store.segments()[0].bytes->capacity(), pageUp(65536));
    EXPECT_EQ(store.segments()[1].bytes->capacity(), pageUp(131072));
    EXPECT_EQ(store.segments()[1].firstRow, 655);
    // Row numbers run on across the segment border.
    EXPECT_EQ(store.row(654), textRow(100, static_cast<char>('a' + 654 % 26)));
    EXPECT_EQ(store.row(655), textRow(100, '!'));
    EXPECT_EQ(store.count(), 656);
}

TEST(RowStore, SegmentsGrowToOneMiBAndStartAfter131072Cells) {
    RowStore wide;
    // Nulls take no text, so only the number of cells can fill the segment: 16384 rows of eight
    // cells are 131072.
    const QueryResult::Row nulls(8, std::nullopt);  // eight cells, no text
    for (int i = 0; i < 16384; ++i) wide.append(nulls);
    ASSERT_EQ(wide.segments().size(), 1u);
    wide.append(nulls);
    ASSERT_EQ(wide.segments().size(), 2u);
    EXPECT_EQ(wide.segments()[1].firstRow, 16384);

    RowStore growing;
    while (growing.segments().size() < 7) growing.append(textRow(60000));
    // Each segment doubles the one before until 1 MiB, then the size stays. Rows of 60000 bytes
    // fit once into the first, twice into the second and four times into the third, so none needs
    // a segment of its own size.
    const std::int64_t expected[] = {65536, 131072, 262144, 524288, 1048576, 1048576, 1048576};
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(growing.segments()[i].bytes->capacity(), pageUp(expected[i]));
    }
}

TEST(RowStore, LargeRowGetsASegmentOfItsOwnSize) {
    RowStore store;
    store.append(textRow(10));
    store.append(textRow(3'000'000, 'L'));
    ASSERT_EQ(store.segments().size(), 2u);
    EXPECT_EQ(store.segments()[1].bytes->capacity(), pageUp(3'000'000));
    // With pages of 4096 bytes the large segment has 3002368 bytes, which leaves 2368. A row of
    // just that size still fits, and a single byte more opens the third segment.
    const std::int64_t room = pageUp(3'000'000) - 3'000'000;
    store.append(textRow(static_cast<std::size_t>(room)));  // fits in what the rounding left
    EXPECT_EQ(store.segments().size(), 2u);
    store.append(textRow(1));
    EXPECT_EQ(store.segments().size(), 3u);
    EXPECT_EQ(store.row(1), textRow(3'000'000, 'L'));
    EXPECT_EQ(store.segments()[2].firstRow, 3);
}

TEST(RowStore, CellsReadBackAsWritten) {
    RowStore store;
    // A null and an empty string must stay apart, and rows of one store may differ in their number
    // of cells.
    const std::vector<QueryResult::Row> rows = {
        {std::nullopt, std::string(), std::string("a")},
        {std::string("\u00e9t\u00e9"), std::nullopt, std::nullopt},
        {},  // a row of no columns
        {std::string("last")},
    };
    for (const auto& row : rows) store.append(row);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.row(static_cast<std::int64_t>(i)), rows[i]);
    }
    EXPECT_EQ(store.locate(2).cells(), 0);
}

TEST(RowStore, RowsOfABatchKeepTheirCellsWhereverTheyLand) {
    // Rows later in a batch start deep into its text; the third one crosses
    // into a second segment.
    const std::vector<QueryResult::Row> rows = {
        {std::nullopt, std::string(30000, 'a'), std::string("end")},
        {std::string(), std::string(30000, 'b'), std::nullopt},
        {std::nullopt, std::string(30000, 'c'), std::string("x")},
        {},
        {std::string("last"), std::nullopt},
    };
    const RowBatch batch(rows);
    RowStore store;
    store.append({std::string("before")});
    // The first row takes 6 bytes and the next two 30003 and 30000, together 60009, so the
    // following 30001 no longer fit in 65536. That third batch row is row 3 of the store, as one
    // row came before the batch.
    for (std::size_t r = 0; r < batch.size(); ++r) store.append(batch, r);
    ASSERT_EQ(store.segments().size(), 2u);
    EXPECT_EQ(store.segments()[1].firstRow, 3);
    EXPECT_EQ(store.row(0), QueryResult::Row{std::string("before")});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.row(static_cast<std::int64_t>(i) + 1), rows[i]);
    }
}

TEST(RowStore, InvalidUtf8ReadsAsReplacementCharacters) {
    RowStore store;
    // FF is not valid anywhere in UTF-8, and C3 begins a two-byte character that is cut off here.
    // Each becomes U+FFFD, which takes three bytes, so the four bytes written read back as eight.
    store.append({std::string("ok\xFF") + "\xC3"});
    EXPECT_EQ(store.row(0)[0], std::string("ok\xEF\xBF\xBD\xEF\xBF\xBD"));
}

TEST(RowStore, RowsWithoutCellsStartANewSegmentWhenRowStartsAreFull) {
    RowStore store;
    // These rows use neither text nor cells, so without a limit on row starts the first segment
    // would go on taking them.
    for (std::int64_t i = 0; i < RowStore::kCellsPerSegment + 1; ++i) store.append({});
    ASSERT_EQ(store.segments().size(), 2u);
    EXPECT_EQ(store.segments()[1].firstRow, RowStore::kCellsPerSegment);
    EXPECT_EQ(store.row(RowStore::kCellsPerSegment), QueryResult::Row{});
}

TEST(RowStore, TrimKeepsAtLeastOnePage) {
    const std::int64_t sizes[] = {0, 1, 5000, 65536};
    for (std::int64_t size : sizes) {
        SCOPED_TRACE(size);
        RowStore store;
        store.append(size ? textRow(static_cast<std::size_t>(size)) : QueryResult::Row{std::nullopt});
        store.trimLast();
        const auto& bytes = *store.segments().back().bytes;
        EXPECT_EQ(bytes.capacity(), bytes.mappedBytes());
        // The lone null stores no text, yet one page stays mapped. With pages of 4096 bytes, 5000
        // bytes are trimmed to 8192, and 65536 already fill the segment, so nothing is cut.
        EXPECT_EQ(bytes.mappedBytes(), std::max(kPage, pageUp(size)));
        EXPECT_EQ(store.row(0), size ? textRow(static_cast<std::size_t>(size)) : QueryResult::Row{std::nullopt});
    }
}

TEST(RowStore, KeepsRowsInFileMappings) {
    testing::TempDir dir;
    RowStore store(MappingSource::inFolder(dir.path()));
    // Numbers and filler add up to 106890 bytes, more than the 65536 of the first segment, so a
    // second file has to be mapped too.
    for (int i = 0; i < 2000; ++i) store.append({std::to_string(i), std::nullopt, std::string(50, 'f')});
    EXPECT_GT(store.segments().size(), 1u);
    EXPECT_EQ(store.row(1999), (QueryResult::Row{"1999", std::nullopt, std::string(50, 'f')}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // the backing files are unlinked at once
}

TEST(RowStore, RefusedMappingIsAnErrorAndLeavesTheStoreAsItWas) {
    testing::TempDir dir;
    const auto folder = dir / "rows";
    std::filesystem::create_directory(folder);
    RowStore store(MappingSource::inFolder(folder));
    store.append(textRow(60000, 'a'));
    std::filesystem::remove(folder);  // the next segment has nowhere to go
    try {
        store.append(textRow(60000, 'b'));
        FAIL() << "expected a mapping error";
    } catch (const MappingError& e) {
        EXPECT_STREQ(e.what(), "out of memory: mmap of 131072 bytes failed");
    }
    // The failed append must not have counted its row or added a segment, or later row numbers
    // would be off.
    EXPECT_EQ(store.count(), 1);
    EXPECT_EQ(store.segments().size(), 1u);
    EXPECT_EQ(store.row(0), textRow(60000, 'a'));
    store.append(textRow(10, 'c'));  // room left in the first segment
    EXPECT_EQ(store.row(1), textRow(10, 'c'));
}

}  // namespace
}  // namespace tolvan
