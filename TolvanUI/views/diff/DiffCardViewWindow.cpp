/*
 * Builds the callbacks through which a diff card asks its window for state and starts Git work
 * there. They share one weak handle on the window's areas, copied into each callback and tested
 * before use, so a card left behind by its window gets a refusal, an empty answer or no effect.
 * Queries answer at once, longer steps run as coroutines, and `watch` tells the card when to ask
 * again.
 */
#include "TolvanUI/views/diff/DiffCardViewWindow.h"

#include <QObject>
#include <QPointer>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/diff/CommitBoxState.h"
#include "TolvanUI/models/files/CopyPath.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/GitStepAreas.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/views/repos/WorktreeFactsLine.h"

namespace tolvan::ui {

DiffCardViewWindow DiffCardViewWindow::of(const CardContext& context) {
    const WeakAreas window(context);
    DiffCardViewWindow out;
    out.mayWriteGit = [window] { return window && window->git.allowsGitWrites(); };
    out.ownBox = [window] { return window && window->scope.ownBox(); };
    out.worktreeFacts = [window](const std::string& checkout, QWidget* parent) -> QWidget* {
        return window ? new WorktreeFactsLine(window->git, window->cards.workspace(), checkout, parent) : nullptr;
    };
    // Refs are looked up under the main checkout's path, the same key `loadRefs` below uses, so a
    // linked worktree finds what was loaded for its repository. No value means that no list is
    // held or the window is gone, which differs from a list that is empty. The list is returned as
    // a copy, so the caller keeps no pointer into the store.
    out.refs = [window](const std::string& checkout) -> std::optional<std::vector<GitRef>> {
        const std::vector<GitRef>* refs = window ? window->git.git.refs().refs(gitMainCheckoutPath(checkout)) : nullptr;
        if (!refs) return std::nullopt;
        return *refs;
    };
    // `checkout` is taken by value because a coroutine can outlast the caller's string.
    out.loadRefs = [window](std::string checkout) -> QCoro::Task<> {
        if (window) co_await window->git.git.loadRefs(gitMainCheckoutPath(checkout));
    };
    out.openLink = [window](const GitLink& link, const std::string& checkout, const std::string& ref,
                            const CardModel* source) {
        if (window) window->git.git.openGitLink(link, checkout, ref, source);
    };
    out.stageHook = [window](const std::string& checkout) -> GitStepAreas::StageHook {
        if (!window) return {};
        return window->git.steps.stageHook(checkout);
    };
    out.rollbackHook = [window]() -> GitStepAreas::RollbackHook {
        if (!window) return {};
        return window->git.steps.rollbackHook();
    };
    out.takeSide = [window](const std::string& checkout, const std::string& path, GitConflictSide side) {
        if (!window) return;
        // The task captures copies of the path strings, since the references passed in may end
        // before it does. The window is tested again inside because the body is a separate step
        // from the call that started it.
        auto body = [window, checkout, path, side](CancelToken) -> QCoro::Task<> {
            if (window) co_await window->git.steps.takeConflictSide(checkout, path, side);
        };
        TaskHandle<>::start(std::move(body));
    };
    out.resolve = [window](const std::string& checkout, const std::string& path) {
        if (!window) return;
        auto body = [window, checkout, path](CancelToken) -> QCoro::Task<> {
            if (window) co_await window->git.steps.openConflictMerge(checkout, path);
        };
        TaskHandle<>::start(std::move(body));
    };
    // Without a window the path is returned as it was given, so copying still yields text.
    out.copyPathText = [window](const std::string& checkout, const std::string& path) {
        return window ? CopyPath::changesFilePath({window->prefs, window->scope, window->git.git}, checkout, path)
                      : QString::fromStdString(path);
    };
    // The workspace knows the active card by id, while the caller has only a model. The id is
    // matched to a card first, then that card's model is compared by address, so an equal but
    // separate model does not count. No active id, or an id with no card, gives false.
    out.isActive = [window](const CardModel& card) {
        if (!window) return false;
        const auto& active = window->cards.workspace().activeId();
        if (!active) return false;
        for (const auto& shown : window->cards.workspace().cards())
            if (shown->id() == *active) return &shown->model() == &card;
        return false;
    };
    // Looked up by the checkout as given, not by its main checkout, so work in one worktree does
    // not mark another as busy.
    out.gitBusy = [window](const std::string& checkout) -> std::optional<QString> {
        if (!window) return std::nullopt;
        const auto& busy = window->git.steps.gitBusy();
        const auto found = busy.find(checkout);
        if (found == busy.end()) return std::nullopt;
        return found->second;
    };
    // False also covers a window that is gone, so the caller cannot take it as proof that Git
    // refused the commit.
    out.commit = [window](QPointer<DiffCardModel> diff, bool push) -> QCoro::Task<bool> {
        if (!window) co_return false;
        co_return co_await CommitBoxState::commit(window->git.steps, diff, push);
    };
    out.fillLastMessage = [window](QPointer<DiffCardModel> diff) -> QCoro::Task<> {
        if (window) co_await CommitBoxState::fillLastMessage(window->calls, diff);
    };
    // The model travels as a QPointer, which turns null if the card's model is deleted while the
    // task is under way.
    out.continueOperation = [window](QPointer<DiffCardModel> diff, GitOperationAction action) {
        if (!window) return;
        auto body = [window, diff, action](CancelToken) -> QCoro::Task<> {
            if (window) co_await CommitBoxState::continueOperation(window->git.steps, diff, action);
        };
        TaskHandle<>::start(std::move(body));
    };
    // The connections end when `context` is destroyed, so it should live no longer than what
    // `changed` uses. The five signals share one callback that is not told which of them fired, so
    // it has to read again whatever it shows.
    out.watch = [window](QObject* context, std::function<void()> changed) {
        if (!window) return;
        QObject::connect(&window->git.projects, &ProjectScope::projectsChanged, context, changed);
        QObject::connect(&window->git.projects, &ProjectScope::projectIdChanged, context, changed);
        QObject::connect(&window->cards.workspace(), &OpenCards::activeIdChanged, context, changed);
        QObject::connect(&window->git.git, &GitReads::refsChanged, context, changed);
        QObject::connect(&window->git.steps, &GitStepAreas::gitBusyChanged, context, changed);
    };
    return out;
}

}  // namespace tolvan::ui
