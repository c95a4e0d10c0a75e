/*
 * Opens a conflicted file as a three-way merge, saves the result and has Git mark the conflict
 * resolved. openConflictMerge builds a session from the versions Git holds and puts it in
 * GitQuestions, or asks for a pick when the contents cannot be merged as text. applyConflictMerge
 * runs save as one step of the runner: write the file, then resolve. The open question is the
 * shared state, and it is looked up again by id after an await, since the user may have closed it
 * or opened another. The file's etag travels with it, so a write can tell that the disk changed.
 */
#include "TolvanUI/models/git/steps/ConflictMerges.h"

#include <QPointer>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanCore/client/TolvanGitActionClient.h"
#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/gitparsers/ConflictMarkers.h"
#include "TolvanCore/text/TextMerge.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/merge/FileMergeSession.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {
namespace {

// The part after the last slash: "src/a.cpp" gives "a.cpp", and a path without a slash is returned
// whole.
std::string conflictMergesLeaf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The reason a failed write or read leaves in the window.
std::string conflictMergesReason(const APIError& error, const std::string& path, bool& changedOnDisk) {
    // Set on every call, so a failure of another kind also clears the flag. The window uses it to
    // tell a changed file from a plain error.
    changedOnDisk = error.code == conflictCode;
    if (changedOnDisk) return ConflictMerges::changedOnDiskText(path);
    return error.sentence();
}

}  // namespace

ConflictMerges::ConflictMerges(ClientCalls calls, Reporter& reporter, GitState& git, GitStepRunner& runner,
                               GitQuestions& questions, QObject* parent)
    : QObject(parent),
      calls_(std::move(calls)),
      reporter_(reporter),
      git_(git),
      runner_(runner),
      questions_(questions) {}

std::string ConflictMerges::noMarkersNote(const std::string& path) {
    return conflictMergesLeaf(path) +
           " on disk has no conflict markers left, so it may be resolved there already. Applying replaces it with "
           "this result.";
}

std::string ConflictMerges::changedOnDiskText(const std::string& path) {
    return conflictMergesLeaf(path) +
           " changed on disk since the window opened. Reload it (merge again, and what you did here is lost) or "
           "overwrite it with this result.";
}

// Edits the open merge only if it is still the one named by `key`, so a late answer cannot touch
// another file's window. The edit works on a copy, and the question is set again only when
// something changed.
template <class Edit>
void ConflictMerges::editOpen(const std::string& key, Edit edit) {
    const std::optional<ConflictMerge>& open = questions_.conflictMerge();
    if (!open || open->id() != key) return;
    ConflictMerge changed = *open;
    edit(changed);
    if (changed != *open) questions_.setConflictMerge(std::move(changed));
}

QCoro::Task<> ConflictMerges::openConflictMerge(std::string checkout, std::string path) {
    QPointer<ConflictMerges> self(this);
    auto readConflict = [checkout, path](TolvanGitActionClient& c) { return c.conflict(checkout, path); };
    auto conflict = co_await calls_.run(std::move(readConflict));
    if (!self) co_return;
    if (!conflict) {
        reporter_.report(conflict.error(), checkout);
        co_return;
    }
    // With binary content or one side missing there are no two texts to merge, so the conflict
    // becomes a pick question and the file on disk is not read.
    if (conflict->binary || !conflict->ours || !conflict->theirs) {
        questions_.setConflictPick(ConflictPick{checkout, std::move(*conflict)});
        co_return;
    }
    // Read for its etag and to see whether markers are left; its text does not enter the merge.
    auto readFile = [checkout, path](TolvanFilesClient& c) { return c.readFile(checkout, path); };
    auto file = co_await calls_.run(std::move(readFile));
    if (!self) co_return;
    if (!file) {
        reporter_.report(file.error(), checkout);
        co_return;
    }
    // The merge starts from the three versions, not from the marked-up text
    // on disk.
    const TextMerge::Result merged =
        TextMerge::merge(conflict->base.value_or(std::string()), *conflict->ours, *conflict->theirs);
    const FileMergeSession::Labels labels{
        QStringLiteral("Ours"),   QString::fromStdString(conflict->oursLabel),   QStringLiteral("Ours"),
        QStringLiteral("Theirs"), QString::fromStdString(conflict->theirsLabel), QStringLiteral("Theirs")};
    auto session = std::make_shared<FileMergeSession>(std::nullopt, labels, merged);
    ConflictMerge merge;
    merge.checkout = checkout;
    merge.path = path;
    // The result as first shown. Cancelling compares the current text with it to see whether there
    // is work to lose.
    merge.opened = session->resultText().toStdString();
    merge.session = std::move(session);
    merge.etag = file->etag;
    // A file that came back without text gets no note, as nothing can be said about its markers.
    if (file->text && !tolvan::hasConflictMarkers(*file->text)) merge.diskNote = noMarkersNote(path);
    questions_.setConflictMerge(std::move(merge));
}

