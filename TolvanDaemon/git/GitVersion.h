#pragma once
// A git version as major, minor and patch, read from what "git --version"
// prints, and whether it is new enough for the box. Plain value; pure.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

struct GitVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    auto operator<=>(const GitVersion&) const = default;

    // Always three numbers: 2.39 is written "2.39.0".
    std::string text() const;

    // The first "<digits>.<digits>" with an optional ".<digits>" in the
    // text; numbers that do not fit 64 bits are dropped, and fewer than two
    // numbers give none.
    static std::optional<GitVersion> parse(std::string_view text);

    // The sentence that says why the version is not good enough; none from
    // 2.31.0 on.
    static std::optional<std::string> problem(const std::optional<GitVersion>& found);

    static constexpr std::int64_t kMinimumMinor = 31;  // of major 2
};

}  // namespace tolvan
