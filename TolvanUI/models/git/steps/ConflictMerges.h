#pragma once
// The window's side of the conflict merge window: opening it on the
// automatic three-way merge of a conflicted file's three versions (a binary
// conflict, or one whose side deleted the file, asks which side to take
// instead), writing the user's result back to the checkout guarded by the
// etag read when the window opened, marking the file resolved, and closing
// the window, or keeping it open with the reason. The write-back is one
// Git step ("Resolving…"), so it is refused while the checkout is busy.
// Every write into the open window after a wait is guarded by its key
// (checkout ":" path), so a late answer never lands in another file's
// window. GUI thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/scope/questions/ConflictMerge.h"

namespace tolvan::ui {

class GitState;
class Reporter;
class GitQuestions;

class ConflictMerges : public QObject {
    Q_OBJECT
public:
    // What the write-back step leaves for its caller: whether the file had
    // changed on disk, and the reason to show in the window.
    struct SaveOutcome {
        bool changedOnDisk = false;
        std::optional<std::string> error;
    };

    ConflictMerges(ClientCalls calls, Reporter& reporter, GitState& git, GitStepRunner& runner, GitQuestions& questions,
                   QObject* parent = nullptr);

    // Sets the window (replacing any open one), the side question, or
    // reports why the conflict or the file could not be read.
    QCoro::Task<> openConflictMerge(std::string checkout, std::string path);
    // Writes the window's result and resolves the file: the window closes,
    // or stays with its error (and changedOnDisk when the file changed since
    // it was read). `overwrite` writes over such a change.
    QCoro::Task<> applyConflictMerge(ConflictMerge merge, bool overwrite);
    // The step: the write (after a fresh read of the etag with `overwrite`)
    // and the resolve; fills `outcome` on a failure.
    GitStepRunner::Step saveConflictMerge(std::string key, ConflictMerge merge, bool overwrite,
                                          std::shared_ptr<SaveOutcome> outcome);
    // Closes the window when nothing was changed or with `force`; else asks.
    void cancelConflictMerge(const ConflictMerge& merge, bool force);

    // The window's note for a file whose disk text has no markers left.
    static std::string noMarkersNote(const std::string& path);
    // The error sentence of a write refused because the file changed on disk.
    static std::string changedOnDiskText(const std::string& path);

private:
    QCoro::Task<GitStepRunner::Answer> save(std::string key, ConflictMerge merge, bool overwrite,
                                            std::shared_ptr<SaveOutcome> outcome);
    // The checkout as the window names it: its worktree, its repository, else its id.
    std::string checkoutName(const std::string& checkout) const;
    // Replaces the open window by `edit` of it while it has `key`.
    template <class Edit>
    void editOpen(const std::string& key, Edit edit);

    ClientCalls calls_;
    Reporter& reporter_;
    GitState& git_;
    GitStepRunner& runner_;
    GitQuestions& questions_;
};

}  // namespace tolvan::ui
