#pragma once
// The format git's "log" is run with for commit lists, and the reader of its
// output: one record per commit, fields separated by 0x1F and records ended
// by 0x1E, so no subject or name can break a record. Pure; any thread.

#include <string_view>
#include <vector>

#include "TolvanCore/git/GitCommit.h"

namespace tolvan {

struct GitLogFormat {
    // Hash, short hash, author name, author e-mail, author date (strict ISO
    // 8601), subject, parent hashes.
    static constexpr std::string_view format = "--format=%H%x1f%h%x1f%an%x1f%ae%x1f%aI%x1f%s%x1f%P%x1e";

    // The commits in output order. Never fails: a record without exactly
    // seven fields is left out and the others are kept.
    static std::vector<GitCommit> parse(std::string_view output);
};

}  // namespace tolvan
