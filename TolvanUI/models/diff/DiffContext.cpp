/*
 * Fetches a file's whole text at the head given by askNow, has detach build it into a ContextFile
 * and stores that by path. After each await load() first checks that the object still exists; a
 * result is stored or a failure reported only if the head it was asked at is still current. The
 * loading mark covers the whole run, including the build.
 */
#include "TolvanUI/models/diff/DiffContext.h"

#include <memory>

#include <QPointer>

#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/gitdiff/GitFileContent.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

DiffContext::DiffContext(Card card, QObject* parent) : QObject(parent), card_(std::move(card)) {}

const ContextFile* DiffContext::find(const std::string& path) const {
    const auto held = files_.find(path);
    return held == files_.end() ? nullptr : &held->second;
}

void DiffContext::setError(std::optional<QString> error) {
    setIfChanged(this, error_, std::move(error), &DiffContext::changed);
}

void DiffContext::drop(const std::string& path) {
    if (files_.erase(path)) Q_EMIT changed();
}

void DiffContext::clear() {
    files_.clear();
    Q_EMIT changed();
}

QCoro::Task<> DiffContext::load(std::string path) {
    if (files_.contains(path) || loading_.contains(path) || !card_.summary) co_return;
    QPointer<DiffContext> self(this);
    const Asked asked = card_.askNow();
    loading_.insert(path);
    auto read = [repo = card_.repoID, head = asked.head, path](TolvanGitClient& c) {
        return c.fileAtRef(repo, head, path);
    };
    auto answer = co_await card_.calls.run(std::move(read));
    if (!self) co_return;

    std::optional<ContextFile> file;
    if (answer && answer->text && asked.current()) {
        // The work shares ownership of the result, so it has somewhere to write even if this
        // object goes before it finishes.
        auto built = std::make_shared<ContextFile>();
        std::function<void()> work = [built, text = std::move(*answer->text), path] {
            *built = ContextFile::make(text, path);
        };
        co_await card_.detach(std::move(work));
        if (!self) co_return;
        file = std::move(*built);
    }
    // The mark has to go before the retry below, or the new load(path) would return at its first
    // check.
    loading_.erase(path);
    if (!asked.current()) {
        if (card_.selected == path && card_.change(path)) auto again = load(path);
        co_return;
    }
    // A failure is shown only for the selected file. Nothing is stored for any path that failed,
    // so a later load asks again.
    if (!answer) {
        if (card_.selected == path)
            setError(QString::fromLatin1(kErrorPrefix) + QString::fromStdString(answer.error().message));
        co_return;
    }
    if (!file) co_return;  // no text: nothing stored, nothing said
    files_[path] = std::move(*file);
    Q_EMIT changed();
}

}  // namespace tolvan::ui
