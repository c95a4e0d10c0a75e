#pragma once
// A card whose text can hold changes not yet written to its file (the file
// card): closing asks first, and Save writes before the card closes.
// GUI thread only.

#include <QCoroTask>

namespace tolvan::ui {

class SavesToDisk {
public:
    virtual ~SavesToDisk() = default;
    virtual bool isDirty() const = 0;
    // A failure stays on the card, which stays dirty.
    virtual QCoro::Task<> save() = 0;
};

}  // namespace tolvan::ui
