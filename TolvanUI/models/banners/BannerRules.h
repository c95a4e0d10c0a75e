#pragma once
// What the banner column shows: whether the information banner's button
// belongs to its text, whether a new error banner opens with its details,
// and the texts of its buttons. Pure; any thread.

#include <optional>

#include <QString>

namespace tolvan::ui {

struct BannerAction;

class BannerRules {
public:
    static constexpr int kTimeoutMs = 6000;
    static constexpr int kDetailsMaxHeight = 180;

    // The action belongs to the banner only while its message is the banner's text.
    static bool actionCounts(const std::optional<QString>& banner, const std::optional<BannerAction>& action);
    // A new error banner opens expanded when TOLVAN_DEMO_ERROR_DETAILS is
    // present (an empty value too) and it has details.
    static bool startsExpanded(bool demoDetailsPresent, bool hasDetails);
    static bool demoDetailsPresent();
    static QString detailsButtonTitle(bool expanded);
};

}  // namespace tolvan::ui
