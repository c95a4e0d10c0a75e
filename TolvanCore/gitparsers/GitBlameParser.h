#pragma once
// Reads "git blame --porcelain" into runs of consecutive lines that come from
// one commit. Pure; any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "TolvanCore/gitdiff/GitBlame.h"

namespace tolvan {

struct GitBlameParser {
    // What the key lines say of one commit; kept per hash for one call.
    struct Info {
        std::string author;
        double time = 0;  // seconds since 1970
        std::string summary;
    };

    // `ref` and `path` are the caller's. At most `limit` file lines are
    // taken; `truncated` tells when more came. Never fails: lines of another
    // shape are passed over.
    static GitBlame parse(std::string_view output, std::string ref, std::string path, std::int64_t limit);

    // A moment as "2024-05-01T09:30:00Z": UTC, whole seconds (rounded down).
    static std::string formatTime(double secondsSince1970);
};

}  // namespace tolvan
