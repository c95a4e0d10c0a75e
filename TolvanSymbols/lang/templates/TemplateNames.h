#pragma once
// Text conversions between names written in templates and the files or
// classes they stand for: kebab and snake names to PascalCase, names to
// words and back to kebab case, the component name a framework derives from
// a file's path, and relative path normalisation. Pure functions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::TemplateNames {

// The pieces of `text` between any of `separators`, empty pieces dropped.
std::vector<std::string_view> pieces(std::string_view text, std::string_view separators);
std::string pascalCase(std::string_view text);
std::vector<std::string> words(std::string_view text);
std::string kebabCase(const std::vector<std::string>& words);
// The name of the component file `path` below the last folder named
// `folder`: the words of the folders between, then the file's own words
// (an "index" file adds none), a repeated word at the seam kept once.
std::optional<std::string> componentName(std::string_view path, std::string_view folder, std::string_view ext);
// "." parts dropped, ".." folded where a part is left to fold; never a
// leading "/".
std::string normalizedPath(std::string_view path);

}  // namespace tolvan::TemplateNames
