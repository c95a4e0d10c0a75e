/*
 * Sets up a real DiffCardView over a card model with scripted answers, so a test can drive the
 * view and then read what it asked for. A test sets the flags, answers and parts first, then calls
 * show(), which builds the view with closures from window() and runs the first load. The closures
 * read the flags at call time and write to the log and the vectors, which makes those fields the
 * shared state between test and view. After each later step that starts a load, settle() lets it
 * finish before the test checks anything.
 */
#pragma once
// A diff card's view over a scripted box: the card model of the models'
// fixture, a window whose closures record what the view asks of it, and a
// plain stand-in for the patch pane. GUI thread only; no threads, no sleeps.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QLabel>

#include "TolvanCore/git/GitRef.h"
#include "TolvanUI/models/scope/GitLink.h"
#include "TolvanUI/views/diff/DiffCardView.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {

// Members are destroyed in reverse order, so `view` must stay last: it refers to the card's model
// and to `system` and has to go before them. The closures of window() hold `this`, so the object
// must not move once show() has run.
struct DiffView {
    DiffCard card;
    RecordingSystemActions system;
    bool mayWrite = true;
    bool own = true;
    bool refsKnown = true;
    std::vector<GitRef> refs;  // the window's refs of the card's repository, once known
    bool active = true;
    std::vector<std::string> log;  // what the window was asked, in order
    std::vector<GitLink> links;
    std::vector<std::pair<GitStageRequest, std::optional<GitHunk>>> staged;
    std::vector<PendingDiscard> rollbacks;
    std::function<void()> watched;
    DiffCardViewParts parts;
    std::unique_ptr<DiffCardView> view;

    explicit DiffView(const std::string& from = "HEAD", const std::string& to = "WORKTREE",
                      const std::string& repo = "api")
        : card(from, to, repo) {
        // The label gets `parent`, so Qt deletes it with the pane. Its object name lets a test
        // tell that this slot's widget is the one in use.
        parts.patchPane = [](DiffCardModel&, DiffCardViewParts::IsActiveCard, QWidget* parent) -> QWidget* {
            auto* standIn = new QLabel(QStringLiteral("patch"), parent);
            standIn->setObjectName(QStringLiteral("patchStandIn"));
            return standIn;
        };
    }

    DiffCardViewWindow window() {
        DiffCardViewWindow w;
        w.mayWriteGit = [this] { return mayWrite; };
        w.ownBox = [this] { return own; };
        // An empty optional means the refs are not known yet; a known but empty list is a
        // different answer. `refs` starts empty with refsKnown true, so by default the card sees a
        // repository whose refs were read and are none.
        w.refs = [this](const std::string&) {
            return refsKnown ? std::optional(refs) : std::optional<std::vector<GitRef>>();
        };
        // Takes the checkout by value because a coroutine keeps its own copy of value parameters,
        // while a reference could dangle. It never suspends, so the refs are known as soon as the
        // call returns.
        w.loadRefs = [this](std::string checkout) -> QCoro::Task<> {
            log.push_back("loadRefs " + checkout);
            refsKnown = true;
            co_return;
        };
        // The suffix compares addresses: " from card" appears only when the source is this
        // fixture's own model. A link from the default card logs as "open api WORKTREE from card".
        w.openLink = [this](const GitLink& link, const std::string& checkout, const std::string& ref,
                            const CardModel* source) {
            links.push_back(link);
            log.push_back("open " + checkout + " " + ref + (source == card.model.get() ? " from card" : ""));
        };
        // Two steps: the view asks for a hook for one checkout, then calls that hook for each
        // request. The inner closure copies `checkout`, since the reference ends with the outer
        // call.
        w.stageHook = [this](const std::string& checkout) -> GitStepAreas::StageHook {
            return [this, checkout](const DiffStageRequest& request) {
                log.push_back("stage " + checkout);
                staged.emplace_back(request.request, request.hunk);
            };
        };
        w.rollbackHook = [this]() -> GitStepAreas::RollbackHook {
            return [this](PendingDiscard discard) { rollbacks.push_back(std::move(discard)); };
        };
        // The side is not recorded; the log holds only checkout and path.
        w.takeSide = [this](const std::string& checkout, const std::string& path, GitConflictSide) {
            log.push_back("take " + checkout + " " + path);
        };
        w.resolve = [this](const std::string& checkout, const std::string& path) {
            log.push_back("resolve " + checkout + " " + path);
        };
        w.copyPathText = [](const std::string& checkout, const std::string& path) {
            return QString::fromStdString("/home/you/" + checkout + "/" + path);
        };
        w.isActive = [this](const CardModel&) { return active; };
        // Keeps only the latest callback and never calls it by itself. A test that flips a flag
        // after show() calls `watched` to announce the change.
        w.watch = [this](QObject*, std::function<void()> changed) { watched = std::move(changed); };
        return w;
    }

    // Builds the view and shows it (which loads the card).
    DiffCardView& show(int width = 1000, int height = 500) {
        // Parts and window are handed over here, so a test that replaces a slot in `parts` must do
        // it before show().
        view = std::make_unique<DiffCardView>(*card.model, window(), parts, &system);
        view->resize(width, height);
        view->show();
        settle();
        return *view;
    }
    // The second drain is for calls to the box that the event pass starts, such as a load begun by
    // a show event or a click.
    void settle() {
        card.drain();
        QCoreApplication::processEvents();
        card.drain();
    }
    // Counts just the "diffFiles" calls whose fifth argument is "files", so calls of that name
    // made for another purpose don't raise the number. at() throws if a call has fewer than five
    // arguments.
    std::size_t fileLoads() const {
        std::size_t n = 0;
        for (const auto& call : card.client->calls("diffFiles"))
            if (call.args.at(4) == "files") ++n;
        return n;
    }
};

}  // namespace tolvan::ui::testing
