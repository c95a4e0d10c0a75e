#pragma once
// One file as the box read it, with the etag of its bytes. A binary or
// too-large file carries no text; a too-large one carries no etag either.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct FileContent {
    // Files above this many bytes are answered as too large and not read.
    static constexpr std::int64_t kMaxBytes = 2'097'152;

    std::string root;
    std::string path;
    std::optional<std::string> text;  // the whole file as UTF-8
    bool binary = false;
    bool tooLarge = false;
    std::int64_t size = 0;
    std::optional<Timestamp> modified;
    std::optional<std::string> etag;  // 64 lower-case hex digits of the SHA-256 of the bytes
    bool gitignored = false;

    bool operator==(const FileContent&) const = default;
};

void to_json(nlohmann::json& j, const FileContent& v);
void from_json(const nlohmann::json& j, FileContent& v);

}  // namespace tolvan
