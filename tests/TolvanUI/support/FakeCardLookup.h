#pragma once
// A card lookup for the tests of a part that finds or opens cards: a
// workspace of its own, fake openers placing their cards in it (real file
// cards when the test asks), the client calls and the clock the test hands,
// and stored card models (or what the test's builder makes) for each body
// asked for, which it records. GUI thread only.

#include <functional>
#include <memory>
#include <vector>

#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/FakeCardOpeners.h"

namespace tolvan::ui::testing {

class FakeCardLookup final : public CardLookup {
public:
    using Builder = std::function<std::unique_ptr<CardModel>(const CardBody&)>;

    FakeCardLookup(ClientCalls calls, Clock& clock) : calls_(std::move(calls)), clock_(clock) {
        fakeOpeners.workspace = &cards;
    }

    Workspace& workspace() const override { return cards; }
    CardOpeners& openers() const override { return fakeOpeners; }
    const ClientCalls& calls() const override { return calls_; }
    Clock& clock() const override { return clock_; }
    std::unique_ptr<CardModel> makeCardModel(const CardBody& body) override {
        built.push_back(body);
        if (builder)
            if (auto model = builder(body)) return model;
        return std::make_unique<StoredCardModel>(body);
    }

    // From now on the openers open real file cards on these calls and this
    // clock, each reading its text at once as the window's opener does
    // (nobody awaits the read); other kinds stay stored card models.
    void openRealFileCards() {
        fakeOpeners.models = [this](const CardBody& body) -> std::unique_ptr<CardModel> {
            const auto* file = body.as<CardBody::File>();
            if (!file) return nullptr;
            auto model = std::make_unique<FileCardModel>(calls_, clock_, file->root, file->path);
            auto first = model->load();
            return model;
        };
    }

    mutable Workspace cards;
    mutable FakeCardOpeners fakeOpeners;
    Builder builder;
    std::vector<CardBody> built;

private:
    ClientCalls calls_;
    Clock& clock_;
};

}  // namespace tolvan::ui::testing
