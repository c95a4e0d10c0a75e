#pragma once
// Slugs: the ids of projects, repositories and connections, which also name
// files and appear in request paths. Pure; thread-safe.

#include <string>
#include <string_view>

namespace tolvan {

// Lower-cases the text, turns every character that is neither a letter nor a
// number (any script) into "-", and joins the non-empty pieces with "-".
std::string slugify(std::string_view text);

// Not empty and equal to its own slug; such a text never holds "/", "." or
// white space, so it is safe as a file name.
bool isValidSlug(std::string_view text);

}  // namespace tolvan
