#pragma once
// The window's banners as the banner column shows them: beside the
// information line, its button and the error banner, dismissing the error
// banner and clearing the line, with the change signals. Implemented by the
// window's Banners; a QObject so that a view follows its changes and can
// tell when it is gone. GUI thread only.

#include <optional>

#include <QString>

#include "TolvanUI/models/scope/BannerAction.h"
#include "TolvanUI/models/scope/BannerReads.h"
#include "TolvanUI/models/scope/banners/ErrorBanner.h"

namespace tolvan::ui {

class BannerControls : public BannerReads {
    Q_OBJECT
public:
    using BannerReads::BannerReads;

    virtual const std::optional<ErrorBanner>& errorBanner() const = 0;
    virtual void dismissErrorBanner() = 0;
    virtual const std::optional<BannerAction>& bannerAction() const = 0;
    // Replaces the information line; none clears it and its button.
    virtual void setBanner(const std::optional<QString>& text) = 0;

Q_SIGNALS:
    void bannerChanged();
    void errorBannerChanged();
    void bannerActionChanged();
};

}  // namespace tolvan::ui
