/*
 * Reads a file's blame through the client, turns it into line maps away from the GUI thread and
 * stores it by path. A read passes the entry checks, marks its path in `loading_`, then awaits the
 * answer and the building. After both it either stores the lines, reports the failure or asks
 * again because the head moved.
 */
#include "TolvanUI/models/diff/DiffBlame.h"

#include <memory>

#include <QPointer>

#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/gitdiff/GitBlame.h"
#include "TolvanUI/models/diff/DiffRange.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

DiffBlame::DiffBlame(Card card, QObject* parent) : QObject(parent), card_(std::move(card)) {}

void DiffBlame::setError(std::optional<QString> error) {
    setIfChanged(this, error_, std::move(error), &DiffBlame::changed);
}

void DiffBlame::toggle() {
    // Switching off keeps the blames read so far, so switching on again reuses them: load returns
    // at once for a stored path. The started task runs on by itself when its handle is dropped.
    on_ = !on_;
    error_.reset();
    Q_EMIT changed();
    if (on_ && card_.selected) auto started = load(*card_.selected);
}

void DiffBlame::clearError() { setError(std::nullopt); }

void DiffBlame::clear() {
    blames_.clear();
    error_.reset();
    Q_EMIT changed();
}

void DiffBlame::drop(const std::string& path) {
    if (blames_.erase(path)) Q_EMIT changed();
}

QCoro::Task<> DiffBlame::load(std::string path) {
    if (blames_.contains(path) || loading_.contains(path) || !card_.summary) co_return;
    const GitFileChange* found = card_.change(path);
    if (!found) co_return;
    // No blame is read for a range ending in the index. A deleted file has no lines at the new
    // end, and an untracked one is in no commit.
    if (card_.to == DiffRange::kIndex || found->status == GitFileChange::Status::Deleted || found->untracked) co_return;

    QPointer<DiffBlame> self(this);
    const Asked asked = card_.askNow();
    loading_.insert(path);
    // A large file's blame takes seconds: the pane shows that it is working.
    Q_EMIT changed();
    auto read = [repo = card_.repoID, head = asked.head, path](TolvanGitClient& c) {
        return c.blame(repo, head, path);
    };
    auto answer = co_await card_.calls.run(std::move(read));
    if (!self) co_return;

    std::optional<PatchBlame> lines;
    // `current` reaches into the card, so the check that this part still lives has to come first.
    if (answer && asked.current()) {
        auto built = std::make_shared<PatchBlame>();
        std::function<void()> work = [built, blame = std::move(*answer)]() mutable {
            *built = PatchBlame::of(std::move(blame.runs), blame.truncated);
        };
        co_await card_.detach(std::move(work));
        if (!self) co_return;
        lines = std::move(*built);
    }
    // The path must leave `loading_` before the repeat below, or load would take it for a running
    // read and return at once.
    loading_.erase(path);
    Q_EMIT changed();
    // Tested a second time because the card may have moved on while the lines were being built.
    if (!asked.current()) {
        if (on_ && card_.selected == path) auto again = load(path);
        co_return;
    }
    if (!answer) {
        if (card_.selected == path) setError(QString::fromStdString(answer.error().message));
        co_return;
    }
    blames_[path] = std::move(*lines);
    Q_EMIT changed();
}

}  // namespace tolvan::ui
