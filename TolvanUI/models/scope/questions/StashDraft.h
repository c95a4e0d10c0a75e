#pragma once
// The stash sheet's draft: the checkout and the message being edited.
// Plain value.

#include <string>

namespace tolvan::ui {

struct StashDraft {
    std::string checkout;
    std::string name;

    std::string id() const { return checkout; }
    bool operator==(const StashDraft&) const = default;
};

}  // namespace tolvan::ui
