#pragma once
// Where a table page starts: first, last, after or before a row's key, or at
// a row offset. A page answers its neighbours' positions, and a front end
// hands them back unchanged. On the wire an object keyed by "kind".

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct BrowsePosition {
    // The primary-key values of a row, in key column order; NULL is the empty text.
    struct After {
        std::vector<std::string> key;
        bool operator==(const After&) const = default;
    };
    struct Before {
        std::vector<std::string> key;
        bool operator==(const Before&) const = default;
    };
    struct Offset {
        std::int64_t offset = 0;
        bool operator==(const Offset&) const = default;
    };
    struct First {
        bool operator==(const First&) const = default;
    };
    struct Last {
        bool operator==(const Last&) const = default;
    };

    std::variant<After, Before, Offset, First, Last> value = First{};

    static BrowsePosition first() { return {First{}}; }
    static BrowsePosition last() { return {Last{}}; }
    static BrowsePosition after(std::vector<std::string> key) { return {After{std::move(key)}}; }
    static BrowsePosition before(std::vector<std::string> key) { return {Before{std::move(key)}}; }
    static BrowsePosition at(std::int64_t offset) { return {Offset{offset}}; }

    bool operator==(const BrowsePosition&) const = default;
};

void to_json(nlohmann::json& j, const BrowsePosition& v);
void from_json(const nlohmann::json& j, BrowsePosition& v);

}  // namespace tolvan
