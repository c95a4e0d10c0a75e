#include "TolvanCore/text/QRMatrix.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using Correction = QRMatrix::Correction;

constexpr const char* kZbar = "/usr/bin/zbarimg";

std::string repeated(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i * 7 % 26));
    return text;
}

// Writes the symbol as a binary PGM, four light modules of quiet zone and
// `scale` pixels per module, the form a camera would see.
void writePGM(const QRMatrix& m, const std::filesystem::path& file, int scale) {
    const int quiet = 4;
    const int side = (m.size + 2 * quiet) * scale;
    std::ofstream out(file, std::ios::binary);
    out << "P5\n" << side << ' ' << side << "\n255\n";
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px) out.put(m.isDark(px / scale - quiet, py / scale - quiet) ? '\0' : '\xff');
}

// What a standard reader makes of the drawn symbol; zbarimg ends its output
// with one line feed.
std::string decodeWithZbar(const QRMatrix& m, const std::filesystem::path& file) {
    writePGM(m, file, m.size > 100 ? 3 : 4);
    const std::string command = std::string(kZbar) + " --raw -q '" + file.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "<popen failed>";
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

TEST(QRMatrix, DecodesWithAStandardReaderAtEveryLevelAndManyVersions) {
    if (!std::filesystem::exists(kZbar)) GTEST_SKIP() << "zbarimg is not installed";
    testing::TempDir dir;
    const std::string link = "tolvanbox://pair?url=https://192.168.1.20:6868&pin=" + std::string(64, 'a') +
                             "&code=" + std::string(64, '0') + "&box=Studio%20box";
    const std::string texts[] = {
        "",
        "x",
        "HELLO world 123",
        link,
        repeated(150),   // several blocks of two lengths at most levels
        repeated(231),   // 16-bit count from here on at low
        repeated(700),   // version 7 and up: version blocks
        repeated(1200),  // a large version at every level
        "Caf\xC3\xA9 \xE2\x86\x92 \xE2\x80\xA6",
    };
    int index = 0;
    for (const Correction level : QRMatrix::kAllCorrections) {
        for (const std::string& text : texts) {
            SCOPED_TRACE("level " + std::to_string(static_cast<int>(level)) + ", " + std::to_string(text.size()) +
                         " bytes");
            const auto m = QRMatrix::fromText(text, level);
            ASSERT_TRUE(m.has_value());
            if (text.empty()) continue;  // readers do not report an empty payload
            const auto file = dir / ("qr" + std::to_string(index++) + ".pgm");
            EXPECT_EQ(decodeWithZbar(*m, file), text) << "version " << m->version << ", mask " << m->mask;
        }
    }
}

TEST(QRMatrix, DecodesTheLargestSymbol) {
    if (!std::filesystem::exists(kZbar)) GTEST_SKIP() << "zbarimg is not installed";
    testing::TempDir dir;
    const std::string text = repeated(2953);
    const auto m = QRMatrix::fromText(text, Correction::Low);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->version, 40);
    EXPECT_EQ(decodeWithZbar(*m, dir / "v40.pgm"), text);
}

TEST(QRMatrix, PicksTheSmallestVersionThatHoldsTheInput) {
    const struct {
        std::size_t bytes;
        Correction level;
        int version;  // 0: does not fit
    } cases[] = {
        {0, Correction::Low, 1},         {0, Correction::Medium, 1},    {0, Correction::Quartile, 1},
        {0, Correction::High, 1},        {17, Correction::Low, 1},      {18, Correction::Low, 2},
        {7, Correction::High, 1},        {8, Correction::High, 2},      {14, Correction::Medium, 1},
        {15, Correction::Medium, 2},     {11, Correction::Quartile, 1}, {12, Correction::Quartile, 2},
        {230, Correction::Low, 9},       {231, Correction::Low, 10},    {271, Correction::Low, 10},
        {272, Correction::Low, 11},      {2953, Correction::Low, 40},   {2954, Correction::Low, 0},
        {2331, Correction::Medium, 40},  {2332, Correction::Medium, 0}, {1663, Correction::Quartile, 40},
        {1664, Correction::Quartile, 0}, {1273, Correction::High, 40},  {1274, Correction::High, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes at level " + std::to_string(static_cast<int>(c.level)));
        const auto m = QRMatrix::fromText(repeated(c.bytes), c.level);
        if (c.version == 0) {
            EXPECT_FALSE(m.has_value());
            continue;
        }
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->version, c.version);
        EXPECT_EQ(m->size, 4 * c.version + 17);
        ASSERT_EQ(m->modules.size(), static_cast<std::size_t>(m->size));
        for (const auto& row : m->modules) EXPECT_EQ(row.size(), static_cast<std::size_t>(m->size));
    }
}

