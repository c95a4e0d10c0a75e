#pragma once
// Whether a file's text still holds a conflict block that git wrote: an
// opening line of seven "<" (alone or followed by a space and a label) and,
// somewhere after it, a closing line of seven ">". The "=======" separator is
// not needed, and a lone marker of either kind is not a block. Pure.

#include <string_view>

namespace tolvan {

bool hasConflictMarkers(std::string_view text);

}  // namespace tolvan
