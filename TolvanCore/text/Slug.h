#pragma once
// Slugs: the ids of projects, repositories and connections, which also name
// files and appear in request paths. Pure; thread-safe.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan {

// The longest slug in UTF-8 bytes. A slug names files with a few bytes more
// around it (".<slug>.json.XXXXXX" while one is written), and a file name
// holds at most 255 bytes: bytes, not characters, are what must fit.
inline constexpr std::size_t kMaxSlugBytes = 100;

// Lower-cases the text, turns every character that is neither a letter nor a
// number (any script) into "-", and joins the non-empty pieces with "-".
std::string slugify(std::string_view text);

// Not empty, at most kMaxSlugBytes long and equal to its own slug; such a
// text never holds "/", "." or white space, so it is safe as a file name.
bool isValidSlug(std::string_view text);

}  // namespace tolvan
