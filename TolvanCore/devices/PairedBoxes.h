#pragma once
// The boxes a device is paired with, in the order they were added, and the
// one it uses now. Plain value; nothing keeps `current` pointing at a box of
// the list or the ids unique, and the lookups below say how they read such a
// list.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/devices/PairedBox.h"

namespace tolvan {

struct PairedBoxes {
    std::vector<PairedBox> boxes;        // in the order added; a replaced box keeps its place
    std::optional<std::string> current;  // id of the box in use

    // The first box whose id equals `current`; nothing when there is none.
    std::optional<PairedBox> currentBox() const;
    // The first box with this id.
    std::optional<PairedBox> box(std::string_view id) const;
    // The box an address stands for. With a pin: the first box with that pin,
    // whatever its url (a box keeps its key when its address changes).
    // Without: the first unpinned box with exactly that url text.
    std::optional<PairedBox> box(std::string_view url, const std::optional<std::string>& pin) const;

    // Replaces the first box with the same id in place, or appends the box.
    void save(const PairedBox& box);
    // Removes every box with this id; clears `current` when it was that id.
    void remove(std::string_view id);

    // The boxes by title in the order a file browser uses; equal titles keep
    // their list order.
    std::vector<PairedBox> sortedBoxes() const;

    bool operator==(const PairedBoxes& other) const;
};

// "boxes" is required (and always written); "current" may be missing or null.
void to_json(nlohmann::json& j, const PairedBoxes& v);
void from_json(const nlohmann::json& j, PairedBoxes& v);

}  // namespace tolvan

template <>
struct std::hash<tolvan::PairedBoxes> {
    std::size_t operator()(const tolvan::PairedBoxes& list) const noexcept;
};
