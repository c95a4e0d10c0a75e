// The window model's language activity line and index statuses.

#include "TolvanUI/models/app/AppModel.h"

#include <chrono>

#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanUI/models/app/MemberIds.h"
#include "TolvanUI/models/languages/LanguageSupport.h"
#include "TolvanUI/models/git/GitState.h"
#include "TolvanUI/models/window/StatusDatabaseLook.h"

namespace tolvan::ui {
namespace {

constexpr Clock::Duration kIndexPollInterval = std::chrono::milliseconds(500);

}  // namespace

std::optional<IndexActivity> AppModel::indexActivity() const {
    const std::vector<LanguagePackInfo>& packs = files_->packs();
    auto names = [&packs](const std::vector<std::string>& ids) { return IndexActivity::packNames(packs, ids); };
    std::set<std::string> requested;
    for (const auto& [id, at] : files_->installRequested()) requested.insert(id);
    // Roots whose last read failed are unknown, not still at their last work.
    return IndexActivity::derive(roots_, files_->currentSymbolStatus(), requested, languages_->installWatch(), names);
}

QCoro::Task<> AppModel::loadSymbolStatuses() {
    QPointer<AppModel> self(this);
    std::vector<std::string> ids;
    for (const FileRoot& root : roots_) ids.push_back(root.id);
    for (const std::string& id : ids) {
        auto request = [id](TolvanClient& c) { return c.symbolStatus(id); };
        auto answer = co_await calls_.run(std::move(request));
        if (!self) co_return;
        // A failed read keeps the root's last status.
        if (answer) self->files_->setSymbolStatus(id, *answer);
    }
}

}  // namespace tolvan::ui

namespace tolvan::ui {

void AppModel::watchIndexing() {
    if (watchingIndexing()) return;
    QPointer<AppModel> self(this);
    Clock* clock = &clock_;
    auto body = [self, clock](CancelToken token) -> QCoro::Task<> {
        while (self && !token.isCancelled()) {
            co_await self->loadSymbolStatuses();
            if (!self || token.isCancelled() || !self->indexActivity()) co_return;
            if (!co_await clock->sleep(kIndexPollInterval, token)) co_return;
        }
    };
    indexWatch_ = TaskHandle<>::start(std::move(body));
}

}  // namespace tolvan::ui
