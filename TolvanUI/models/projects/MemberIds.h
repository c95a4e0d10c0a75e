#pragma once
// Ids of new projects, repositories, folder roots and connections: the slug
// of a name (or an id as given), made unique against the ids already taken
// by appending "-2", "-3" and so on. A name that gives no slug falls back to a word of its own, so the box
// is never sent an empty id. Pure; any thread.

#include <string>
#include <string_view>
#include <vector>

namespace tolvan::ui::MemberIds {

// `base` when free, else the first free "<base>-<n>" for n = 2, 3, ...;
// an empty base is `fallback`.
std::string unique(std::string_view base, std::string_view fallback, const std::vector<std::string>& taken);

// A new project's id from its name ("project" when the name has no letters
// or digits).
std::string forProject(std::string_view name, const std::vector<std::string>& taken);

// A new repository's or folder root's id from the folder name ("folder" when
// the name has no letters or digits).
std::string forFolder(std::string_view name, const std::vector<std::string>& taken);

}  // namespace tolvan::ui::MemberIds