QCoro::Task<> ConflictMerges::applyConflictMerge(ConflictMerge merge, bool overwrite) {
    const std::string key = merge.id();
    // Takes the last attempt's error off the window before a new one starts.
    editOpen(key, [](ConflictMerge& open) {
        open.error.reset();
        open.changedOnDisk = false;
    });
    QPointer<ConflictMerges> self(this);
    // The runner answers with no result both for a busy checkout and for a failed step. The step
    // writes its reason here, so an outcome still without an error after the await means the step
    // did not run.
    auto outcome = std::make_shared<SaveOutcome>();
    // Copied first, because the merge is moved into the step on the next line.
    const std::string checkout = merge.checkout;
    GitStepRunner::Step step = saveConflictMerge(key, std::move(merge), overwrite, outcome);
    const std::optional<GitActionResult> result =
        co_await runner_.runGitStep(checkout, QStringLiteral("Resolving\u2026"), false, std::move(step));
    if (!self) co_return;
    // Looked up after the await. If the window was closed or shows another file by now, the result
    // has nowhere to go.
    const std::optional<ConflictMerge>& open = questions_.conflictMerge();
    if (!open || open->id() != key) co_return;
    if (result) {
        questions_.clearConflictMerge(key);
        co_return;
    }
    // For a step that never ran the text names the busy checkout; otherwise it is the reason save
    // left.
    const std::string error =
        outcome->error ? *outcome->error : checkoutName(checkout) + " is busy. Apply again in a moment.";
    editOpen(key, [&](ConflictMerge& shown) {
        shown.error = error;
        shown.changedOnDisk = outcome->changedOnDisk;
    });
}

GitStepRunner::Step ConflictMerges::saveConflictMerge(std::string key, ConflictMerge merge, bool overwrite,
                                                      std::shared_ptr<SaveOutcome> outcome) {
    QPointer<ConflictMerges> self(this);
    return [self, key = std::move(key), merge = std::move(merge), overwrite,
            outcome = std::move(outcome)]() -> QCoro::Task<GitStepRunner::Answer> {
        // The object may be gone by the time the runner calls the step. The answer is then a
        // cancelled error from a small coroutine without captures, since captures would die with
        // the temporary lambda before the task is awaited.
        if (!self)
            return []() -> QCoro::Task<GitStepRunner::Answer> {
                co_return std::unexpected(APIError(std::string(cancelledCode), ""));
            }();
        return self->save(key, merge, overwrite, outcome);
    };
}

// Writes the file and then resolves the conflict, in that order, so Git does not take the file as
// resolved before it holds the result. Once started, it goes on to the end even if this object is
// destroyed; only the updates of the window are skipped.
QCoro::Task<GitStepRunner::Answer> ConflictMerges::save(std::string key, ConflictMerge merge, bool overwrite,
                                                        std::shared_ptr<SaveOutcome> outcome) {
    QPointer<ConflictMerges> self(this);
    // A copy, because the calls after the first await may run when the member no longer exists.
    const ClientCalls calls = calls_;
    const std::optional<ConflictMerge>& open = questions_.conflictMerge();
    // The open question's etag is preferred, as an earlier attempt may have written the file.
    // Opened with etag A, a write returns B and the resolve fails: the next Apply must send B,
    // even if its record still holds A.
    std::optional<std::string> etag = open && open->id() == key ? open->etag : merge.etag;
    auto fail = [&](const APIError& error) -> GitStepRunner::Answer {
        outcome->error = conflictMergesReason(error, merge.path, outcome->changedOnDisk);
        return std::unexpected(error);
    };
    // Overwriting does not drop the check. It takes the etag the file has now, so a change between
    // this read and the write is still refused.
    if (overwrite) {
        auto reread = [checkout = merge.checkout, path = merge.path](TolvanFilesClient& c) {
            return c.readFile(checkout, path);
        };
        auto now = co_await calls.run(std::move(reread));
        if (!now) co_return fail(now.error());
        etag = now->etag;
        if (self) {
            std::optional<std::string> note;
            // Worked out anew for the text just read, so an old note disappears when the file has
            // markers again.
            if (now->text && !tolvan::hasConflictMarkers(*now->text)) note = noMarkersNote(merge.path);
            self->editOpen(key, [&](ConflictMerge& shown) { shown.diskNote = note; });
        }
    }
    // The session is asked for its text only now, after the reread, so the write takes the text as
    // it stands at this moment.
    const WriteFileRequest request{merge.path, merge.session ? merge.session->resultText().toStdString() : merge.opened,
                                   etag, false};
    auto write = [checkout = merge.checkout, request](TolvanFilesClient& c) { return c.writeFile(checkout, request); };
    auto written = co_await calls.run(std::move(write));
    if (!written) co_return fail(written.error());
    // Stored before the resolve, so that if it fails, a second Apply is not refused because of
    // this very write.
    if (self) {
        self->editOpen(key, [&](ConflictMerge& shown) { shown.etag = written->etag; });
    }
    GitStepRunner::Call resolve = GitActions::resolveCall(merge.checkout, merge.path, std::nullopt);
    auto resolved = co_await calls.run(std::move(resolve));
    if (!resolved) {
        // Written, not resolved: the file is fine on disk, git still lists it.
        outcome->changedOnDisk = false;
        // Does not go through `fail`, which would word a conflict code as a file changed on disk
        // although the write succeeded.
        outcome->error = resolved.error().sentence();
        co_return std::unexpected(resolved.error());
    }
    co_return std::move(*resolved);
}

// Closes at once when forced or when the text equals the one first shown; otherwise the window
// stays open and asks. The stored merge decides, not the record passed in, which only has to match
// by id.
void ConflictMerges::cancelConflictMerge(const ConflictMerge& merge, bool force) {
    const std::optional<ConflictMerge>& open = questions_.conflictMerge();
    if (!open || open->id() != merge.id()) return;
    const std::string now = open->session ? open->session->resultText().toStdString() : open->opened;
    if (force || now == open->opened) {
        questions_.clearConflictMerge(merge.id());
        return;
    }
    editOpen(merge.id(), [](ConflictMerge& shown) { shown.askCancel = true; });
}

// A checkout id may name a worktree or a repository, tried in that order; an id known as neither
// is shown as it is.
std::string ConflictMerges::checkoutName(const std::string& checkout) const {
    if (const auto worktree = git_.worktree(checkout)) return worktree->name;
    if (const auto repo = git_.repo(checkout)) return repo->name;
    return checkout;
}

}  // namespace tolvan::ui
