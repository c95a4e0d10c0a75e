#pragma once
// What the changed-files list reads of its changes card, and what it asks
// the card to do. The card hands the list a fresh `ChangedFilesCard` value
// whenever one of these members changes, and installs the actions once;
// staging, rollback and resolving run later through the callbacks the window
// installed on the card. An action that is not set does nothing.
// Plain values; GUI thread only (the actions call into the card).

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/gitactions/GitStageCommand.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanUI/models/changes/StageState.h"

namespace tolvan::ui {

struct ChangedFilesCard {
    // The summary's files in the box's order; empty while there is no summary.
    std::vector<GitFileChange> files;
    // The card's stage state of each file that has one; empty on a card that
    // does not compare HEAD with the working tree.
    std::map<std::string, StageState> stages;
    std::set<std::string> viewed;
    std::optional<std::string> selectedPath;
    bool canStage = false;
    bool canDiscard = false;
    bool canResolve = false;
    // What the list last wrote back, so an unchanged order is not written again.
    std::vector<std::string> order;
    bool listFiltered = false;

    bool operator==(const ChangedFilesCard&) const = default;
};

struct ChangedFilesActions {
    using PathAction = std::function<void(const std::string& path)>;
    using PathsAction = std::function<void(const std::vector<std::string>& paths)>;

    // Makes the path the selected file and shows its patch.
    PathAction select;
    // Asks the card's patch pane to take the keyboard focus (after a click on a file).
    std::function<void()> requestFocus;
    // Stages or unstages the whole file by its state; a conflicted file goes to resolving.
    PathAction toggleStage;
    // Sends one request through the window's stage callback.
    std::function<void(const GitStageRequest& request)> stage;
    // Stages (or unstages) those of the paths that are not so already.
    std::function<void(GitStageCommand command, const std::vector<std::string>& paths)> stagePaths;
    // Stages every path not staged, or unstages them all when all are.
    PathsAction toggleStageAll;
    // Asks before rolling back the files (one path, no label).
    PathsAction rollback;
    // Asks before rolling back the files under the folder.
    PathAction rollbackFolder;
    // Opens the merge window for a conflicted file.
    PathAction resolve;
    PathAction toggleViewed;
    // Opens the file in a file card.
    PathAction openFile;
    // The file order the list shows and whether its filter is set: what the
    // next and previous file keys and rolling back every listed file follow.
    std::function<void(const std::vector<std::string>& order, bool filtered)> writeOrder;
};

}  // namespace tolvan::ui
