#pragma once
// The file mask of find in files: comma-separated path patterns, those
// starting with "!" exclude. Patterns use "*" (any run of bytes, "/"
// included) and "?" (one byte) and compare case-insensitively. Pure value,
// shared read-only by the search workers.

#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

struct FileMask {
    std::vector<std::string> include;
    std::vector<std::string> exclude;

    // Never fails: pieces empty after trimming are ignored.
    static FileMask parse(std::string_view mask);

    // A root-relative path: refused when an exclusion matches, else allowed
    // when there are no inclusions or one matches.
    bool allows(std::string_view path) const;

    // One pattern against one path: "name/" names a folder at any depth, a
    // pattern with "/" matches the whole path, any other the file name.
    static bool patternMatches(std::string_view pattern, std::string_view path);
    // Whole-subject wildcard match on lower-cased UTF-8 bytes.
    static bool wildcardMatches(std::string_view pattern, std::string_view subject);

    bool operator==(const FileMask&) const = default;
};

}  // namespace tolvan
