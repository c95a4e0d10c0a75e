#pragma once
// How a file's patch is laid out: one document with both line numbers
// (unified), or an old and a new document side by side (split). Plain value.

#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvan::ui {

enum class PatchLayout { Unified, Split };

// "unified" or "split".
std::string_view patchLayoutName(PatchLayout layout);
std::optional<PatchLayout> patchLayoutFromName(std::string_view name);

}  // namespace tolvan::ui
