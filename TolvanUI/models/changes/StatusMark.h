#pragma once
// The one-letter mark of a file's change status and its colour: A, M, D, R,
// C, T. Pure functions; any thread.

#include <QString>

#include "TolvanCore/git/GitFileChange.h"
#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {

class StatusMark {
public:
    StatusMark() = delete;

    static QString letter(GitFileChange::Status status);
    static PaletteRole role(GitFileChange::Status status);
};

}  // namespace tolvan::ui
