/*
 * Decides from path and name alone which ignored files to offer and which to suggest, and converts
 * the records to and from JSON. No file is opened or looked up.
 */
#include "TolvanCore/git/worktrees/GitIgnoredFile.h"

#include <algorithm>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitIgnoredFileFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("size", v.size);
    field("suggested", v.suggested);
};

}  // namespace

bool GitIgnoredFile::isSuggested(std::string_view name) {
    return name.starts_with(".env") || name.ends_with(".local") || name.find(".local.") != std::string_view::npos;
}

bool GitIgnoredFile::isOffered(std::string_view path) {
    std::string_view name;
    std::size_t parts = 0;
    std::size_t start = 0;
    // Empty pieces are skipped, so doubled or trailing slashes do not count as folders.
    // "config/.env.local" gives two parts and the name ".env.local", which is offered;
    // "build/out.o" is not.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) {
            name = path.substr(start, end - start);
            ++parts;
        }
        start = end + 1;
    }
    // The name is tested before the depth, so .DS_Store is refused in every folder.
    if (parts == 0 || name == ".DS_Store") return false;
    return parts == 1 || isSuggested(name);
}

void to_json(nlohmann::json& j, const GitIgnoredFile& v) { encodeRecord(j, v, kGitIgnoredFileFields); }
void from_json(const nlohmann::json& j, GitIgnoredFile& v) {
    decodeRecord(j, v, kGitIgnoredFileFields, "GitIgnoredFile");
}

}  // namespace tolvan
