#pragma once
// The format git's "show" is run with for one commit in full, and the reader
// that joins its answer with the commit's changed files. Pure; any thread.

#include <optional>
#include <string_view>

#include "TolvanCore/git/log/GitCommitDetail.h"

namespace tolvan {

struct GitShowFormat {
    // The log fields and then the message body (%b).
    static constexpr std::string_view format = "--format=%H%x1f%h%x1f%an%x1f%ae%x1f%aI%x1f%s%x1f%P%x1f%b%x1e";

    // `nameStatus` is "git show --name-status -z" run with `format`,
    // `numstat` is "git show --numstat -z --format=" of the same commit.
    // None when the first holds no record separator or its header does not
    // have exactly eight fields; the file lists never make it fail.
    static std::optional<GitCommitDetail> parse(std::string_view nameStatus, std::string_view numstat);
};

}  // namespace tolvan
