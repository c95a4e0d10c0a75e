#pragma once
// A symbol name key prepared for the fuzzy symbol search: the lower-cased
// name, scored with the same rules the file finder applies to paths.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

struct NameKey {
    std::string path;  // the name key itself; named like the finder's candidate field
    std::uint64_t mask = 0;

    NameKey() = default;
    explicit NameKey(std::string key);

    bool operator==(const NameKey&) const = default;
};

struct NameQuery {
    std::string bytes;
    std::uint64_t mask = 0;
};

NameQuery prepareNameQuery(std::string_view text);
// Higher is better; none when the key does not match.
std::optional<std::int64_t> scoreName(const NameQuery& query, const NameKey& key);

}  // namespace tolvan
