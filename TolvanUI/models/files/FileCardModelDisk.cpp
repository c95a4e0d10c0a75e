// Following the disk while the card is open: the periodic check, the
// merge of a disk change into unsaved text, and the caret kept across a
// replaced text.

#include "TolvanUI/models/files/FileCardModel.h"

#include <algorithm>

#include "TolvanUI/models/workspace/EditorCaret.h"

namespace tolvan::ui {

// An empty optional means the disk still holds the version the card knows. Without an etag there
// is nothing to compare, so the file is read whole and handed back even when it is unchanged.
// Nothing of the card is used after either await, so callers must check that it is still there.
QCoro::Task<ClientCalls::Answer<std::optional<FileContent>>> FileCardModel::readIfChanged() {
    if (!etag_) {
        auto answer = co_await read();
        if (!answer) co_return std::unexpected(answer.error());
        co_return std::optional<FileContent>(std::move(*answer));
    }
    auto call = [root = rootId_, path = path_, known = etag_](TolvanClient& c) {
        return c.readFileIfChanged(root, path, known);
    };
    // Copied before the await because etag_ may change during it: the answer is judged against the
    // version that was asked about.
    const std::optional<std::string> known = etag_;
    auto answer = co_await calls_.run(std::move(call));
    if (!answer) co_return std::unexpected(answer.error());
    if (*answer && (*answer)->etag == known) co_return std::optional<FileContent>();
    co_return std::move(*answer);
}

// A disk version is settled only for the text it was merged with; after more typing the same etag
// counts as new and refresh merges it again.
bool FileCardModel::knownChange(const FileContent& file) const {
    return diskChange_ && diskChange_->file.etag == file.etag && diskChange_->mine == text();
}

void FileCardModel::takeFile(const FileContent& file) {
    content_ = file;
    etag_ = file.etag;
    // Goes before replaceText, which is given savedText_; a file without text ends up with an
    // empty one.
    setSavedText(file.text ? std::optional(QString::fromStdString(*file.text)) : std::nullopt);
    replaceText(savedText_.value_or(QString()));
    diskChange_.reset();
}

QCoro::Task<> FileCardModel::refresh() {
    QPointer<FileCardModel> self(this);
    if (!content_ && error_ && !loading_) {
        // The first read failed: try it again.
        co_await load();
        co_return;
    }
    if (isPicturePath(path_) && !(content_ && content_->text)) {
        co_await checkDisk();
        co_return;
    }
    if (loading_ || saving_ || merge_ || !savedText_) co_return;
    auto answer = co_await readIfChanged();
    if (!self || !answer || !*answer) co_return;
    // The card moved on while the file was read, or another look (the
    // change feed's and the tick's can overlap) already took this version:
    // the file is dropped.
    const FileContent& file = **answer;
    // Two missing etags would compare equal, so a match counts only when the file has one.
    if (loading_ || saving_ || merge_ || (file.etag && file.etag == etag_)) co_return;
    if (isDirty()) {
        // A version without text cannot be merged, and one already kept for this same text would
        // only give the same conflicts again.
        if (!file.text || knownChange(file)) co_return;
        mergeDiskChange(file, QString::fromStdString(*file.text), QString::fromUtf8(kMergedNote));
        co_return;
    }
    if (conflict_) co_return;
    takeFile(file);
    announce();
}

QCoro::Task<> FileCardModel::checkDisk() {
    QPointer<FileCardModel> self(this);
    if (loading_ || !content_) co_return;
    const FileContent old = *content_;
    auto answer = co_await readIfChanged();
    if (!self || !answer || !*answer) co_return;
    const FileContent& file = **answer;
    if (file.text) co_return;
    // Without an etag the file comes back even when unchanged, so size and date decide whether the
    // picture is read again.
    if (file.etag == etag_ && file.size == old.size && file.modified == old.modified) co_return;
    content_ = file;
    etag_ = file.etag;
    announce();
    co_await loadImage();
}

// With an unknown base the merge starts from an empty one, so mergeDiskChange and openMerge also
// require baseKnown_ before they apply a clean result.
TextMerge::Result FileCardModel::mergeWith(const QString& mine, const QString& disk) const {
    const std::string base = baseKnown_ ? savedText_.value_or(QString()).toStdString() : std::string();
    return TextMerge::merge(base, mine.toStdString(), disk.toStdString());
}

void FileCardModel::mergeDiskChange(const FileContent& file, const QString& disk, const QString& note) {
    if (!savedText_) return;
    TextMerge::Result result = mergeWith(text(), disk);
    if (baseKnown_ && result.isClean && result.text) {
        applyMerged(file, disk, QString::fromStdString(*result.text));
        showMergeNote(note);
        return;
    }
    // Kept for the user; the card still saves against the old version, so
    // a save is refused until the user decides.
    diskChange_ = DiskChange{file, disk, text(), std::move(result)};
    announce();
}

void FileCardModel::applyMerged(const FileContent& file, const QString& disk, const QString& merged) {
    content_ = file;
    etag_ = file.etag;
    // The disk text, not the merged one, becomes the saved text, so the user's own edits still
    // differ from it and remain to be saved.
    setSavedText(disk);
    baseKnown_ = true;
    // Must run before replaceText, as it compares the old text with the merged one.
    keepCaret(text(), merged);
    replaceText(merged);
    wasDirty_ = isDirty();
    diskChange_.reset();
    conflict_ = false;
    error_.reset();
    announce();
}

// Finds the common start (p) and common end (s) of both texts; s stops where p begins so they
// cannot overlap. From "one two" to "one big two", p is 4 and s is 3: a caret at 2 stays, and one
// at 5 moves by the 4 added units to 9, still before the "w". A caret inside the changed part
// keeps its offset, cut to the new length.
void FileCardModel::keepCaret(const QString& oldText, const QString& newText) {
    const qsizetype n = oldText.size();
    const qsizetype m = newText.size();
    const QChar* a = oldText.constData();
    const QChar* b = newText.constData();
    qsizetype p = 0;
    while (p < n && p < m && a[p] == b[p]) ++p;
    qsizetype s = 0;
    while (s < n - p && s < m - p && a[n - 1 - s] == b[m - 1 - s]) ++s;
    const qsizetype c = static_cast<qsizetype>(caret_->offset());
    qsizetype moved = c;
    if (c <= p) moved = c;
    else if (c >= n - s) moved = c + m - n;
    else moved = std::min(c, m);
    moved = std::max<qsizetype>(moved, 0);
    // Moved as typing moves it: no place is recorded and nothing scrolls.
    caret_->move(moved, newText, true);
}

void FileCardModel::showMergeNote(const QString& note) {
    mergeNote_ = note;
    // Stops the timer of an earlier note, which would otherwise clear the new one too soon.
    noteTask_.cancel();
    QPointer<FileCardModel> self(this);
    Clock* clock = &clock_;
    noteTask_ = TaskHandle<>::start([self, clock](CancelToken token) -> QCoro::Task<> {
        const bool slept = co_await clock->sleep(kNoteDuration, token);
        if (!slept || !self || token.isCancelled()) co_return;
        self->mergeNote_.reset();
        Q_EMIT self->stateChanged();
    });
    Q_EMIT stateChanged();
}

void FileCardModel::openMerge() {
    if (!diskChange_ || !savedText_) return;
    TextMerge::Result result = mergeWith(text(), diskChange_->disk);
    if (baseKnown_ && result.isClean && result.text) {
        // A copy, because applyMerged resets diskChange_ while it is still using the file and text
        // passed to it.
        const DiskChange change = *diskChange_;
        applyMerged(change.file, change.disk, QString::fromStdString(*result.text));
        showMergeNote(QString::fromUtf8(kMergedNote));
        return;
    }
    // The text may have changed since the change was kept, so the fresh text and result replace
    // the old ones and knownChange matches again.
    diskChange_->mine = text();
    diskChange_->result = std::move(result);
    merge_ = diskChange_;
    announce();
}

}  // namespace tolvan::ui
