#pragma once
// A reporter for the tests of a part that tells the user what happened:
// every report, error banner and banner is recorded in order, and the
// banner and its action are kept as the window's banners would show them.
// GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/base/APIError.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui::testing {

class FakeReporter final : public Reporter {
public:
    struct Reported {
        APIError error;
        std::optional<std::string> checkout;
    };
    struct ErrorBanner {
        std::string sentence;
        std::optional<std::string> details;
        std::optional<std::string> checkout;
    };

    void report(const APIError& error, const std::optional<std::string>& checkout = std::nullopt) override {
        reports.push_back({error, checkout});
    }
    void showErrorBanner(const std::string& sentence, const std::optional<std::string>& details,
                         const std::optional<std::string>& checkout = std::nullopt) override {
        errorBanners.push_back({sentence, details, checkout});
    }
    void setBanner(const std::optional<QString>& text) override {
        banner = text;
        banners.push_back(text);
    }
    void setBannerAction(std::optional<BannerAction> action) override { bannerAction = std::move(action); }

    std::vector<Reported> reports;
    std::vector<ErrorBanner> errorBanners;
    // Each setBanner in order; `banner` is the last.
    std::vector<std::optional<QString>> banners;
    std::optional<QString> banner;
    std::optional<BannerAction> bannerAction;
};

}  // namespace tolvan::ui::testing
