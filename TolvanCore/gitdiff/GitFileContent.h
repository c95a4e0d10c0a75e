#pragma once
// A file's text at a ref, commit or pseudo-ref. Plain value.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitFileContent {
    std::string ref;
    std::string path;
    std::optional<std::string> text;  // none when the service gives no text
    std::int64_t size = 0;            // bytes, as git reports them
    bool truncated = false;           // the text was cut at the read's limit

    bool operator==(const GitFileContent&) const = default;
};

void to_json(nlohmann::json& j, const GitFileContent& v);
void from_json(const nlohmann::json& j, GitFileContent& v);

}  // namespace tolvan
