#pragma once
// How an area tells the user what happened: a box error (worded, with the
// folder of the checkout it concerns), an error sentence of its own, or the
// information banner and its button. GUI thread only.

#include <optional>
#include <string>

#include <QString>

#include "TolvanUI/models/scope/BannerAction.h"

namespace tolvan {
struct APIError;
}  // namespace tolvan

namespace tolvan::ui {

class Reporter {
public:
    Reporter() = default;
    Reporter(const Reporter&) = delete;
    Reporter& operator=(const Reporter&) = delete;

    // A cancelled call shows nothing.
    virtual void report(const APIError& error, const std::optional<std::string>& checkout = std::nullopt) = 0;
    virtual void showErrorBanner(const std::string& sentence, const std::optional<std::string>& details,
                                 const std::optional<std::string>& checkout = std::nullopt) = 0;
    virtual void setBanner(const std::optional<QString>& text) = 0;
    virtual void setBannerAction(std::optional<BannerAction> action) = 0;

protected:
    ~Reporter() = default;
};

}  // namespace tolvan::ui
