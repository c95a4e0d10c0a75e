#pragma once
// A card that loads in the background (a query running, a diff or a table
// page on its way): its header rule sweeps while it loads. A change is
// announced through CardModel::changed. GUI thread only.

namespace tolvan::ui {

class ShowsLoading {
public:
    virtual ~ShowsLoading() = default;
    virtual bool isLoading() const = 0;
};

}  // namespace tolvan::ui
