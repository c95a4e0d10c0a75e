#pragma once
// The error banner: a new id for every banner shown, its sentence, the
// details behind it, the folder a failed checkout lies in and, for an error
// about a checkout's state, that state, which takes the banner with it.
// Plain value; any thread.

#include <optional>
#include <string>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/scope/banners/BannerCause.h"

namespace tolvan::ui {

struct ErrorBanner {
    Uuid id;
    std::string sentence;
    std::optional<std::string> details;
    std::optional<std::string> terminalPath;
    std::optional<BannerCause> cause;
    bool operator==(const ErrorBanner&) const = default;
};

}  // namespace tolvan::ui
