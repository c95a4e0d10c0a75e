#pragma once
// A card lookup for the tests of a part that finds or opens cards: a
// workspace of its own, fake openers placing their cards in it, the client
// calls and the clock the test hands, and stored card models (or what the
// test's builder makes) for each body asked for, which it records. GUI
// thread only.

#include <functional>
#include <memory>
#include <vector>

#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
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

    mutable Workspace cards;
    mutable FakeCardOpeners fakeOpeners;
    Builder builder;
    std::vector<CardBody> built;

private:
    ClientCalls calls_;
    Clock& clock_;
};

}  // namespace tolvan::ui::testing
