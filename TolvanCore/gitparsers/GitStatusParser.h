#pragma once
// Reads the output of "git status --porcelain=v2 -z --branch
// --untracked-files=all" into a GitStatus. Records end at NUL, so paths
// arrive raw and are kept byte for byte: a name that is not UTF-8 stays the
// name git knows. Pure; any thread.

#include <string_view>

#include "TolvanCore/git/GitStatus.h"

namespace tolvan {

struct GitStatusParser {
    // Never fails: a header or record of another shape is skipped and the
    // rest is kept. `operation` and `localDriversOff` are left for the caller.
    static GitStatus parse(std::string_view output);
};

}  // namespace tolvan
