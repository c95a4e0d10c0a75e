#pragma once
// What a card with an editable grid (query and table cards) offers the
// window's sync: whether edits are staged, and being told that the box's
// version changed or dropped the card meanwhile. A card model that stages
// grid edits also derives from this. GUI thread only.

#include <functional>

namespace tolvan::ui {

class StagesGridEdits {
public:
    enum class Elsewhere { None, Changed, Closed };

    virtual ~StagesGridEdits() = default;

    virtual bool hasStagedEdits() const = 0;
    // `settled` runs once the staged edits were saved or discarded.
    virtual void markElsewhere(Elsewhere what, std::function<void()> settled) = 0;
};

}  // namespace tolvan::ui
