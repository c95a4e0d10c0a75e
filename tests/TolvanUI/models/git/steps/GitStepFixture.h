#pragma once
// What the Git step tests share: a changes card that counts its in-place
// statuses and loads, placing such cards in a workspace, and results of
// steps. The steps themselves a test builds over GitParts. GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/cards/GitFedCard.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/BoxHarness.h"

namespace tolvan::ui::testing {

class GitStepTestCard final : public StoredCardModel, public GitFedCard {
public:
    using StoredCardModel::StoredCardModel;
    Kind gitCardKind() const override { return Kind::Diff; }
    std::string gitCheckout() const override {
        const CardBody shown = body();
        const auto* diff = shown.as<CardBody::Diff>();
        return diff ? diff->repo : std::string();
    }
    bool wasLoaded() const override { return loaded; }
    void setWasLoaded(bool on) override { loaded = on; }
    void takeStatus(const GitStatus& status) override { statuses.push_back(status); }
    QCoro::Task<> load() override {
        ++loads;
        co_return;
    }
    bool loaded = false;
    std::vector<GitStatus> statuses;
    int loads = 0;
};

// A changes card of `checkout` from `from` to `to`, placed last.
inline GitStepTestCard& placeChangesCard(Workspace& workspace, std::uint8_t id, const std::string& checkout,
                                         const std::string& from, const std::string& to, bool loaded) {
    CardBody body;
    body.value = CardBody::Diff{checkout, from, to, {}, std::nullopt};
    auto owned = std::make_unique<GitStepTestCard>(body);
    GitStepTestCard& card = *owned;
    card.loaded = loaded;
    workspace.insert(
        std::make_shared<WorkspaceCard>(cardId(id), std::move(owned), std::nullopt, Timestamp{}, false, std::nullopt));
    return card;
}

inline GitActionResult stepResult(std::string message, std::optional<std::string> branch = std::string("main")) {
    GitActionResult result;
    result.message = std::move(message);
    result.status.branch = std::move(branch);
    result.status.head = "0123456789abcdef0123456789abcdef01234567";
    return result;
}

inline GitStatusEntry conflictedEntry(std::string path) {
    GitStatusEntry entry;
    entry.path = std::move(path);
    entry.conflicted = true;
    return entry;
}

}  // namespace tolvan::ui::testing
