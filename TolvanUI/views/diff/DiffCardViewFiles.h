#pragma once
// The changed-files list of a diff card, fed from its model: the values the
// list reads (`ChangedFilesCard`) as the model holds them now, and the
// list's actions as calls on the model. Staging, rollback and resolving go
// on through the hooks the window installed on the model, so a card whose
// hooks are not installed stages nothing. GUI thread only.

#include "TolvanUI/models/changes/ChangedFilesCard.h"

namespace tolvan::ui {

class DiffCardModel;

class DiffCardViewFiles {
public:
    DiffCardViewFiles() = delete;

    static ChangedFilesCard card(const DiffCardModel& diff);
    // The actions hold the model weakly and do nothing once it is gone.
    static ChangedFilesActions actions(DiffCardModel& diff);
};

}  // namespace tolvan::ui
