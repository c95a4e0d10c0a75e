#pragma once
// Numbers written as plain decimal literals, the only numbers the database
// texts this system reads may hold: an optional sign, digits, an optional
// fraction and exponent. "nan", "inf", hexadecimal forms, blanks and a
// thousands separator are no number, so a stray word never turns into a
// value. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvan {

// An optional "+" or "-", then ASCII digits only, within 64 bits.
std::optional<std::int64_t> parsePlainInteger(std::string_view text);

// An optional "+" or "-", digits with an optional "." fraction (at least one
// digit on either side), then an optional exponent ("e" or "E", an optional
// sign, digits). Nothing for a value too large for a double.
std::optional<double> parsePlainDecimal(std::string_view text);

}  // namespace tolvan
