/*
 * Looks for a newer disk version by the card's etag and brings it in by one of three ways: taken
 * whole, merged under the unsaved text, or kept in diskChange_ until the user decides. refresh
 * starts a look and hands pictures to checkDisk; both read through readIfChanged. FileCardModel
 * also calls mergeDiskChange after a refused save. The card's content, etag and saved text have to
 * move together, or a save would be matched against the wrong version.
 */
#include "TolvanUI/models/files/FileCardDisk.h"

#include <algorithm>
#include <utility>

#include <QPointer>

#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/workspace/EditorCaret.h"

namespace tolvan::ui {

FileCardDisk::FileCardDisk(FileCardModel& card) : card_(card) {}

FileCardDisk::~FileCardDisk() { noteTask_.cancel(); }

void FileCardDisk::closeMerge() {
    if (!merge_) return;
    merge_.reset();
    Q_EMIT card_.stateChanged();
}

QCoro::Task<ClientCalls::Answer<std::optional<FileContent>>> FileCardDisk::readIfChanged() {
    // With no etag there is nothing to compare, so the whole file is read and handed on as
    // changed.
    if (!card_.etag_) {
        auto answer = co_await card_.read();
        if (!answer) co_return std::unexpected(answer.error());
        co_return std::optional<FileContent>(std::move(*answer));
    }
    auto call = [root = card_.rootId_, path = card_.path_, known = card_.etag_](TolvanFilesClient& c) {
        return c.readFileIfChanged(root, path, known);
    };
    // Copied before the await: by the time the answer comes the card may be gone or hold another
    // etag. Nothing after the await touches card_.
    const std::optional<std::string> known = card_.etag_;
    auto answer = co_await card_.calls_.run(std::move(call));
    if (!answer) co_return std::unexpected(answer.error());
    // An answer with the etag that was sent becomes an empty optional, so callers see one form of
    // "unchanged".
    if (*answer && (*answer)->etag == known) co_return std::optional<FileContent>();
    co_return std::move(*answer);
}

bool FileCardDisk::knownChange(const FileContent& file) const {
    // Both parts must match. The same disk version against text edited since is merged again,
    // because the edit may have made the merge clean.
    return diskChange_ && diskChange_->file.etag == file.etag && diskChange_->mine == card_.text();
}

void FileCardDisk::takeFile(const FileContent& file) {
    card_.content_ = file;
    card_.etag_ = file.etag;
    // The saved text goes first, so the card is already clean when replaceText emits textReplaced.
    card_.setSavedText(file.text ? std::optional(QString::fromStdString(*file.text)) : std::nullopt);
    card_.replaceText(card_.editing_.savedText().value_or(QString()));
    diskChange_.reset();
}

QCoro::Task<> FileCardDisk::refresh() {
    QPointer<FileCardModel> self(&card_);
    if (!card_.content_ && card_.error_ && !card_.loading_) {
        // The first read failed: try it again.
        co_await card_.load();
        co_return;
    }
    // A picture path whose content has text goes on below as text, where edits and merges count.
    if (FileCardPicture::isPicturePath(card_.path_) && !(card_.content_ && card_.content_->text)) {
        co_await checkDisk();
        co_return;
    }
    // A load, a save or an open merge window is already working on this state, and without a saved
    // text there is no base to merge on.
    if (card_.loading_ || card_.saving_ || merge_ || !card_.editing_.savedText()) co_return;
    auto answer = co_await readIfChanged();
    if (!self || !answer || !*answer) co_return;
    // The card moved on while the file was read, or another look (the
    // change feed's and the tick's can overlap) already took this version:
    // the file is dropped.
    const FileContent& file = **answer;
    if (card_.loading_ || card_.saving_ || merge_ || (file.etag && file.etag == card_.etag_)) co_return;
    if (card_.isDirty()) {
        // A version without text cannot be merged, and one already kept for this text would only
        // be announced again.
        if (!file.text || knownChange(file)) co_return;
        mergeDiskChange(file, QString::fromStdString(*file.text), QString::fromUtf8(kMergedNote));
        co_return;
    }
    // The text can be clean again after a refused save, for instance once the edits are undone;
    // the disk version is not taken while that conflict stands.
    if (card_.conflict_) co_return;
    takeFile(file);
    card_.announce();
}

QCoro::Task<> FileCardDisk::checkDisk() {
    QPointer<FileCardModel> self(&card_);
    if (card_.loading_ || !card_.content_) co_return;
    const FileContent old = *card_.content_;
    auto answer = co_await readIfChanged();
    if (!self || !answer || !*answer) co_return;
    const FileContent& file = **answer;
    if (file.text) co_return;
    // Size and time are compared as well, because two missing etags also count as equal.
    if (file.etag == card_.etag_ && file.size == old.size && file.modified == old.modified) co_return;
    card_.content_ = file;
    card_.etag_ = file.etag;
    card_.announce();
    co_await card_.loadImage();
}

TextMerge::Result FileCardDisk::mergeWith(const QString& mine, const QString& disk) const {
    // With an unknown base the merge runs on an empty one. Such a result only fills the merge
    // window: callers check baseKnown_ before they apply it.
    const std::string base =
        card_.baseKnown_ ? card_.editing_.savedText().value_or(QString()).toStdString() : std::string();
    return TextMerge::merge(base, mine.toStdString(), disk.toStdString());
}

void FileCardDisk::mergeDiskChange(const FileContent& file, const QString& disk, const QString& note) {
    if (!card_.editing_.savedText()) return;
    TextMerge::Result result = mergeWith(card_.text(), disk);
    if (card_.baseKnown_ && result.isClean && result.text) {
        applyMerged(file, disk, QString::fromStdString(*result.text));
        showMergeNote(note);
        return;
    }
    // Kept for the user; the card still saves against the old version, so
    // a save is refused until the user decides.
    diskChange_ = DiskChange{file, disk, card_.text(), std::move(result)};
    card_.announce();
}

void FileCardDisk::applyMerged(const FileContent& file, const QString& disk, const QString& merged) {
    card_.content_ = file;
    card_.etag_ = file.etag;
    // The disk's text becomes the saved one, not the merged text, so edits that survived the merge
    // leave the card dirty and the next save writes them against the new etag.
    card_.setSavedText(disk);
    card_.baseKnown_ = true;
    // Must come before replaceText, after which the old text is no longer there to compare.
    keepCaret(card_.text(), merged);
    card_.replaceText(merged);
    diskChange_.reset();
    card_.conflict_ = false;
    card_.error_.reset();
    card_.announce();
}

// Measures the start p and the end s that both texts share. A caret in the start stays, one in the
// end shifts by the change in length, and one between keeps its offset, cut to the new length.
// From "abXcd" to "abYYYcd", p and s are 2: caret 2 stays, caret 4 becomes 6.
void FileCardDisk::keepCaret(const QString& oldText, const QString& newText) {
    const qsizetype n = oldText.size();
    const qsizetype m = newText.size();
    const QChar* a = oldText.constData();
    const QChar* b = newText.constData();
    qsizetype p = 0;
    while (p < n && p < m && a[p] == b[p]) ++p;
    // Bounded by what p leaves, so the two parts never overlap: "aa" to "aaa" gives p 2 and s 0.
    qsizetype s = 0;
    while (s < n - p && s < m - p && a[n - 1 - s] == b[m - 1 - s]) ++s;
    const qsizetype c = static_cast<qsizetype>(card_.caret_->offset());
    qsizetype moved = c;
    if (c <= p) moved = c;
    else if (c >= n - s) moved = c + m - n;
    else moved = std::min(c, m);
    moved = std::max<qsizetype>(moved, 0);
    // Moved as typing moves it: no place is recorded and nothing scrolls.
    card_.caret_->move(moved, newText, true);
}

void FileCardDisk::showMergeNote(const QString& note) {
    mergeNote_ = note;
    // An earlier note's timer would otherwise clear this note before its time.
    noteTask_.cancel();
    QPointer<FileCardModel> self(&card_);
    Clock* clock = &card_.clock_;
    noteTask_ = TaskHandle<>::start([self, clock](CancelToken token) -> QCoro::Task<> {
        const bool slept = co_await clock->sleep(kNoteDuration, token);
        if (!slept || !self || token.isCancelled()) co_return;
        self->disk().mergeNote_.reset();
        Q_EMIT self->stateChanged();
    });
    Q_EMIT card_.stateChanged();
}

void FileCardDisk::openMerge() {
    if (!diskChange_ || !card_.editing_.savedText()) return;
    // The user may have typed since the change was kept, so the merge is done again on the present
    // text.
    TextMerge::Result result = mergeWith(card_.text(), diskChange_->disk);
    if (card_.baseKnown_ && result.isClean && result.text) {
        // A copy, because applyMerged takes references and resets diskChange_ while it runs.
        const DiskChange change = *diskChange_;
        applyMerged(change.file, change.disk, QString::fromStdString(*result.text));
        showMergeNote(QString::fromUtf8(kMergedNote));
        return;
    }
    // The kept change is brought up to the present text too, so knownChange recognises it at later
    // looks.
    diskChange_->mine = card_.text();
    diskChange_->result = std::move(result);
    merge_ = diskChange_;
    card_.announce();
}

}  // namespace tolvan::ui
