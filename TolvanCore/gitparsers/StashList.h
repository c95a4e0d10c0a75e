#pragma once
// Reading what git prints about stashes: the list (one line per stash,
// fields split by 0x1F: position, subject, committer date, hash), the full
// hash a stash action must carry, and the id git names in its "Dropped"
// line. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/git/GitStash.h"

namespace tolvan {

struct StashList {
    // The lines of `text` in order; lines that are not a stash are skipped.
    static std::vector<GitStash> parse(std::string_view text);
    // One line: at least position, subject and date; the position must be
    // "...{n}" with a decimal n. An empty or missing fourth field is no hash.
    static std::optional<GitStash> parseLine(std::string_view line);
    // Exactly 40 or 64 characters of 0-9 and a-f (upper case refused).
    static bool isFullHash(std::string_view text);
    // The id in the first line of `tail` that starts with "Dropped " and
    // ends its last parenthesised group with hexadecimal digits (any case).
    static std::optional<std::string> droppedStashID(std::string_view tail);
};

}  // namespace tolvan
