#pragma once
// A grid save: statements run in order in one transaction, as a preview or as
// the apply of the preview named by `apply`.

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/write/WriteStatement.h"

namespace tolvan {

struct WriteRequest {
    std::vector<WriteStatement> statements;
    std::optional<Uuid> apply;
    bool operator==(const WriteRequest&) const = default;
};

void to_json(nlohmann::json& j, const WriteRequest& v);
void from_json(const nlohmann::json& j, WriteRequest& v);

}  // namespace tolvan
