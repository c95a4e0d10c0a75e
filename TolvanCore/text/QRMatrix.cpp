/*
 * Encodes bytes as a QR code in byte mode and can print the result as terminal text. Data takes
 * one path: choose the smallest version that holds the bytes, pack them into data codewords, split
 * those into blocks with Reed-Solomon codewords, interleave, and place the bits around the
 * function patterns. The eight masks are then scored on that same grid and the lowest penalty
 * wins. Builder keeps the grid next to a map of function modules, which keeps data and masks off
 * the fixed patterns. Input too long for the largest version gives an empty result.
 */
#include "TolvanCore/text/QRMatrix.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tolvan {
namespace {

using Grid = std::vector<std::vector<bool>>;

constexpr int kMinVersion = 1;
constexpr int kMaxVersion = 40;

// Error-correction codewords per block and the number of blocks, by level
// (low, medium, quartile, high) and version; index 0 is unused. These are the
// rows of the standard's capacity table.
constexpr int kEccPerBlock[4][41] = {
    {-1, 7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {-1, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
// Blocks times codewords per block is the error-correction total. Version 5 at quartile has 4
// blocks of 18, so 72 of its 134 codewords are error correction and 62 hold data.
constexpr int kBlocks[4][41] = {
    {-1, 1, 1, 1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7, 8,
     8,  9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {-1, 1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {-1, 1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {-1, 1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// The enum value is the row number in both tables, so its numbering must keep their order: low,
// medium, quartile, high.
int levelIndex(QRMatrix::Correction c) { return static_cast<int>(c); }

// The 2-bit indicator of the format information: L 01, M 00, Q 11, H 10.
int formatIndicator(QRMatrix::Correction c) {
    switch (c) {
        case QRMatrix::Correction::Low: return 1;
        case QRMatrix::Correction::Medium: return 0;
        case QRMatrix::Correction::Quartile: return 3;
        case QRMatrix::Correction::High: return 2;
    }
    return 0;
}

// Modules left for data and error correction once the function patterns are drawn.
int rawDataModules(int version) {
    // Version 1 gives 16 + 128 + 64 = 208 modules, which is 26 codewords.
    int result = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int alignments = version / 7 + 2;
        // Takes off the alignment patterns, allowing for those that share modules with the timing
        // patterns. Version 2 has 384 - 25 = 359 modules left.
        result -= (25 * alignments - 10) * alignments - 55;
        // The two 18-bit copies of the version information that drawVersion writes.
        if (version >= 7) result -= 36;
    }
    return result;
}

int dataCodewords(int version, QRMatrix::Correction c) {
    const int level = levelIndex(c);
    // The division drops leftover bits that do not fill a codeword. Version 1 at low has 26 - 7 *
    // 1 = 19 data codewords.
    return rawDataModules(version) / 8 - kEccPerBlock[level][version] * kBlocks[level][version];
}

std::vector<int> alignmentCentres(int version) {
    if (version == 1) return {};
    const int count = version / 7 + 2;
    const int size = version * 4 + 17;
    // Integer division followed by doubling keeps the step even. Version 7 has 3 centres and size
    // 45: 70 / 8 is 8, so the step is 16 and the centres are 6, 22 and 38.
    const int step = (version * 8 + count * 3 + 5) / (count * 4 - 4) * 2;
    std::vector<int> centres(static_cast<std::size_t>(count));
    centres[0] = 6;
    // Filled from the far edge backwards, so an uneven gap falls between the fixed 6 and the
    // second centre. Version 32 has 6, 34, 60 and so on in steps of 26.
    for (int i = count - 1, pos = size - 7; i >= 1; --i, pos -= step) centres[static_cast<std::size_t>(i)] = pos;
    return centres;
}

// GF(256) with the reducing polynomial 0x11D.
std::uint8_t gfMultiply(std::uint8_t x, std::uint8_t y) {
    int z = 0;
    for (int i = 7; i >= 0; --i) {
        // Doubles z and folds bit 8 back in, so z stays within 8 bits. For 0x80 times 2 the
        // doubling gives 0x100, which becomes 0x1D.
        z = (z << 1) ^ ((z >> 7) * 0x11D);
        z ^= ((y >> i) & 1) * x;
    }
    return static_cast<std::uint8_t>(z);
}

// The generator of degree `degree` with roots 2^0 .. 2^(degree-1), highest
// coefficient (always 1) left out.
std::vector<std::uint8_t> rsGenerator(int degree) {
    std::vector<std::uint8_t> result(static_cast<std::size_t>(degree), 0);
    // Starts as the constant polynomial 1, lowest coefficient last. The degree must be at least 1,
    // which the table's entries from version 1 on satisfy.
    result.back() = 1;
    std::uint8_t root = 1;
    for (int i = 0; i < degree; ++i) {
        for (std::size_t j = 0; j < result.size(); ++j) {
            // Multiplies by (x + root) in place; going upwards means result[j + 1] still holds its
            // old value when it is added. Degree 2 goes from {0, 1} to {1, 1} to {3, 2}.
            result[j] = gfMultiply(result[j], root);
            if (j + 1 < result.size()) result[j] ^= result[j + 1];
        }
        root = gfMultiply(root, 0x02);
    }
    return result;
}

std::vector<std::uint8_t> rsRemainder(const std::vector<std::uint8_t>& data,
                                      const std::vector<std::uint8_t>& generator) {
    std::vector<std::uint8_t> result(generator.size(), 0);
    for (const std::uint8_t b : data) {
        // One step of polynomial long division: the leading coefficient is shifted out and the
        // generator, scaled by the factor, is subtracted, which is XOR in this field. The
        // generator's omitted leading 1 is what cancels the shifted-out term.
        const std::uint8_t factor = b ^ result.front();
        result.erase(result.begin());
        result.push_back(0);
        for (std::size_t i = 0; i < result.size(); ++i) result[i] ^= gfMultiply(generator[i], factor);
    }
    return result;
}

// Mode, count, bytes, terminator, bit padding and pad bytes: exactly the
// version's data codewords.
std::vector<std::uint8_t> dataCodewordsFor(std::span<const std::uint8_t> bytes, int version, int capacity) {
    std::vector<bool> bits;
    const auto append = [&bits](std::uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) bits.push_back(((value >> i) & 1) != 0);
    };
    append(0b0100, 4);
    append(static_cast<std::uint32_t>(bytes.size()), version <= 9 ? 8 : 16);
    for (const std::uint8_t b : bytes) append(b, 8);
    const std::size_t capacityBits = static_cast<std::size_t>(capacity) * 8;
    // The subtraction is unsigned, so the bits must already fit the capacity; smallestVersion sees
    // to that.
    append(0, static_cast<int>(std::min<std::size_t>(4, capacityBits - bits.size())));
    // Mode and count take 12 or 20 bits, so the four terminator bits already end on a byte edge
    // and this adds nothing for byte mode.
    append(0, static_cast<int>((8 - bits.size() % 8) % 8));
    std::vector<std::uint8_t> out(bits.size() / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) out[i / 8] |= static_cast<std::uint8_t>(1 << (7 - i % 8));
    // XOR with 0xEC ^ 0x11 switches between the two pad bytes, starting with 0xEC. One input byte
    // in version 1 at low fills 3 of 19 codewords, so 16 pads follow.
    for (std::uint8_t pad = 0xEC; out.size() < static_cast<std::size_t>(capacity); pad ^= 0xEC ^ 0x11)
        out.push_back(pad);
    return out;
}

std::vector<std::uint8_t> interleaveWithEcc(const std::vector<std::uint8_t>& data, int version,
                                            QRMatrix::Correction c) {
    const int level = levelIndex(c);
    const int blocks = kBlocks[level][version];
    const int eccLength = kEccPerBlock[level][version];
    const int rawCodewords = rawDataModules(version) / 8;
    // Short blocks come first and the rest carry one more data byte. Version 5 at quartile: 134 %
    // 4 is 2, so two blocks hold 15 data bytes and two hold 16.
    const int shortBlocks = blocks - rawCodewords % blocks;
    const int shortDataLength = rawCodewords / blocks - eccLength;

    const auto generator = rsGenerator(eccLength);
    std::vector<std::vector<std::uint8_t>> dataBlocks;
    std::vector<std::vector<std::uint8_t>> eccBlocks;
    std::size_t at = 0;
    for (int i = 0; i < blocks; ++i) {
        const std::size_t length = static_cast<std::size_t>(shortDataLength + (i < shortBlocks ? 0 : 1));
        std::vector<std::uint8_t> block(data.begin() + static_cast<std::ptrdiff_t>(at),
                                        data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        eccBlocks.push_back(rsRemainder(block, generator));
        dataBlocks.push_back(std::move(block));
    }

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(rawCodewords));
    // Runs one past the short length to pick up the extra byte of the long blocks; the size test
    // skips the short ones. The error-correction blocks need no such test, being equal in length.
    for (std::size_t i = 0; i <= static_cast<std::size_t>(shortDataLength); ++i)
        for (const auto& block : dataBlocks)
            if (i < block.size()) out.push_back(block[i]);
    for (std::size_t i = 0; i < static_cast<std::size_t>(eccLength); ++i)
        for (const auto& block : eccBlocks) out.push_back(block[i]);
    return out;
}

// Here i is the row and j the column, the reverse of the x, y order used elsewhere in Builder.
bool maskCondition(int mask, int i, int j) {
    switch (mask) {
        case 0: return (i + j) % 2 == 0;
        case 1: return i % 2 == 0;
        case 2: return j % 3 == 0;
        case 3: return (i + j) % 3 == 0;
        case 4: return (i / 2 + j / 3) % 2 == 0;
        case 5: return (i * j) % 2 + (i * j) % 3 == 0;
        case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        case 7: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
        default: return false;
    }
}

// The grid while it is drawn: modules plus which of them are function modules.
class Builder {
public:
    Builder(int version, QRMatrix::Correction correction)
        : version_(version),
          size_(version * 4 + 17),
          correction_(correction),
          modules_(static_cast<std::size_t>(size_), std::vector<bool>(static_cast<std::size_t>(size_), false)),
          function_(modules_) {
        drawFunctionPatterns();
    }

    void placeCodewords(const std::vector<std::uint8_t>& codewords) {
        const std::size_t totalBits = codewords.size() * 8;
        std::size_t i = 0;
        // Walks two-column strips from the right edge to the left, taking the right column of each
        // strip first.
        for (int right = size_ - 1; right >= 1; right -= 2) {
            if (right == 6) right = 5;  // the vertical timing pattern takes column 6
            // Direction alternates per strip, starting upwards. In version 1 the strips start at
            // columns 20, 18 and so on; the shift from 6 to 5 does not break the alternation.
            const bool upward = ((right + 1) & 2) == 0;
            for (int vert = 0; vert < size_; ++vert) {
                const int y = upward ? size_ - 1 - vert : vert;
                for (int j = 0; j < 2; ++j) {
                    const int x = right - j;
                    // A function module is passed over without using up a bit. When the bits run
                    // out, the remaining modules stay light until masking: version 2 has 359
                    // modules for 44 codewords, so 7 are left over.
                    if (isFunction(x, y) || i >= totalBits) continue;
                    set(x, y, ((codewords[i / 8] >> (7 - i % 8)) & 1) != 0);
                    ++i;
                }
            }
        }
    }

    // Mask application is its own inverse, so applying it twice takes it off.
    void applyMask(int mask) {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x)
                if (!isFunction(x, y) && maskCondition(mask, y, x)) set(x, y, !dark(x, y));
    }

    void drawFormat(int mask) {
        // Two level bits followed by three mask bits. The format therefore has to be redrawn
        // whenever the mask changes.
        const int data = formatIndicator(correction_) << 3 | mask;
        int remainder = data;
        // Computes the 10 check bits as a remainder modulo 0x537, one bit per turn.
        for (int i = 0; i < 10; ++i) remainder = (remainder << 1) ^ ((remainder >> 9) * 0x537);
        // The fixed XOR keeps the format from being all light: medium with mask 0 has data 0 and
        // would otherwise yield 15 zero bits.
        const int bits = (data << 10 | remainder) ^ 0x5412;
        const auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };

        // First copy, wrapped around the top-left finder. Row 6 and column 6 are skipped since
        // they belong to the timing patterns.
        for (int i = 0; i <= 5; ++i) setFunction(8, i, bit(i));
        setFunction(8, 7, bit(6));
        setFunction(8, 8, bit(7));
        setFunction(7, 8, bit(8));
        for (int i = 9; i < 15; ++i) setFunction(14 - i, 8, bit(i));

        // Second copy, split between the top-right and bottom-left finders, so the format can be
        // read even if one copy is damaged.
        for (int i = 0; i < 8; ++i) setFunction(size_ - 1 - i, 8, bit(i));
        for (int i = 8; i < 15; ++i) setFunction(8, size_ - 15 + i, bit(i));
        // This module is dark whatever the format bits are.
        setFunction(8, size_ - 8, true);
    }

    const Grid& modules() const { return modules_; }

private:
    void drawFunctionPatterns() {
        for (int i = 0; i < size_; ++i) {
            // Timing patterns go first, because the finders drawn next must overwrite their ends.
            setFunction(6, i, i % 2 == 0);
            setFunction(i, 6, i % 2 == 0);
        }
        drawFinder(3, 3);
        drawFinder(size_ - 4, 3);
        drawFinder(3, size_ - 4);

        const auto centres = alignmentCentres(version_);
        const std::size_t n = centres.size();
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                // These three positions would land on finders. Version 2 has centres 6 and 18,
                // which leaves just (18, 18).
                const bool onFinder = (i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0);
                if (!onFinder) drawAlignment(centres[i], centres[j]);
            }

        drawFormat(0);  // reserves the format areas; the real bits come with the mask
        drawVersion();
    }

    void drawFinder(int cx, int cy) {
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const int x = cx + dx;
                const int y = cy + dy;
                // The light ring at distance 4 separates the finder from the data and partly falls
                // outside the grid, so it is clipped here.
                if (x < 0 || x >= size_ || y < 0 || y >= size_) continue;
                const int distance = std::max(std::abs(dx), std::abs(dy));
                // Distance is measured in square rings: a dark 3 by 3 core, a light ring, a dark
                // ring, then the light separator.
                setFunction(x, y, distance != 2 && distance != 4);
            }
    }

    void drawAlignment(int cx, int cy) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) setFunction(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
    }

    void drawVersion() {
        if (version_ < 7) return;
        int remainder = version_;
        // Leaves 12 check bits, so the version and its remainder make the 18 bits written below.
        for (int i = 0; i < 12; ++i) remainder = (remainder << 1) ^ ((remainder >> 11) * 0x1F25);
        const int bits = version_ << 12 | remainder;
        for (int i = 0; i < 18; ++i) {
            const bool bit = ((bits >> i) & 1) != 0;
            // The bits fill a block 3 wide and 6 high beside the top-right finder; swapping the
            // coordinates gives the mirrored copy above the bottom-left one.
            const int a = size_ - 11 + i % 3;
            const int b = i / 3;
            setFunction(a, b, bit);
            setFunction(b, a, bit);
        }
    }

    bool dark(int x, int y) const { return modules_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }
    bool isFunction(int x, int y) const { return function_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }
    void set(int x, int y, bool value) { modules_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = value; }
    void setFunction(int x, int y, bool value) {
        set(x, y, value);
        function_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
    }

    // The constructor depends on this order: size_ must be set before the grids are sized, and
    // function_ starts as a copy of the still all-light modules_.
    int version_;
    int size_;
    QRMatrix::Correction correction_;
    Grid modules_;
    Grid function_;
};

int smallestVersion(std::size_t byteCount, QRMatrix::Correction c) {
    for (int version = kMinVersion; version <= kMaxVersion; ++version) {
        const std::size_t neededBits = 4 + (version <= 9 ? 8 : 16) + byteCount * 8;
        const int countBits = version <= 9 ? 8 : 16;
        // The count has to fit its field of 8 or 16 bits. This also rejects sizes so large that
        // byteCount * 8 would wrap, before neededBits is used.
        if (byteCount >= (std::size_t{1} << countBits)) continue;
        // Version 1 at low has 19 * 8 = 152 bits. 17 bytes need 4 + 8 + 136 = 148 and fit; 18
        // bytes need 156 and move on to version 2.
        if (neededBits <= static_cast<std::size_t>(dataCodewords(version, c)) * 8) return version;
    }
    // Zero is free to mean "does not fit" because versions start at 1.
    return 0;
}

// Builds the grid with data placed and no mask, ready for the mask choice.
std::optional<Builder> unmasked(std::span<const std::uint8_t> bytes, QRMatrix::Correction c) {
    const int version = smallestVersion(bytes.size(), c);
    if (version == 0) return std::nullopt;
    const auto data = dataCodewordsFor(bytes, version, dataCodewords(version, c));
    Builder builder(version, c);
    builder.placeCodewords(interleaveWithEcc(data, version, c));
    return builder;
}

// Tries each mask on the one grid and takes it off again. The data ends up unmasked, but the
// format of mask 7 stays drawn, so a caller that uses the grid must draw its own format.
std::array<int, 8> penaltiesOf(Builder& builder) {
    std::array<int, 8> scores{};
    for (int mask = 0; mask < 8; ++mask) {
        builder.applyMask(mask);
        // Drawn before scoring because the format modules count towards the penalty too.
        builder.drawFormat(mask);
        scores[static_cast<std::size_t>(mask)] = QRMatrix::penalty(builder.modules());
        builder.applyMask(mask);
    }
    return scores;
}

// Penalty parts 1 and 2 for one line (a row or a column).
int linePenalty(const std::vector<bool>& line) {
    int score = 0;
    const std::size_t n = line.size();
    for (std::size_t start = 0; start < n;) {
        std::size_t end = start;
        while (end < n && line[end] == line[start]) ++end;
        // A run of 5 costs 3 points and each further module one more, so a run of 7 costs 5.
        if (end - start >= 5) score += static_cast<int>(end - start) - 2;
        start = end;
    }
    static constexpr bool kFinder[11] = {true, false, true, true, true, false, true, false, false, false, false};
    // Four light modules pad each end, as the quiet zone would.
    const auto at = [&line, n](std::ptrdiff_t i) {
        return i >= 0 && static_cast<std::size_t>(i) < n && line[static_cast<std::size_t>(i)];
    };
    // Windows of 11 modules start up to 4 before the line and end up to 4 after it. For 21
    // modules, first goes from -4 to 14.
    for (std::ptrdiff_t first = -4; first + 11 <= static_cast<std::ptrdiff_t>(n) + 4; ++first) {
        bool forward = true;
        bool backward = true;
        for (int k = 0; k < 11 && (forward || backward); ++k) {
            const bool m = at(first + k);
            forward = forward && m == kFinder[k];
            backward = backward && m == kFinder[10 - k];
        }
        // The pattern is not symmetric, so a window matches in one direction at most. A finder
        // shape with four light modules on both sides is hit by two windows and costs 80.
        if (forward || backward) score += 40;
    }
    return score;
}

}  // namespace

std::optional<QRMatrix::Correction> QRMatrix::correction(int raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<Correction>(raw);
}

std::optional<QRMatrix> QRMatrix::fromBytes(std::span<const std::uint8_t> bytes, Correction correction) {
    auto builder = unmasked(bytes, correction);
    if (!builder) return std::nullopt;
    const auto scores = penaltiesOf(*builder);
    // min_element gives the first of equal scores: the lower mask wins a tie.
    const int best = static_cast<int>(std::min_element(scores.begin(), scores.end()) - scores.begin());
    // Puts the chosen mask back on and replaces the format left over from scoring.
    builder->applyMask(best);
    builder->drawFormat(best);

    QRMatrix matrix;
    matrix.modules = builder->modules();
    matrix.size = static_cast<int>(matrix.modules.size());
    matrix.version = (matrix.size - 17) / 4;
    matrix.mask = best;
    return matrix;
}

// The bytes go in unchanged, with no marker for their character set.
std::optional<QRMatrix> QRMatrix::fromText(std::string_view text, Correction correction) {
    return fromBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), correction);
}

