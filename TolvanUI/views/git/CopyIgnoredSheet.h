#pragma once
// The sheet that offers to copy into a new worktree the files Git ignores
// in the main worktree and the new one lacks: one checkable row per offered
// file (the suggested ones on), a short explanation, and a copy button that
// counts the picked files and is off while none is. Copy sends the picked
// paths in the offer's order and closes at once. GUI thread only.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TolvanUI/models/scope/questions/CopyIgnoredDraft.h"
#include "TolvanUI/views/design/sheets/PartSheet.h"

class QLabel;
class QScrollArea;

namespace tolvan::ui {

class PickRow;

class CopyIgnoredSheet : public PartSheet {
    Q_OBJECT
public:
    using Copy = std::function<void(CopyIgnoredDraft draft, std::vector<std::string> paths)>;
    static constexpr int kMaxListHeight = 300;

    CopyIgnoredSheet(CopyIgnoredDraft draft, Copy copy, QWidget* parent = nullptr);

    const CopyIgnoredDraft& draft() const { return draft_; }
    const std::set<std::string>& picked() const { return picked_; }
    // The picked paths in the offer's order.
    std::vector<std::string> chosenPaths() const;
    PickRow* row(std::size_t index) const { return index < rows_.size() ? rows_[index] : nullptr; }
    QScrollArea* list() const { return list_; }
    QLabel* explanationLabel() const { return explanation_; }
    PartButton* copyButton() const { return copy_; }
    PartButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void run();

    CopyIgnoredDraft draft_;
    Copy copyAction_;
    std::set<std::string> picked_;
    std::vector<PickRow*> rows_;
    QScrollArea* list_ = nullptr;
    QLabel* explanation_ = nullptr;
    PartButton* copy_ = nullptr;
    PartButton* cancel_ = nullptr;
};

}  // namespace tolvan::ui
