#pragma once
// What the window calls a stopped Git operation, in the operation bar of a
// changes card and in a branch line alike: its word ("merge", "rebase",
// "cherry-pick", "revert") and its title ("Merge", …). Pure; any thread.

#include <QString>

#include "TolvanCore/git/status/GitOperation.h"

namespace tolvan::ui {

struct GitOperationText {
    GitOperationText() = delete;

    static QString word(GitOperation operation);
    // The word with its first letter in upper case.
    static QString title(GitOperation operation);
};

}  // namespace tolvan::ui
