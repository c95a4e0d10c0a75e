#pragma once
// What a diff card's view reaches of its window: whether Git may be written
// and whether the box is the window's own, the repository's refs, the load
// of refs, Git links, the stage and rollback hooks of the window's Git
// actions, taking a conflict side, the path Copy Path gives, whether the card
// is the active one and whether a panel that takes the keys is open, and a
// way to hear when any of those may read differently. Each closure holds the
// window model weakly and answers a safe default once it is gone; an absent
// hook means the window offers no such action. GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/status/GitConflictSide.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanUI/models/scope/GitStepAreas.h"

class QObject;
class QWidget;

namespace tolvan::ui {

class CardModel;
struct CardContext;
class DiffCardModel;
struct GitLink;

struct DiffCardViewWindow {
    std::function<bool()> mayWriteGit = [] { return false; };
    std::function<bool()> ownBox = [] { return false; };
    // The branches and tags of the repository of a checkout; none when not loaded.
    std::function<std::optional<std::vector<GitRef>>(const std::string& checkout)> refs = [](const std::string&) {
        return std::optional<std::vector<GitRef>>();
    };
    std::function<QCoro::Task<>(std::string checkout)> loadRefs;
    // Opens what a link points at, after the card it came from.
    std::function<void(const GitLink& link, const std::string& checkout, const std::string& ref,
                       const CardModel* source)>
        openLink;
    // The window's stage and rollback hooks for a changes card of a checkout.
    std::function<GitStepAreas::StageHook(const std::string& checkout)> stageHook;
    std::function<GitStepAreas::RollbackHook()> rollbackHook;
    std::function<void(const std::string& checkout, const std::string& path, GitConflictSide side)> takeSide;
    // Opens the merge window of a conflicted file of a checkout.
    std::function<void(const std::string& checkout, const std::string& path)> resolve;
    // The text Copy Path puts on the clipboard for a file of a checkout.
    std::function<QString(const std::string& checkout, const std::string& path)> copyPathText =
        [](const std::string&, const std::string& path) { return QString::fromStdString(path); };
    std::function<bool(const CardModel& card)> isActive = [](const CardModel&) { return false; };
    // The command palette or find in files is open in the view's window, so
    // card keys rest.
    std::function<bool(const QWidget* view)> panelOpen = [](const QWidget*) { return false; };
    // The label of the Git step running on a checkout; none while none runs.
    std::function<std::optional<QString>(const std::string& checkout)> gitBusy = [](const std::string&) {
        return std::optional<QString>();
    };
    // The commit box's steps: commit the card (true when it ran), and fill in
    // the last commit's message once Amend is turned on.
    std::function<QCoro::Task<bool>(QPointer<DiffCardModel> diff, bool push)> commit;
    std::function<QCoro::Task<>(QPointer<DiffCardModel> diff)> fillLastMessage;
    // Continues, skips or aborts the stopped operation of the card's checkout.
    std::function<void(QPointer<DiffCardModel> diff, GitOperationAction action)> continueOperation;
    // Calls `changed` (while `context` lives) when the permissions, the
    // active card, the open panels, the refs or the busy checkouts may have
    // changed.
    std::function<void(QObject* context, std::function<void()> changed)> watch;
    // The facts line of the worktree checkout a review card shows; none
    // means the window shows no such line.
    std::function<QWidget*(const std::string& checkout, QWidget* parent)> worktreeFacts;

    // The closures of a window's card context.
    static DiffCardViewWindow of(const CardContext& context);
};

}  // namespace tolvan::ui