TEST(QRMatrix, DrawsFindersAndTimingPatterns) {
    for (const std::size_t bytes : {0, 40, 300, 2000}) {
        const auto m = QRMatrix::fromText(repeated(bytes), Correction::Low);
        ASSERT_TRUE(m.has_value());
        SCOPED_TRACE("version " + std::to_string(m->version));
        const int n = m->size;
        for (const auto& [cx, cy] : {std::pair{3, 3}, std::pair{n - 4, 3}, std::pair{3, n - 4}})
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx) {
                    const int ring = std::max(std::abs(dx), std::abs(dy));
                    if (cx + dx < 0 || cy + dy < 0 || cx + dx >= n || cy + dy >= n) continue;
                    EXPECT_EQ(m->isDark(cx + dx, cy + dy), ring != 2 && ring != 4) << cx + dx << "," << cy + dy;
                }
        for (int i = 8; i < n - 8; ++i) {
            EXPECT_EQ(m->isDark(i, 6), i % 2 == 0) << "row 6, column " << i;
            EXPECT_EQ(m->isDark(6, i), i % 2 == 0) << "column 6, row " << i;
        }
        EXPECT_TRUE(m->isDark(8, n - 8));  // the dark module beside the bottom-left finder
    }
}

TEST(QRMatrix, ChoosesTheFirstMaskOfLowestPenalty) {
    for (const Correction level : QRMatrix::kAllCorrections)
        for (const std::size_t bytes : {0, 1, 5, 17, 30, 64, 100, 250}) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes at level " + std::to_string(static_cast<int>(level)));
            const std::string text = repeated(bytes);
            const std::span data(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
            const auto scores = QRMatrix::maskPenalties(data, level);
            const auto m = QRMatrix::fromBytes(data, level);
            ASSERT_TRUE(scores && m);
            EXPECT_EQ(QRMatrix::penalty(m->modules), (*scores)[static_cast<std::size_t>(m->mask)]);
            for (int other = 0; other < 8; ++other) {
                const int score = (*scores)[static_cast<std::size_t>(other)];
                const int chosen = (*scores)[static_cast<std::size_t>(m->mask)];
                if (other < m->mask) {
                    EXPECT_GT(score, chosen) << other;
                } else {
                    EXPECT_GE(score, chosen) << other;
                }
            }
        }
}

TEST(QRMatrix, ScoresRunsFinderLikePatternsBlocksAndBalance) {
    const auto grid = [](std::initializer_list<const char*> rows) {
        std::vector<std::vector<bool>> g;
        for (const char* row : rows) {
            std::vector<bool> line;
            for (const char* c = row; *c != '\0'; ++c) line.push_back(*c == '#');
            g.push_back(std::move(line));
        }
        return g;
    };
    const struct {
        const char* name;
        std::vector<std::vector<bool>> grid;
        int penalty;
    } cases[] = {
        // No runs, blocks or windows; 5 dark of 9: k = (10 + 8) / 9 - 1 = 1.
        {"checkerboard", grid({"#.#", ".#.", "#.#"}), 10},
        // 4 blocks (12); all light: k = (90 + 8) / 9 - 1 = 9 (90).
        {"light three", grid({"...", "...", "..."}), 12 + 90},
        // 10 lines with a run of five (3 each), 16 blocks, balance 90.
        {"light five", grid({".....", ".....", ".....", ".....", "....."}), 30 + 48 + 90},
        // Row 0 is a finder-like pattern, read once each way through its light
        // padding (80); six light rows (5 each) and columns with runs of six
        // or seven (30); 30 blocks below row 0 (90); 5 dark of 49: k = 7 (70).
        {"finder-like row", grid({"#.###.#", ".......", ".......", ".......", ".......", ".......", "......."}),
         80 + 30 + 30 + 90 + 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QRMatrix::penalty(c.grid), c.penalty);
    }
}

