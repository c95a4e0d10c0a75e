// The window model's refs load: branches and tags of a repository, shared
// by its worktrees and loaded once however many views ask at the same time.

#include "TolvanUI/models/app/AppModel.h"

#include "TolvanCore/git/GitRef.h"

namespace tolvan::ui {

QCoro::Task<> AppModel::loadRefs(std::string repoId) {
    if (gitMissing()) co_return;
    QPointer<AppModel> self(this);
    auto work = [self, repoId]() -> QCoro::Task<GitLoads::Result> {
        if (!self) co_return std::unexpected(APIError("cancelled", "The window closed."));
        co_return co_await self->fetchRefs(repoId);
    };
    // A finished load is never fresh enough: every ask after it loads again.
    co_await gitLoads_->load("refs:" + repoId, false, Clock::Duration(0), std::move(work));
}

QCoro::Task<GitLoads::Result> AppModel::fetchRefs(std::string repoId) {
    QPointer<AppModel> self(this);
    auto request = [repoId](TolvanClient& c) { return c.refs(repoId); };
    auto answer = co_await calls_.run(std::move(request));
    if (!self) co_return std::unexpected(APIError("cancelled", "The window closed."));
    if (!answer) co_return std::unexpected(answer.error());
    const auto known = refs_.byRepo.find(repoId);
    if (known == refs_.byRepo.end() || known->second != *answer) {
        refs_.byRepo[repoId] = std::move(*answer);
        Q_EMIT refsChanged();
    }
    co_return GitLoads::Result{};
}

}  // namespace tolvan::ui
