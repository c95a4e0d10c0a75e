#pragma once
// The Git actions of one checkout as menu data: pull, pull with rebase,
// push or publish the branch, and fetch, with counts and enabled states from
// the checkout's last status and remotes; and the step each one starts on
// the window model. Labels and states are pure; GUI thread for choose().

#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>

#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitStatus.h"
#include "TolvanUI/models/shell/MenuItemData.h"

namespace tolvan::ui {

class AppModel;

class GitActionsMenu {
public:
    static constexpr const char* kPull = "git.pull";
    static constexpr const char* kPullRebase = "git.pullRebase";
    static constexpr const char* kPush = "git.push";
    static constexpr const char* kFetch = "git.fetch";

    // `remotes`: none while not loaded, which counts as having a remote.
    static std::vector<MenuItemData> items(const std::optional<GitStatus>& status,
                                           const std::optional<GitRemoteInfo>& remotes);
    // Runs the step behind the item `id` for `checkout`; unknown ids do nothing.
    static QCoro::Task<> choose(AppModel& model, std::string checkout, QString id);
};

}  // namespace tolvan::ui
