/*
 * Both parsers first check the whole text against a small grammar by hand, then let
 * std::from_chars compute the value. Anything left over after the number makes the result empty,
 * so "12 " and "1x" give nothing. No state is kept and no locale is consulted.
 */
#include "TolvanCore/text/PlainNumber.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace tolvan {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the index of the first non-digit from i on, or the text's size. Callers compare it with
// where they began to learn how many digits there were.
std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i])) ++i;
    return i;
}

}  // namespace

std::optional<std::int64_t> parsePlainInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // With one sign already removed, this turns away a lone "-" and a doubled sign such as "+-5".
    if (text.empty() || skipDigits(text, 0) != text.size()) return std::nullopt;
    // Parsed as unsigned so that the most negative value fits too.
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr std::uint64_t kMax = static_cast<std::uint64_t>(INT64_MAX);
    if (negative) {
        if (magnitude > kMax + 1) return std::nullopt;
        // 2^63 does not fit a positive int64, so casting and then negating it would overflow.
        // "-9223372036854775808" therefore gets INT64_MIN directly.
        return magnitude == kMax + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kMax) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

std::optional<double> parsePlainDecimal(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t intStart = i;
    i = skipDigits(text, i);
    // Digits on both sides of the point are added up, so "5." and ".5" pass while "." and "+"
    // fail.
    std::size_t digits = i - intStart;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracStart = ++i;
        i = skipDigits(text, i);
        digits += i - fracStart;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t expStart = i;
        i = skipDigits(text, i);
        if (i == expStart) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    // from_chars takes no leading "+"; the grammar above already holds.
    std::string_view body = text;
    // front() is valid here because at least one digit was found above.
    if (body.front() == '+') body.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too small is zero, which is what such a literal means; too large
        // has no value. (strtod is not used: it follows the C locale's
        // decimal point.)
        const bool tiny = body.find("e-") != std::string_view::npos || body.find("E-") != std::string_view::npos;
        if (!tiny) return std::nullopt;
        // The sign survives: "-1e-999" gives -0.0.
        return body.front() == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace tolvan
