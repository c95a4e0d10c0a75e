#pragma once
// Reads the output of "git status --porcelain=v2 -z --branch
// --untracked-files=all" into a GitStatus. Records end at NUL, so paths
// arrive raw and are kept byte for byte: a name that is not UTF-8 stays the
// name git knows. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "TolvanCore/git/status/GitStatus.h"

namespace tolvan {

struct GitStatusParser {
    // Never fails: a header or record of another shape is skipped and the
    // rest is kept. `operation` and `localDriversOff` are left for the caller.
    static GitStatus parse(std::string_view output);
};

// The same reading, fed in pieces as git writes them, so a long status is
// read while git is still writing it. Pieces may end anywhere; finish gives
// what parse gives for all the pieces joined.
class GitStatusReader {
public:
    void feed(std::string_view piece);
    GitStatus finish();

private:
    void item(std::string_view item);

    GitStatus status_;
    std::string partial_;                    // an item whose NUL has not come yet
    std::optional<GitStatusEntry> renamed_;  // a rename or copy waiting for its old path
};

}  // namespace tolvan
