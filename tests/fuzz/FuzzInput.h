#pragma once
// Carves one fuzz input into the pieces a harness needs: a few choice bytes
// from the front, then texts split where the input says. Splitting at a
// separator byte keeps the pieces easy to write by hand in a seed file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : rest_(size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size)) {}

    // The next byte, 0 when none is left.
    std::uint8_t takeByte() {
        if (rest_.empty()) return 0;
        const auto byte = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return byte;
    }

    // The text up to the next `separator` (which is dropped), or all the rest.
    std::string_view takeUntil(char separator) {
        const std::size_t at = rest_.find(separator);
        const std::string_view piece = rest_.substr(0, at);
        rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
        return piece;
    }

    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

// UTF-16 units from byte pairs, so lone surrogates and every other unit the
// editor may hold reach the parsers; an odd last byte is its own unit.
inline std::u16string utf16Units(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const unsigned high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        units.push_back(static_cast<char16_t>(low | (high << 8)));
    }
    return units;
}

// The bytes as UTF-16 the way an editor would hold Latin text: one unit per
// byte. Keeps seeds readable while the caret still lands anywhere.
inline std::u16string widened(std::string_view bytes) { return std::u16string(bytes.begin(), bytes.end()); }

}  // namespace tolvan::fuzz
