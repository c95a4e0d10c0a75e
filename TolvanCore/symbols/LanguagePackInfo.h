#pragma once
// One row of the language pack list, identified by its id.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct LanguagePackInfo {
    std::string id;
    std::string name;
    std::vector<std::string> extensions;
    std::string version;    // the manifest's
    std::int64_t size = 0;  // download bytes: its grammar plus those of the packs it requires
    bool installed = false;
    std::string bundle;                // the manifest's group, one section per group
    std::optional<std::string> error;  // message of the last failed install

    bool operator==(const LanguagePackInfo&) const = default;
};

void to_json(nlohmann::json& j, const LanguagePackInfo& v);
void from_json(const nlohmann::json& j, LanguagePackInfo& v);

}  // namespace tolvan