std::optional<std::array<int, 8>> QRMatrix::maskPenalties(std::span<const std::uint8_t> bytes, Correction correction) {
    auto builder = unmasked(bytes, correction);
    if (!builder) return std::nullopt;
    return penaltiesOf(*builder);
}

// Anything outside the grid counts as light, which terminalLines relies on for its quiet zone.
bool QRMatrix::isDark(int x, int y) const {
    if (x < 0 || y < 0 || y >= static_cast<int>(modules.size())) return false;
    const auto& row = modules[static_cast<std::size_t>(y)];
    return x < static_cast<int>(row.size()) && row[static_cast<std::size_t>(x)];
}

// Expects a square grid, since columns are read with the row count.
int QRMatrix::penalty(const Grid& grid) {
    const std::size_t n = grid.size();
    int score = 0;
    std::vector<bool> column(n);
    for (std::size_t i = 0; i < n; ++i) {
        score += linePenalty(grid[i]);
        for (std::size_t r = 0; r < n; ++r) column[r] = grid[r][i];
        score += linePenalty(column);
    }
    for (std::size_t y = 0; y + 1 < n; ++y)
        for (std::size_t x = 0; x + 1 < n; ++x) {
            // Squares may overlap, so a solid 3 by 3 area counts four times and costs 12.
            const bool c = grid[y][x];
            if (c == grid[y][x + 1] && c == grid[y + 1][x] && c == grid[y + 1][x + 1]) score += 3;
        }
    long dark = 0;
    for (const auto& row : grid) dark += std::count(row.begin(), row.end(), true);
    const long total = static_cast<long>(n * n);
    if (total > 0) {
        // Costs 10 for each full 5 percent step away from half dark, with an exact step counted as
        // the one below. With 265 dark of 441: (890 + 440) / 441 - 1 = 2, so 20 points.
        const long k = (std::labs(20 * dark - 10 * total) + total - 1) / total - 1;
        score += static_cast<int>(10 * k);
    }
    return score;
}

