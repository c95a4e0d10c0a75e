#pragma once
// Keeps staged grid edits from being lost without a word when a project
// window closes or the program quits: it lists the grids that hold staged
// edits across the registered windows, asks Save, Discard or Cancel, and
// answers whether the close or the quit may go on. The alert itself is the
// view's: it comes in as the `Asker`. A grid whose save leaves edits behind
// (a preview waiting for Apply, a failed write) keeps the window open; its
// window then names it in its banner and focuses its card. GUI thread only.

#include <functional>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

class Banners;
class StagesGridEdits;
class Workspace;

class GridCloseGuard : public QObject {
    Q_OBJECT
public:
    enum class Answer { Save, Discard, Cancel };

    // One project window as the guard sees it: its open workspace and its
    // banners, both owned by its window model.
    struct Window {
        QPointer<Workspace> workspace;
        QPointer<Banners> banners;
        // Whether the window is still there.
        bool isOpen() const { return !workspace.isNull() && !banners.isNull(); }
    };

    // One card with staged edits, found again by its id in its window's
    // workspace after every wait.
    struct Staged {
        QPointer<Workspace> workspace;
        Uuid card;
    };

    struct Question {
        QString text;
        QString informative;
        std::vector<Staged> staged;
    };

    // Shows the question and answers with the button chosen (Cancel for
    // anything else, Escape included).
    using Asker = std::function<QCoro::Task<Answer>(Question question)>;
    // The window's own decision whether it may close, run after the guard agreed.
    using Veto = std::function<QCoro::Task<bool>()>;

    using QObject::QObject;

    // Listed once, at the end; windows that are gone are dropped.
    void registerWindow(const Window& window);
    std::vector<Window> windows() const;

    // The cards of one window's workspace, in card order, whose grids hold staged edits.
    static std::vector<Staged> stagedEditors(Workspace& workspace);
    // Every registered window's, in registration order.
    std::vector<Staged> stagedEditors() const;
    static QString questionText(const std::vector<Staged>& staged);
    static QString informativeText();
    static QString blockedText(const QString& gridTitle);

    // Whether the window may close. Discard runs the window's own veto first,
    // so a window that refuses keeps its edits.
    static QCoro::Task<bool> windowShouldClose(Window window, Asker ask, Veto own);
    // Whether the quit may go on; the workspaces are saved by the quit itself.
    QCoro::Task<bool> shouldQuit(Asker ask);

private:
    static StagesGridEdits* gridOf(const Staged& staged);
    static void discardAll(const std::vector<Staged>& staged);
    // Saves each grid in turn; true when no edits are left anywhere in `windows`.
    static QCoro::Task<bool> saveAll(std::vector<Staged> staged, std::vector<Window> windows);
    static Question questionFor(std::vector<Staged> staged);

    std::vector<Window> windows_;
};

}  // namespace tolvan::ui
