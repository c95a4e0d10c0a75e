#pragma once
// An offer to install packs for one root. Its id names the root and the
// offered packs (sorted), so declining it holds only for exactly those packs.
// Plain value; any thread.

#include <string>
#include <vector>

#include "TolvanCore/files/FileRoot.h"

namespace tolvan::ui {

struct PackPrompt {
    FileRoot root;
    std::vector<std::string> ids;

    std::string id() const;
    bool operator==(const PackPrompt&) const = default;
};

}  // namespace tolvan::ui
