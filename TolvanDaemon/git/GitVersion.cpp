/*
 * Finds the first version-like span in a text, turns it into three numbers and words the complaint
 * when they are too low. parse lets firstVersionText settle the span's shape first, so its own
 * loop only has to split at dots and convert.
 */
#include "TolvanDaemon/git/GitVersion.h"

#include <charconv>
#include <vector>

namespace tolvan {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitsEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && isDigit(text[from])) ++from;
    return from;
}

// Where "[0-9]+\.[0-9]+(\.[0-9]+)?" first matches, as (start, end).
std::optional<std::pair<std::size_t, std::size_t>> firstVersionText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isDigit(text[i])) continue;
        const std::size_t dot = digitsEnd(text, i);
        // The length test comes first, so text[dot] and text[dot + 1] are never read past the end.
        if (dot + 1 >= text.size() || text[dot] != '.' || !isDigit(text[dot + 1])) {
            i = dot;  // every start inside this run of digits fails the same way
            continue;
        }
        std::size_t end = digitsEnd(text, dot + 1);
        // A dot counts only with a digit behind it: "git version 2.39.2.windows.1" gives the span
        // 12 to 18, "2.39.2".
        if (end + 1 < text.size() && text[end] == '.' && isDigit(text[end + 1])) end = digitsEnd(text, end + 1);
        return std::pair{i, end};
    }
    return std::nullopt;
}

}  // namespace

std::string GitVersion::text() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::optional<GitVersion> GitVersion::parse(std::string_view text) {
    const auto found = firstVersionText(text);
    if (!found) return std::nullopt;
    const std::string_view match = text.substr(found->first, found->second - found->first);
    std::vector<std::int64_t> numbers;
    std::size_t start = 0;
    while (start <= match.size()) {
        std::size_t dot = match.find('.', start);
        if (dot == std::string_view::npos) dot = match.size();
        std::int64_t value = 0;
        const auto [ptr, ec] = std::from_chars(match.data() + start, match.data() + dot, value);
        // A number past 64 bits makes from_chars report an error and is not added; if one of only
        // two is lost, parse returns none.
        if (ec == std::errc() && ptr == match.data() + dot) numbers.push_back(value);
        start = dot + 1;
    }
    if (numbers.size() < 2) return std::nullopt;
    return GitVersion{numbers[0], numbers[1], numbers.size() > 2 ? numbers[2] : 0};
}

std::optional<std::string> GitVersion::problem(const std::optional<GitVersion>& found) {
    if (!found) return std::string("tolvanbox needs git 2.31 or newer, found none (`git --version` failed)");
    // Fields compare in declaration order, major first: 3.0.0 and 2.31.0 pass, 2.30.9 does not.
    if (*found >= GitVersion{2, kMinimumMinor, 0}) return std::nullopt;
    return "tolvanbox needs git 2.31 or newer, found " + found->text();
}

}  // namespace tolvan