std::vector<std::string> QRMatrix::terminalLines(int quiet, bool color) const {
    quiet = std::max(quiet, 0);
    std::vector<std::string> lines;
    // Each text line covers two module rows through half-block characters. Version 1 with a quiet
    // zone of 4 has 29 rows, so 15 lines, the last with nothing in its lower half.
    for (int top = -quiet; top < size + quiet; top += 2) {
        // Sets black on bright white, so dark modules look dark whatever the terminal's own
        // colours. Without colour they take the terminal's text colour.
        std::string line = color ? "\x1b[30;107m" : "";
        for (int x = -quiet; x < size + quiet; ++x) {
            const bool upper = isDark(x, top);
            const bool lower = top + 1 < size + quiet && isDark(x, top + 1);
            if (upper && lower) line += "\u2588";
            else if (upper) line += "\u2580";
            else if (lower) line += "\u2584";
            else line += ' ';
        }
        if (color) line += "\x1b[0m";
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace tolvan

std::size_t std::hash<tolvan::QRMatrix>::operator()(const tolvan::QRMatrix& matrix) const noexcept {
    std::size_t seed = 0;
    // Each value is mixed with the seed so far, so the order of the fields and rows affects the
    // hash.
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<int>{}(matrix.version));
    mix(std::hash<int>{}(matrix.size));
    mix(std::hash<int>{}(matrix.mask));
    for (const auto& row : matrix.modules) mix(std::hash<std::vector<bool>>{}(row));
    return seed;
}
