#pragma once
// The sheet that names a stash of everything uncommitted in a checkout,
// untracked files too. Stash starts the step (which also loads the
// checkout's stashes again) and closes at once; the name is sent as typed
// and the box trims it. GUI thread only.

#include <functional>
#include <string>

#include "TolvanUI/models/scope/questions/StashDraft.h"
#include "TolvanUI/views/design/sheets/PartSheet.h"

class QLineEdit;

namespace tolvan::ui {

struct GitAreas;

class StashSheet : public PartSheet {
    Q_OBJECT
public:
    using Stash = std::function<void(std::string checkout, std::string name)>;

    StashSheet(const GitAreas& areas, StashDraft draft, Stash stash, QWidget* parent = nullptr);

    const StashDraft& draft() const { return draft_; }
    QLineEdit* nameField() const { return name_; }
    PartButton* stashButton() const { return stash_; }
    PartButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void run();

    StashDraft draft_;
    Stash stashAction_;
    QLineEdit* name_ = nullptr;
    PartButton* stash_ = nullptr;
    PartButton* cancel_ = nullptr;
};

}  // namespace tolvan::ui
