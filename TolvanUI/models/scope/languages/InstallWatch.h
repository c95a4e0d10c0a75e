#pragma once
// An install the window still follows after the box stopped listing it:
// the packs in request order, when the watch (re)started, whether the box
// was seen working (or the packs found installed), and since when it has
// been quiet. Times are the window clock's continuous instants. Plain
// value; any thread.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tolvan::ui {

struct InstallWatch {
    std::vector<std::string> ids;
    bool sawWork = false;
    std::chrono::nanoseconds started{};
    std::optional<std::chrono::nanoseconds> idleSince;
    bool operator==(const InstallWatch&) const = default;
};

}  // namespace tolvan::ui
