#pragma once
// A card that shows a file looks at it on disk again when the window's sync
// loop asks (the file card). GUI thread only.

#include <QCoroTask>

namespace tolvan::ui {

class RefreshesFromDisk {
public:
    virtual ~RefreshesFromDisk() = default;
    virtual QCoro::Task<> refreshFromDisk() = 0;
};

}  // namespace tolvan::ui
