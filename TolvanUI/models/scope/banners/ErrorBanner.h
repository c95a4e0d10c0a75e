#pragma once
// The error banner: a new id for every banner shown, its sentence, the
// details behind it and the folder a failed checkout lies in. Plain value;
// any thread.

#include <optional>
#include <string>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

struct ErrorBanner {
    Uuid id;
    std::string sentence;
    std::optional<std::string> details;
    std::optional<std::string> terminalPath;
    bool operator==(const ErrorBanner&) const = default;
};

}  // namespace tolvan::ui
