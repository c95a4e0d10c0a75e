/*
 * Building a GitDialogsView fills the fakes, shows a window and hands the dialogs callbacks that
 * append each answer to the vector for its kind. A test puts a question through questions(), calls
 * settle() so that the dialogs can follow, presses something and reads the vectors. What the
 * dialogs ask of the Git steps instead ends up in git.steps.calls, from which writes() picks the
 * changing calls. The callbacks capture the fixture's address, so a view must stay where it was
 * built and not be copied or moved.
 */
#pragma once
// What the Git dialog view tests share: a window's Git areas of fakes (the
// repository "shop" on the own box or another's) with the Git dialogs host
// mounted, recording every answer the dialogs hand over, and synthetic
// presses of alert buttons. GUI thread only.

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/git/GitAlertBox.h"
#include "TolvanUI/views/git/GitDialogs.h"
#include "TolvanUI/views/git/GitSheets.h"
#include "tests/TolvanUI/support/GitTestAreas.h"

namespace tolvan::ui::testing {

struct GitDialogsView {
    // With ownBox false the repository counts as being on another's box. Ownership and
    // repositories are set before the dialogs are constructed, so the host starts with them in
    // place.
    explicit GitDialogsView(bool ownBox = true) {
        git.projects.own = ownBox;
        const GitRepo shop{"shop", "Shop", "/home/you/shop", std::nullopt};
        // The three fakes get the same single repository, so whichever list is searched, the id
        // "shop" leads to the same entry.
        git.projects.projectRepos = git.projects.boxRepos = git.git.repos = {shop};
        window = std::make_unique<QWidget>();
        window->resize(900, 600);
        window->show();
        GitDialogAnswers a;
        a.pick = [this](PendingPick p) { picks.push_back(std::move(p)); };
        a.remove = [this](PendingRemoval r, bool confirmed) { removals.emplace_back(std::move(r), confirmed); };
        a.setTrust = [this](GitRepo repo, std::optional<std::string> fingerprint, bool trust) {
            trusts.emplace_back(repo.id, fingerprint, trust);
        };
        a.applyConflictMerge = [this](ConflictMerge m, bool overwrite) { applies.emplace_back(m.id(), overwrite); };
        a.cancelConflictMerge = [this](ConflictMerge m, bool force) {
            cancels.emplace_back(m.id(), force);
            // The cancel is recorded first, so a test's cancelDecides can change the state in
            // reply while `cancels` already holds the entry. Left unset, a cancel is just
            // recorded.
            if (cancelDecides) cancelDecides(m, force);
        };
        a.openConflictMerge = [this](std::string checkout, std::string path) { opens.emplace_back(checkout, path); };
        a.stash = [this](std::string checkout, std::string name) { stashes.emplace_back(checkout, name); };
        a.copyIgnoredFiles = [this](CopyIgnoredDraft d, std::vector<std::string> paths) {
            copies.emplace_back(d.id(), paths);
        };
        a.makeWorktree = [this](std::string repo, std::string branch, bool fresh, std::optional<std::string> from) {
            worktrees.emplace_back(repo, branch, fresh, from);
        };
        dialogs = new GitDialogs(git.areas(), *window, *prefs, std::move(a));
    }

    GitQuestions& questions() const { return git.steps.questions(); }
    // Null when nothing shows in `which`, and also when what shows there is not a message box.
    QMessageBox* alert(GitDialogs::Dialog which) const { return qobject_cast<QMessageBox*>(dialogs->shown(which)); }
    void settle() {
        // Handling one event can post the next, so a single round may stop halfway. The clock is
        // drained last, for work the events have queued.
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
        ManualClock::drain();
    }
    // Clicks the button `id` of the alert showing in `which`.
    bool press(GitDialogs::Dialog which, const char* id) {
        // False means that the button was not found and nothing was clicked, so a test should
        // check the result before it reads the vectors.
        QAbstractButton* button = GitAlertBox::button(alert(which), QString::fromLatin1(id));
        if (!button) return false;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        return true;
    }
    // The sum over the recording vectors: 0 proves that no callback ran. Calls to the Git steps
    // are not counted here.
    std::size_t answers() const {
        return picks.size() + removals.size() + trusts.size() + applies.size() + cancels.size() + opens.size() +
               stashes.size() + copies.size() + worktrees.size();
    }
    // The steps asked for that change something in the box: a switch, a
    // rollback, a conflict's side, a new branch.
    std::vector<std::string> writes() const {
        // The verbs end in a space so that only the whole first word of a call matches. None is
        // the start of another, so a call is listed at most once, in the order the calls were
        // made.
        std::vector<std::string> out;
        for (const std::string& call : git.steps.calls)
            for (const char* verb :
                 {"answerSwitch ", "switchAnyway ", "confirmDiscard ", "takeConflictSide ", "newBranch "})
                if (call.starts_with(verb)) out.push_back(call);
        return out;
    }

    // Members are destroyed in reverse order, so the window, and with it the dialogs, goes while
    // the fakes and the prefs handed to them still exist. Keep `window` below both.
    GitTestAreas git;
    std::unique_ptr<Prefs> prefs = Prefs::inMemory();
    std::unique_ptr<QWidget> window;
    GitDialogs* dialogs = nullptr;  // owned by the window
    std::function<void(const ConflictMerge&, bool)> cancelDecides;

    std::vector<PendingPick> picks;
    std::vector<std::pair<PendingRemoval, bool>> removals;
    std::vector<std::tuple<std::string, std::optional<std::string>, bool>> trusts;
    std::vector<std::pair<std::string, bool>> applies;
    std::vector<std::pair<std::string, bool>> cancels;
    std::vector<std::pair<std::string, std::string>> opens;
    std::vector<std::pair<std::string, std::string>> stashes;
    std::vector<std::pair<std::string, std::vector<std::string>>> copies;
    std::vector<std::tuple<std::string, std::string, bool, std::optional<std::string>>> worktrees;
};

}  // namespace tolvan::ui::testing
