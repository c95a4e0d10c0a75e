#pragma once
// A card that lists the changed files of one checkout and may have one of
// them selected (the changes card): what Copy Path of the active card reads.
// GUI thread only.

#include <optional>
#include <string>

namespace tolvan::ui {

class SelectsChangedFile {
public:
    virtual ~SelectsChangedFile() = default;
    // The checkout (repository or worktree id) the card shows.
    virtual std::string checkoutId() const = 0;
    // The selected file, within the checkout; none when no file is selected.
    virtual std::optional<std::string> selectedPath() const = 0;
};

}  // namespace tolvan::ui
