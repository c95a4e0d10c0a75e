#pragma once
// A discard that waits for the user's confirmation: the checkout, the
// discard request, the words that name what is lost (none for a single
// file) and how many of the paths are new files, which the question
// mentions since those are deleted. Plain value; any thread.

#include <cstdint>
#include <optional>
#include <string>

#include "TolvanCore/gitactions/GitStageRequest.h"

namespace tolvan::ui {

struct PendingDiscard {
    std::string checkout;
    GitStageRequest request;  // command discard, whole paths
    std::optional<std::string> named;
    std::int64_t newFiles = 0;
    bool operator==(const PendingDiscard&) const = default;
};

}  // namespace tolvan::ui
