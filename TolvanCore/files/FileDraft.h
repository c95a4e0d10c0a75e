#pragma once
// The unsaved text of a file card, with the version of the file it started from.

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct FileDraft {
    // A draft longer than this many UTF-8 bytes is not kept in a card body.
    static constexpr std::size_t kMaxBytes = 1'000'000;

    std::string text;
    std::optional<std::string> base;  // entity tag of the file contents the edit started from
    bool operator==(const FileDraft&) const = default;
};

void to_json(nlohmann::json& j, const FileDraft& v);
void from_json(const nlohmann::json& j, FileDraft& v);

}  // namespace tolvan
