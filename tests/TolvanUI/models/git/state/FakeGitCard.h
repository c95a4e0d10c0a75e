#pragma once
// A Git card for the window-model tests: keeps its body like the stand-in
// model does and counts how often it was loaded. GUI thread only.

#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/cards/GitFedCard.h"
#include "TolvanUI/models/cards/StoredCardModel.h"

namespace tolvan::ui::testing {

class FakeGitCard final : public StoredCardModel, public GitFedCard {
public:
    using StoredCardModel::StoredCardModel;

    Kind gitCardKind() const override { return body().kind() == CardBody::Kind::Log ? Kind::Log : Kind::Diff; }
    std::string gitCheckout() const override {
        const CardBody shown = body();
        if (const auto* diff = shown.as<CardBody::Diff>()) return diff->repo;
        if (const auto* log = shown.as<CardBody::Log>()) return log->repo;
        return {};
    }
    QCoro::Task<> load() override {
        ++reloads;
        summary = true;
        co_return;
    }
    bool wasLoaded() const override { return loaded; }
    void setWasLoaded(bool on) override { loaded = on; }
    bool isCommitDiff() const override {
        const CardBody shown = body();
        const auto* diff = shown.as<CardBody::Diff>();
        return diff && diff->from == diff->to + "^";
    }
    bool hasSummary() const override { return summary; }
    std::string authorFilter() const override { return author; }

    int reloads = 0;
    bool loaded = false;
    bool summary = false;
    std::string author;
};

}  // namespace tolvan::ui::testing
