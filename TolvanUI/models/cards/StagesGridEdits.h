#pragma once
// What a card with an editable grid (query and table cards) offers the
// window: whether edits are staged and how many, saving or dropping them,
// and being told that the box's version changed or dropped the card
// meanwhile. A card model that stages grid edits also derives from this.
// GUI thread only.

#include <functional>

#include <QCoroTask>
#include <QString>

namespace tolvan::ui {

class StagesGridEdits {
public:
    enum class Elsewhere { None, Changed, Closed };

    virtual ~StagesGridEdits() = default;

    virtual bool hasStagedEdits() const = 0;
    // Rows with changed cells that are not also deleted, plus deleted rows,
    // plus inserted rows.
    virtual int stagedChangeCount() const = 0;
    // The grid's name in questions ("orders").
    virtual QString gridTitle() const = 0;
    // Writes the staged edits, or prepares their preview and returns while
    // they wait for Apply; a failure stays on the grid and keeps the edits.
    virtual QCoro::Task<> saveStagedEdits() = 0;
    // Drops every staged edit at once.
    virtual void discardStagedEdits() = 0;
    // `settled` runs once the staged edits were saved or discarded.
    virtual void markElsewhere(Elsewhere what, std::function<void()> settled) = 0;
};

}  // namespace tolvan::ui
