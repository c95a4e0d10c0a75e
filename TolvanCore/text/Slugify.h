#pragma once
// Slugs: the ids of projects, connections and worktrees. A slug is lower
// case, letters and numbers of any script in runs joined by single "-", so it
// can never hold "/", "." or white space and is safe as a file name.

#include <string>
#include <string_view>

namespace tolvan {

// Lower-cases, turns every character that is neither a letter nor a number
// into "-", and joins the non-empty pieces with "-". May give the empty text.
std::string slugify(std::string_view text);

// Not empty and equal to its own slug.
bool isSlug(std::string_view text);

}  // namespace tolvan
