/*
 * Slugifies a name, then probes the ids already taken, so forProject and forFolder differ only in
 * the fallback word they pass to unique.
 */
#include "TolvanUI/models/projects/MemberIds.h"

#include <algorithm>

#include "TolvanCore/text/Slug.h"

namespace tolvan::ui::MemberIds {

std::string unique(std::string_view base, std::string_view fallback, const std::vector<std::string>& taken) {
    const std::string root(base.empty() ? fallback : base);
    const auto isTaken = [&](const std::string& id) {
        return std::find(taken.begin(), taken.end(), id) != taken.end();
    };
    if (!isTaken(root)) return root;
    // Each candidate is built from root, not from the last try: with "a" and "a-2" taken, n = 3
    // gives "a-3".
    for (int n = 2;; ++n) {
        std::string candidate = root + "-" + std::to_string(n);
        if (!isTaken(candidate)) return candidate;
    }
}

std::string forProject(std::string_view name, const std::vector<std::string>& taken) {
    return unique(slugify(name), "project", taken);
}

std::string forFolder(std::string_view name, const std::vector<std::string>& taken) {
    return unique(slugify(name), "folder", taken);
}

}  // namespace tolvan::ui::MemberIds
