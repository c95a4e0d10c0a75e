#pragma once
// The answer of a file write: the version now on disk.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct WriteFileResult {
    std::string etag;
    std::int64_t size = 0;
    std::optional<Timestamp> modified;

    bool operator==(const WriteFileResult&) const = default;
};

void to_json(nlohmann::json& j, const WriteFileResult& v);
void from_json(const nlohmann::json& j, WriteFileResult& v);

}  // namespace tolvan
