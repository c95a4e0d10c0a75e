#pragma once
// The window's banners: the information line and its button, and the error
// banner with the folder a failed checkout lies in. The reporter every area
// tells its outcomes to; a part reads the information line as BannerReads.
// GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/scope/BannerAction.h"
#include "TolvanUI/models/scope/Reporter.h"
#include "TolvanUI/models/scope/banners/BannerControls.h"

namespace tolvan::ui {

class ProjectScope;

class Banners final : public BannerControls, public Reporter {
    Q_OBJECT
public:
    // `gitMissing` is told instead of a banner when the box has no git.
    Banners(const ProjectScope& scope, std::function<void()> gitMissing, QObject* parent = nullptr);
    // The folder of a loaded worktree by its checkout id, none when the
    // window has not loaded it; a failed step in a linked worktree offers
    // that folder rather than the main checkout's.
    using WorktreeFolder = std::function<std::optional<std::string>(const std::string& checkout)>;
    void setWorktreeFolder(WorktreeFolder lookup) { worktreeFolder_ = std::move(lookup); }
    // A checkout's status as the window last read it, none before its first
    // read: an error about the checkout's state is shown over it.
    using CheckoutStatus = std::function<std::optional<GitStatus>(const std::string& checkout)>;
    void setCheckoutStatus(CheckoutStatus lookup) { checkoutStatus_ = std::move(lookup); }
    // A status of some checkout changed: an error banner whose state that
    // status no longer shows goes.
    void statusesChanged();

    const std::optional<QString>& banner() const override { return banner_; }
    void setBanner(const std::optional<QString>& text) override;
    const std::optional<ErrorBanner>& errorBanner() const override { return errorBanner_; }
    void dismissErrorBanner() override;
    const std::optional<BannerAction>& bannerAction() const override { return bannerAction_; }
    void setBannerAction(std::optional<BannerAction> action) override;
    void report(const APIError& error, const std::optional<std::string>& checkout = std::nullopt) override;
    void showErrorBanner(const std::string& sentence, const std::optional<std::string>& details,
                         const std::optional<std::string>& checkout = std::nullopt) override;

private:
    void show(const std::string& sentence, const std::optional<std::string>& details,
              const std::optional<std::string>& checkout, std::optional<NamedGitState> state);

    const ProjectScope& scope_;
    std::function<void()> gitMissing_;
    WorktreeFolder worktreeFolder_;
    CheckoutStatus checkoutStatus_;
    std::optional<QString> banner_;
    std::optional<ErrorBanner> errorBanner_;
    std::optional<BannerAction> bannerAction_;
};

}  // namespace tolvan::ui
