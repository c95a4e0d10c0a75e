#pragma once
// The folders that search leaves out unless a scope includes them: dependency
// folders, caches and build output, each with the files that confirm its
// ecosystem and the name shown to the user. Built once, on first use; any
// thread.

#include <string>
#include <vector>

namespace tolvan {

struct SearchDefault {
    std::string pattern;  // a folder name, or a short path such as "var/cache"
    // Files whose presence in the folder holding the match confirms the
    // ecosystem; empty: skipped at any depth without a check. A marker that
    // begins with "*" is a file-name ending ("*.csproj").
    std::vector<std::string> markers;
    std::string label;  // the tool or ecosystem, shown as the skip's label

    bool operator==(const SearchDefault&) const = default;
};

namespace SearchDefaults {

// The fixed, ordered list. Where rows share a pattern, the first whose
// markers are present gives the label, so the order matters.
const std::vector<SearchDefault>& all();

}  // namespace SearchDefaults

}  // namespace tolvan
