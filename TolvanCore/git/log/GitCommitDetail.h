#pragma once
// One commit in full: its log fields, message body, parents and the files it
// changed. Plain value.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/git/log/GitCommit.h"

namespace tolvan {

struct GitCommitDetail {
    GitCommit commit;
    std::string body;  // the message below the subject
    std::vector<std::string> parents;
    std::vector<GitFileChange> files;

    // Sums over the files; a file without a count (binary) adds 0.
    std::int64_t additions() const;
    std::int64_t deletions() const;

    bool operator==(const GitCommitDetail&) const = default;
};

void to_json(nlohmann::json& j, const GitCommitDetail& v);
void from_json(const nlohmann::json& j, GitCommitDetail& v);

}  // namespace tolvan
