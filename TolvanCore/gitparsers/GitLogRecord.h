#pragma once
// The record reading shared by the log and the show format: newlines before
// a record and fields split at 0x1F. Internal to the parsers.

#include <array>
#include <string_view>

namespace tolvan::gitLog {

// `text` without the newline characters at its start: LF, VT, FF, CR, NEL,
// LS and PS.
std::string_view dropLeadingNewlines(std::string_view text);

// Splits at every 0x1F, empty fields kept; true only when there are exactly
// N fields.
template <std::size_t N>
bool splitUnits(std::string_view record, std::array<std::string_view, N>& fields) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t us = record.find('\x1f', start);
        if (i + 1 == N) {
            if (us != std::string_view::npos) return false;
            fields[i] = record.substr(start);
            return true;
        }
        if (us == std::string_view::npos) return false;
        fields[i] = record.substr(start, us - start);
        start = us + 1;
    }
    return false;
}

}  // namespace tolvan::gitLog
