#pragma once
// A 128-bit UUID. Written as its 36-character text with upper-case digits;
// read in either case. Plain value; safe to copy between threads.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    static Uuid random();  // version 4, from the system's secure random source
    static std::optional<Uuid> parse(std::string_view text);
    static bool isValid(std::string_view text) { return parse(text).has_value(); }

    std::string text() const;  // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"
    bool isNil() const;

    auto operator<=>(const Uuid&) const = default;
};

void to_json(nlohmann::json& j, const Uuid& v);
void from_json(const nlohmann::json& j, Uuid& v);

}  // namespace tolvan

template <>
struct std::hash<tolvan::Uuid> {
    std::size_t operator()(const tolvan::Uuid& u) const noexcept {
        std::size_t h = 1469598103934665603ull;
        for (auto b : u.bytes) h = (h ^ b) * 1099511628211ull;
        return h;
    }
};
