#pragma once
// Reads the completion tag a database reports after a statement ("UPDATE 3",
// "INSERT 0 5") and words it for the user. Pure; any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

struct CommandTag {
    // The decimal count that ends the tag; nothing for a tag of one word or
    // one that does not end in a plain integer.
    static std::optional<std::int64_t> rows(std::string_view tag);

    // "3 rows updated", or for a preview "would update 3 rows"; the count is
    // grouped for `locale` (an ICU locale name; empty: the user's locale).
    // A tag with no known command or no count is given as it is ("would run "
    // and the tag for a preview).
    static std::string summary(std::string_view tag, bool preview, std::string_view locale = {});
    // The same words with the count written by `count`, for a caller whose
    // other counts follow a formatter of its own.
    static std::string summary(std::string_view tag, bool preview,
                               const std::function<std::string(std::int64_t)>& count);

    // Whether the tag names a command that only reads: its first word is
    // SELECT, SHOW or EXPLAIN, in any case.
    static bool readsOnly(std::string_view tag);
};

}  // namespace tolvan
