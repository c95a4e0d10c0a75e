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
    if (ClientCalls::isCancelled(error)) return;
    if (error.code == gitMissingCode) {
        if (gitMissing_) gitMissing_();
        return;
    }
    const ErrorWording wording(error.code, error.message, error.sqlstate, error.detail, error.hint);
    showErrorBanner(wording.sentence, wording.details, checkout);
}

void Banners::showErrorBanner(const std::string& sentence, const std::optional<std::string>& details,
                              const std::optional<std::string>& checkout) {
    setBanner(std::nullopt);
    std::optional<std::string> folder;
    if (scope_.ownBox() && checkout) {
        const std::string repoId = checkout->substr(0, checkout->find("--"));
        if (worktreeFolder_) folder = worktreeFolder_(*checkout);
        if (!folder)
            for (const FileRoot& root : scope_.allRoots())
                if (root.id == *checkout) folder = root.path;
        if (!folder)
            for (const GitRepo& repo : scope_.allRepos())
                if (repo.id == repoId) folder = repo.path;
    }
    errorBanner_ = ErrorBanner{Uuid::random(), sentence, details, folder};
    Q_EMIT errorBannerChanged();
}

}  // namespace tolvan::ui
