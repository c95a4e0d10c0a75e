#pragma once
// The sheet that names a new branch of a checkout, says what it starts from
// and where it goes: the checkout switches to it, a new worktree of the
// repository checks it out (only on the window's own box), or it is only
// made. Create starts the step and closes at once; the outcome reaches the
// banner. Create is off while the name is blank. GUI thread only.

#include <functional>
#include <optional>
#include <string>

#include "TolvanUI/models/git/questions/GitSheetTexts.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/questions/NewBranchDraft.h"
#include "TolvanUI/views/design/sheets/PartSheet.h"

class QLabel;
class QLineEdit;

namespace tolvan::ui {

class PartSwitcher;

class NewBranchSheet : public PartSheet {
    Q_OBJECT
public:
    using Place = NewBranchPlace;
    // Makes a worktree of a repository (its main checkout) on a new branch.
    using MakeWorktree =
        std::function<void(std::string repo, std::string branch, bool newBranch, std::optional<std::string> from)>;

    NewBranchSheet(const GitAreas& areas, NewBranchDraft draft, MakeWorktree makeWorktree, QWidget* parent = nullptr);

    const NewBranchDraft& draft() const { return draft_; }
    QString targetName() const { return target_; }
    Place place() const { return place_; }
    void setPlace(Place place);

    QLineEdit* nameField() const { return name_; }
    QLineEdit* fromField() const { return from_; }
    PartSwitcher* placeSwitcher() const { return switcher_; }
    QLabel* footerLabel() const { return footer_; }
    PartButton* createButton() const { return create_; }
    PartButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void create();

    GitAreas areas_;
    NewBranchDraft draft_;
    MakeWorktree makeWorktree_;
    QString target_;
    Place place_ = Place::Here;
    QLineEdit* name_ = nullptr;
    QLineEdit* from_ = nullptr;
    PartSwitcher* switcher_ = nullptr;
    QLabel* footer_ = nullptr;
    PartButton* create_ = nullptr;
    PartButton* cancel_ = nullptr;
};

}  // namespace tolvan::ui
