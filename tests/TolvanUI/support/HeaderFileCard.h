#pragma once
// A file card as its header sees it: the test sets the file's facts and
// whether it is dirty; rereads and saves are counted, and both leave the
// card clean. Keeps its body like the stand-in model does. GUI thread only.

#include "TolvanUI/models/cards/SavesToDisk.h"
#include "TolvanUI/models/cards/StoredCardModel.h"

namespace tolvan::ui::testing {

class HeaderFileCard final : public StoredCardModel, public SavesToDisk {
public:
    using StoredCardModel::StoredCardModel;

    std::optional<FileCardFacts> fileFacts() const override { return read ? std::optional(facts) : std::nullopt; }
    void rereadFile() override {
        ++rereads;
        dirty = false;
        Q_EMIT changed();
    }
    bool isDirty() const override { return dirty; }
    QCoro::Task<> save() override {
        ++saves;
        dirty = false;
        Q_EMIT changed();
        co_return;
    }
    void set(FileCardFacts f, bool isDirtyNow) {
        facts = std::move(f);
        dirty = isDirtyNow;
        Q_EMIT changed();
    }

    FileCardFacts facts;
    bool read = true;  // false: the file has not been read yet
    bool dirty = false;
    int rereads = 0;
    int saves = 0;
};

}  // namespace tolvan::ui::testing
