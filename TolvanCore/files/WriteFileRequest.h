#pragma once
// The body of a file write. An existing file is overwritten only when
// `ifMatch` equals the etag of the file now on disk, so a writer never
// silently replaces a version it has not seen.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct WriteFileRequest {
    std::string path;  // relative to the root
    std::string text;  // the complete new content
    std::optional<std::string> ifMatch;
    bool create = false;  // the write may make a missing file

    bool operator==(const WriteFileRequest&) const = default;
};

void to_json(nlohmann::json& j, const WriteFileRequest& v);
void from_json(const nlohmann::json& j, WriteFileRequest& v);

}  // namespace tolvan
