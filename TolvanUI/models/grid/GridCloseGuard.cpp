/*
 * Collects staged grids as weak workspace pointers with card ids, asks one question for all of
 * them, and then discards, saves or stops by the answer. Grids are looked up again through
 * gridOf() at each use, because cards and windows can go away while the question, a save or the
 * veto is awaited. Closing looks at one window and quitting at the registered ones, but both go
 * through saveAll().
 */
#include "TolvanUI/models/grid/GridCloseGuard.h"

#include <QStringList>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/StagesGridEdits.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {

void GridCloseGuard::registerWindow(const Window& window) {
    // Erasing an earlier entry of the same workspace keeps its edits from being listed twice.
    // Entries of gone windows are removed here, while windows() just leaves them out of its copy.
    std::erase_if(windows_,
                  [&window](const Window& w) { return !w.isOpen() || w.workspace.data() == window.workspace.data(); });
    windows_.push_back(window);
}

std::vector<GridCloseGuard::Window> GridCloseGuard::windows() const {
    std::vector<Window> out;
    for (const auto& w : windows_)
        if (w.isOpen()) out.push_back(w);
    return out;
}

std::vector<GridCloseGuard::Staged> GridCloseGuard::stagedEditors(Workspace& workspace) {
    std::vector<Staged> out;
    for (const auto& card : workspace.closing().stagedGrids())
        out.push_back({QPointer<Workspace>(&workspace), card->id()});
    return out;
}

std::vector<GridCloseGuard::Staged> GridCloseGuard::stagedEditors() const {
    std::vector<Staged> out;
    for (const auto& window : windows_) {
        if (!window.workspace) continue;
        auto staged = stagedEditors(*window.workspace);
        out.insert(out.end(), staged.begin(), staged.end());
    }
    return out;
}

StagesGridEdits* GridCloseGuard::gridOf(const Staged& staged) {
    if (!staged.workspace) return nullptr;
    // Null covers both a card that is gone and one whose model stages no grid edits, so callers
    // handle them alike. The pointer is borrowed and should not be kept across a wait.
    const auto card = staged.workspace->card(staged.card);
    return card ? dynamic_cast<StagesGridEdits*>(&card->model()) : nullptr;
}

QString GridCloseGuard::questionText(const std::vector<Staged>& staged) {
    // One grid reads like "1 unsaved change in users", two like "Unsaved changes in 2 grids:
    // users, orders". The close and quit paths ask with a list that is not empty.
    if (staged.size() == 1) {
        const StagesGridEdits* grid = gridOf(staged.front());
        const int n = grid ? grid->stagedChangeCount() : 0;
        return QStringLiteral("%1 unsaved %2 in %3")
            .arg(n)
            .arg(n == 1 ? QStringLiteral("change") : QStringLiteral("changes"))
            .arg(grid ? grid->gridTitle() : QString());
    }
    QStringList titles;
    for (const Staged& s : staged)
        if (const StagesGridEdits* grid = gridOf(s)) titles << grid->gridTitle();
    return QStringLiteral("Unsaved changes in %1 grids: %2").arg(staged.size()).arg(titles.join(QStringLiteral(", ")));
}

QString GridCloseGuard::informativeText() {
    return QStringLiteral(
        "Closing drops them. Save writes them as each connection says (preview first: the preview, then Apply).");
}

QString GridCloseGuard::blockedText(const QString& gridTitle) {
    return QStringLiteral("Not closed: %1 still has unsaved changes (preview waiting for Apply).").arg(gridTitle);
}

GridCloseGuard::Question GridCloseGuard::questionFor(std::vector<Staged> staged) {
    // Braced initializers run left to right, so the text is built from the list before the list is
    // moved away.
    return Question{questionText(staged), informativeText(), std::move(staged)};
}

void GridCloseGuard::discardAll(const std::vector<Staged>& staged) {
    for (const Staged& s : staged)
        if (StagesGridEdits* grid = gridOf(s)) grid->discardStagedEdits();
}

QCoro::Task<bool> GridCloseGuard::saveAll(std::vector<Staged> staged, std::vector<Window> windows) {
    // One save at a time, each grid looked up again: a save may close or
    // replace cards of its window.
    for (const Staged& s : staged) {
        StagesGridEdits* grid = gridOf(s);
        if (!grid) continue;
        co_await grid->saveStagedEdits();
    }
    for (const Window& window : windows) {
        if (!window.isOpen()) continue;
        // Lists the edits afresh instead of going by what was saved, so edits staged during the
        // waits keep the window open too.
        const auto left = stagedEditors(*window.workspace);
        if (left.empty()) continue;
        // The first grid still holding edits is named and shown; its own
        // sheet or error says what it waits for.
        const StagesGridEdits* grid = gridOf(left.front());
        window.banners->setBanner(blockedText(grid ? grid->gridTitle() : QString()));
        window.workspace->focus(left.front().card);
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> GridCloseGuard::windowShouldClose(Window window, Asker ask, Veto own) {
    if (!window.workspace) co_return true;
    std::vector<Staged> staged = stagedEditors(*window.workspace);
    if (staged.empty()) {
        if (!own) co_return true;
        co_return co_await own();
    }
    // Hands over a copy, because the Save branch still needs the list after the question.
    Question question = questionFor(staged);
    const Answer answer = co_await ask(std::move(question));
    // The window may have gone while the question was open, and then nothing is left to hold back
    // the close.
    if (!window.workspace) co_return true;
    switch (answer) {
        case Answer::Cancel: co_return false;
        case Answer::Discard: {
            // The window may still refuse; its edits must survive that.
            if (own && !co_await own()) co_return false;
            if (!window.workspace) co_return true;
            // A fresh list, so edits staged while the question or the veto was pending are dropped
            // as well.
            discardAll(stagedEditors(*window.workspace));
            co_return true;
        }
        case Answer::Save: {
            std::vector<Window> windows{window};
            const bool clean = co_await saveAll(std::move(staged), std::move(windows));
            // Comes before the save's result, since a window that went away during the saves has
            // no veto left to run.
            if (!window.isOpen()) co_return true;
            if (!clean) co_return false;
            if (!own) co_return true;
            co_return co_await own();
        }
    }
    co_return false;
}

QCoro::Task<bool> GridCloseGuard::shouldQuit(Asker ask) {
    // The code after the question reads windows_, so it must know whether the guard was destroyed
    // meanwhile; if so, the quit is refused.
    QPointer<GridCloseGuard> self(this);
    std::vector<Staged> staged = stagedEditors();
    if (staged.empty()) co_return true;
    Question question = questionFor(staged);
    const Answer answer = co_await ask(std::move(question));
    if (!self) co_return false;
    switch (answer) {
        case Answer::Cancel: co_return false;
        case Answer::Discard: discardAll(stagedEditors()); co_return true;
        case Answer::Save: {
            // Saving works on this copy through a static function, so windows registered meanwhile
            // do not disturb its loop.
            std::vector<Window> windows = this->windows();
            co_return co_await saveAll(std::move(staged), std::move(windows));
        }
    }
    co_return false;
}

}  // namespace tolvan::ui