TEST(QRMatrix, DrawsHalfBlockLinesWithAQuietZone) {
    const auto m = QRMatrix::fromText("tolvanbox", Correction::Medium);
    ASSERT_TRUE(m.has_value());
    ASSERT_EQ(m->version, 1);

    const auto plain = m->terminalLines(2, false);
    ASSERT_EQ(plain.size(), 13u);
    EXPECT_EQ(plain.front(), std::string(25, ' '));
    const auto countChars = [](const std::string& s) {
        std::size_t n = 0;
        for (const unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    };
    for (const auto& line : plain) EXPECT_EQ(countChars(line), 25u);
    // Line 1 holds rows 0 and 1: the top-left finder's dark top edge over its
    // dark side gives full blocks at columns 0 and 6 of the grid.
    const auto glyphAt = [&plain](std::size_t line, std::size_t column) {
        std::size_t at = 0;
        const std::string& s = plain[line];
        for (std::size_t i = 0; i < s.size(); ++i) {
            if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
            if (at++ == column) {
                std::size_t len = 1;
                while (i + len < s.size() && (static_cast<unsigned char>(s[i + len]) & 0xC0) == 0x80) ++len;
                return s.substr(i, len);
            }
        }
        return std::string();
    };
    EXPECT_EQ(glyphAt(1, 2), "\u2588");
    EXPECT_EQ(glyphAt(1, 3), "\u2580");  // row 0 dark, row 1 light inside the finder
    // The last line covers grid row 20 and the first quiet row: only upper halves.
    const std::string& last = plain.back();
    EXPECT_EQ(last.find("\u2584"), std::string::npos);
    EXPECT_EQ(last.find("\u2588"), std::string::npos);

    const auto coloured = m->terminalLines(2, true);
    ASSERT_EQ(coloured.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(coloured[i], "\x1b[30;107m" + plain[i] + "\x1b[0m");

    EXPECT_EQ(m->terminalLines(1, false).size(), 12u);  // 23 rows: the last line's lower row is light
}

TEST(QRMatrix, IsDarkIsFalseOutsideTheGrid) {
    const auto m = QRMatrix::fromText("x", Correction::Low);
    ASSERT_TRUE(m.has_value());
    ASSERT_TRUE(m->isDark(0, 0));
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{m->size, 0}, std::pair{0, m->size},
                               std::pair{m->size + 5, m->size + 5}})
        EXPECT_FALSE(m->isDark(x, y)) << x << "," << y;
}

TEST(QRMatrix, CorrectionFromRawValue) {
    EXPECT_EQ(QRMatrix::correction(0), Correction::Low);
    EXPECT_EQ(QRMatrix::correction(1), Correction::Medium);
    EXPECT_EQ(QRMatrix::correction(2), Correction::Quartile);
    EXPECT_EQ(QRMatrix::correction(3), Correction::High);
    EXPECT_FALSE(QRMatrix::correction(-1));
    EXPECT_FALSE(QRMatrix::correction(4));
}

TEST(QRMatrix, EqualInputsGiveEqualSymbolsAndHashes) {
    const auto a = QRMatrix::fromText("same", Correction::Quartile);
    const auto b = QRMatrix::fromText("same", Correction::Quartile);
    const auto c = QRMatrix::fromText("same", Correction::High);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(std::hash<QRMatrix>{}(*a), std::hash<QRMatrix>{}(*b));
    EXPECT_NE(*a, *c);
    const std::unordered_set<QRMatrix> set{*a, *b, *c};
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace tolvan
