// DiffCardModel: whole-file context, one request per path
// at a time. Context answers belong to the summary head (and the generation)
// they were asked for: an answer for an older head is dropped, and asked
// again when the file still wants it, so a slow answer from before a reload
// can never show the old head's lines.

#include "TolvanUI/models/diff/DiffCardModel.h"

#include <memory>

#include <QPointer>

#include "TolvanCore/gitdiff/GitFileContent.h"

namespace tolvan::ui {

QCoro::Task<> DiffCardModel::loadContext(std::string path) {
    if (context_.contains(path) || contextLoading_.contains(path) || !summary_) co_return;
    QPointer<DiffCardModel> self(this);
    const AskedUnder asked = askedNow();
    contextLoading_.insert(path);
    auto read = [repo = repoID_, head = asked.head, path](TolvanClient& c) { return c.fileAtRef(repo, head, path); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self) co_return;

    std::optional<ContextFile> file;
    if (answer && answer->text && stillCurrent(asked)) {
        auto built = std::make_shared<ContextFile>();
        std::function<void()> work = [built, text = std::move(*answer->text), path] {
            *built = ContextFile::make(text, path);
        };
        co_await detach_(std::move(work));
        if (!self) co_return;
        file = std::move(*built);
    }
    contextLoading_.erase(path);
    if (!stillCurrent(asked)) {
        if (selectedPath_ == path && change(path)) auto again = loadContext(path);
        co_return;
    }
    if (!answer) {
        if (selectedPath_ == path)
            setContextError(QString::fromLatin1(kContextErrorPrefix) + QString::fromStdString(answer.error().message));
        co_return;
    }
    if (!file) co_return;  // no text: nothing stored, nothing said
    context_[path] = std::move(*file);
    Q_EMIT contextChanged();
}

}  // namespace tolvan::ui
