#pragma once
// Card models for the window-model tests: a grid card whose staged edits the
// test sets, and a file card that counts its refreshes. Both keep their body
// like the stand-in model does. GUI thread only.

#include <functional>

#include "TolvanUI/models/cards/RefreshesFromDisk.h"
#include "TolvanUI/models/cards/StagesGridEdits.h"
#include "TolvanUI/models/cards/StoredCardModel.h"

namespace tolvan::ui::testing {

class FakeGridCard final : public StoredCardModel, public StagesGridEdits {
public:
    using StoredCardModel::StoredCardModel;
    bool hasStagedEdits() const override { return staged; }
    int stagedChangeCount() const override { return changes; }
    QString gridTitle() const override { return gridName; }
    // Saving writes the edits unless the test made the grid wait for a
    // preview's Apply or fail; either way the edits then stay.
    QCoro::Task<> saveStagedEdits() override {
        ++saves;
        if (!keepsEditsOnSave) staged = false;
        co_return;
    }
    void discardStagedEdits() override {
        ++discards;
        staged = false;
    }
    void markElsewhere(Elsewhere what, std::function<void()> done) override {
        elsewhere = what;
        settled = std::move(done);
    }
    // Never takes a body in place, as a table card does not.
    bool apply(const CardBody&) override { return false; }

    bool staged = false;
    int changes = 1;
    QString gridName = QStringLiteral("grid");
    bool keepsEditsOnSave = false;
    int saves = 0;
    int discards = 0;
    Elsewhere elsewhere = Elsewhere::None;
    std::function<void()> settled;
};

class FakeFileCard final : public StoredCardModel, public RefreshesFromDisk {
public:
    using StoredCardModel::StoredCardModel;
    QCoro::Task<> refreshFromDisk() override {
        ++refreshes;
        co_return;
    }
    int refreshes = 0;
};

}  // namespace tolvan::ui::testing
