#pragma once
// A request to render the {{name}} placeholders of a text into SQL with bound
// parameters, and its answer. Plain values.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/db/DBKind.h"

namespace tolvan {

struct RenderSnippetRequest {
    std::string sql;
    std::map<std::string, std::string> values;  // by placeholder name; may be empty
    std::optional<DBKind> kind;                 // chooses bind markers and quoting

    bool operator==(const RenderSnippetRequest&) const = default;
};

void to_json(nlohmann::json& j, const RenderSnippetRequest& v);
void from_json(const nlohmann::json& j, RenderSnippetRequest& v);

}  // namespace tolvan
