/*
 * Turns outcomes into the window's information line and error banner. Both report and
 * showErrorBanner end in show, which clears the information line, looks for a folder to offer and
 * replaces the error banner. Only report can pass a named git state; from it show may record a
 * cause, which statusesChanged later tests against the checkout's current status to take the
 * banner down.
 */
#include "TolvanUI/models/banners/Banners.h"

#include <utility>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/base/ErrorWording.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/scope/ProjectScope.h"

namespace tolvan::ui {

Banners::Banners(const ProjectScope& scope, std::function<void()> gitMissing, QObject* parent)
    : BannerControls(parent), scope_(scope), gitMissing_(std::move(gitMissing)) {}

void Banners::setBanner(const std::optional<QString>& text) {
    setIfChanged<BannerControls>(this, banner_, text, &BannerControls::bannerChanged);
}

void Banners::setBannerAction(std::optional<BannerAction> action) {
    bannerAction_ = std::move(action);
    Q_EMIT bannerActionChanged();
}

void Banners::dismissErrorBanner() {
    errorBanner_.reset();
    Q_EMIT errorBannerChanged();
}

void Banners::report(const APIError& error, const std::optional<std::string>& checkout) {
    // Returning before show leaves both banners as they were.
    if (ClientCalls::isCancelled(error)) return;
    if (error.code == gitMissingCode) {
        if (gitMissing_) gitMissing_();
        return;
    }
    const ErrorWording wording(error.code, error.message, error.sqlstate, error.detail, error.hint);
    show(wording.sentence, wording.details, checkout, wording.state);
}

void Banners::showErrorBanner(const std::string& sentence, const std::optional<std::string>& details,
                              const std::optional<std::string>& checkout) {
    show(sentence, details, checkout, std::nullopt);
}

void Banners::statusesChanged() {
    // A banner without a cause, such as one from showErrorBanner, stays until it is dismissed or
    // replaced.
    if (!errorBanner_ || !errorBanner_->cause || !checkoutStatus_) return;
    const std::optional<GitStatus> now = checkoutStatus_(errorBanner_->cause->checkout);
    // A status the window dropped says nothing of the state.
    if (now && !errorBanner_->cause->holds(*now)) dismissErrorBanner();
}

void Banners::show(const std::string& sentence, const std::optional<std::string>& details,
                   const std::optional<std::string>& checkout, std::optional<NamedGitState> state) {
    setBanner(std::nullopt);
    std::optional<std::string> folder;
    if (scope_.ownBox() && checkout) {
        // "r1--feature" gives "r1"; without "--", find returns npos and substr keeps the whole id.
        const std::string repoId = checkout->substr(0, checkout->find("--"));
        if (worktreeFolder_) folder = worktreeFolder_(*checkout);
        if (!folder)
            for (const FileRoot& root : scope_.allRoots())
                if (root.id == *checkout) folder = root.path;
        // Tried last, so a linked worktree's checkout gets its repository's main folder only when
        // neither lookup above found one.
        if (!folder)
            for (const GitRepo& repo : scope_.allRepos())
                if (repo.id == repoId) folder = repo.path;
    }
    std::optional<BannerCause> cause;
    // The cause needs a status that was already read; without one the banner still shows, but
    // statusesChanged will not remove it.
    if (state && checkout && checkoutStatus_)
        if (const std::optional<GitStatus> now = checkoutStatus_(*checkout))
            cause = BannerCause::seen(*state, *checkout, *now);
    // The id is new each time, so two reports of the same error remain distinguishable.
    errorBanner_ = ErrorBanner{Uuid::random(), sentence, details, folder, std::move(cause)};
    Q_EMIT errorBannerChanged();
}

}  // namespace tolvan::ui
