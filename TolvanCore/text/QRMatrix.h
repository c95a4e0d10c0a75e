#pragma once
// A QR code symbol (Model 2, byte mode) as a grid of modules, and its drawing
// as terminal text with half blocks. The encoder picks the smallest version
// that holds the input at the caller's error-correction level and the mask of
// lowest penalty. A value type; every function is pure and thread-safe.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

struct QRMatrix {
    // The error-correction level; the raw values are the wire/API numbers,
    // not the 2-bit indicators drawn in the format information.
    enum class Correction { Low = 0, Medium = 1, Quartile = 2, High = 3 };
    static constexpr std::array<Correction, 4> kAllCorrections{Correction::Low, Correction::Medium,
                                                               Correction::Quartile, Correction::High};
    // Nothing for a raw value outside 0 to 3.
    static std::optional<Correction> correction(int raw);

    int version = 0;                         // 1 to 40
    int size = 0;                            // 4 * version + 17
    int mask = 0;                            // 0 to 7
    std::vector<std::vector<bool>> modules;  // rows from the top; true is dark

    bool operator==(const QRMatrix&) const = default;

    // The symbol for the bytes, or nothing when even version 40 cannot hold them.
    static std::optional<QRMatrix> fromBytes(std::span<const std::uint8_t> bytes, Correction correction);
    // The same for the UTF-8 bytes of a text.
    static std::optional<QRMatrix> fromText(std::string_view text, Correction correction);

    // The module in column x and row y; false outside the grid.
    bool isDark(int x, int y) const;

    // The grid with `quiet` light modules on each side, two rows per line
    // ("█", "▀", "▄" or a space per column); with `color`, each line is
    // wrapped in black-on-bright-white terminal colours so the code reads on a
    // dark terminal too.
    std::vector<std::string> terminalLines(int quiet, bool color) const;

    // The penalty score of a grid as the mask choice computes it; exposed so
    // the scoring rules can be checked on small hand-made grids.
    static int penalty(const std::vector<std::vector<bool>>& grid);
    // The penalty of each mask 0 to 7 for the bytes at the level, in mask
    // order; nothing when the bytes do not fit. The chosen mask is the first
    // lowest of these.
    static std::optional<std::array<int, 8>> maskPenalties(std::span<const std::uint8_t> bytes, Correction correction);
};

}  // namespace tolvan

template <>
struct std::hash<tolvan::QRMatrix> {
    std::size_t operator()(const tolvan::QRMatrix& matrix) const noexcept;
};
